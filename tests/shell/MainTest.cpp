/*
 * Runs the whole game from its root layer and checks how it loads the saved record and moves
 * between screens. RootStage builds the root on a settings directory, which a test may seed first,
 * and then advances it by frames or seconds. A "changeMain" event carries the index of the wanted
 * screen as text; the root shows a loading picture at once and swaps the screen some frames later,
 * so tests send, run frames and then look. With an empty store the record is complete at once,
 * while a seeded one is loaded in four timed steps. State, the event bus, the settings store and
 * the audio engine are reached as globals.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ShellKit.h"
#include "autoplay/LevelPlayer.h"
#include "engine/Audio.h"
#include "engine/Settings.h"
#include "game/GameCR.h"
#include "screens/HomeCR.h"
#include "screens/MainMenuCR.h"
#include "shell/SceneDump.h"
#include "shop/SelectBottleCR.h"

namespace {

using shellkit::RootStage;

// Lists the keys by rowid, which follows the order of insertion as long as rows are only added.
// The database is opened read-only, so a missing file is not created and gives an empty list.
std::vector<std::string> keysInWriteOrder(const std::string& path) {
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY rowid", -1, &st, nullptr);
    // `st` stays null when the statement cannot be prepared, for instance without a settings
    // table; the loop is then skipped and finalizing null does nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
  }
  // Also needed after a failed open, because SQLite usually hands back a handle even then.
  sqlite3_close(db);
  return keys;
}

std::string screenClass(const RootStage& stage) {
  engine::Node* screen = stage.root->getCurrentScreen();
  return screen ? nodeClassName(*screen) : "none";
}

// The window's size is the engine's to fit (letterbox): the root stays in
// design points even when a launcher records the window's pixels.
TEST(MainTest, KeepsTheDesignAreaWhateverTheWindow) {
  // Against the 5:3 design area, 1280x720 is wider and 400x480 is narrower, so a misfit in either
  // direction is covered, with the exact size between them.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}, std::pair{400, 480}}) {
    SCOPED_TRACE(w);
    RootStage stage(testkit::freshDir("scale"), w, h);
    EXPECT_FLOAT_EQ(stage.root->getScaleX(), 1);
    EXPECT_FLOAT_EQ(stage.root->getScaleY(), 1);
    EXPECT_EQ(State::sWidth, 800);
    EXPECT_EQ(State::sHeight, 480);
    // The far corner of the design area must map to itself, which would also reveal a scale or an
    // offset on a layer between the root and the world.
    engine::Vec2 corner = stage.root->getPartLayer()->convertToWorldSpace({800, 480});
    EXPECT_FLOAT_EQ(corner.x, 800);
    EXPECT_FLOAT_EQ(corner.y, 480);
  }
}

// With no settings stored, the root writes its defaults while it is being built, so the file can
// be checked before a single frame has run.
TEST(MainTest, FirstRunWritesTheSevenKeysInOrderAndShowsHomeWithTheRecord) {
  RootStage stage;
  const std::vector<std::string> order = {"cross",   "crossNum", "crossScore", "missionScore",
                                          "toolNum", "wordDate", "share"};
  EXPECT_EQ(keysInWriteOrder(stage.storePath()), order);
  auto& store = engine::SettingsStore::shared();
  EXPECT_TRUE(store.getBool("cross", false));
  EXPECT_EQ(store.getString("wordDate", ""), "0");
  EXPECT_EQ(store.getString("share", ""), "0_0");
  EXPECT_EQ(store.getString("crossNum", ""), "0,0,0,0");
  // The record is complete before the first screen, and no staged load runs.
  EXPECT_EQ(stage.root->getCurrentPart(), 0);
  EXPECT_EQ(screenClass(stage), "HomeCR");
  EXPECT_EQ(State::crossScoreArray.size(), 52u);
  stage.seconds(1);
  // A second is ample for all four load steps, so a step count still at 0 shows that the staged
  // load was not started.
  EXPECT_EQ(stage.root->getLoadStep(), 0);
  EXPECT_EQ(State::crossArray.size(), 4u);
}

TEST(MainTest, LaterRunShowsHomeAtOnceAndFillsTheRecordInFourTicks) {
  const std::string dir = testkit::freshDir("second");
  // Seeding has to come before the stage is built, because the constructor already decides between
  // a first and a later run.
  shellkit::seedStore(dir, "13,2,0,0", "25000,0,0,0", "1,0,0,0");
  std::vector<int> stepsSeen;
  RootStage stage(dir);
  EXPECT_EQ(screenClass(stage), "HomeCR");
  EXPECT_TRUE(State::crossArray.empty());
  for (int f = 0; f < 30; ++f) {
    stage.frames(1);
    // Notes the step only when it changes. The expected 0, 1, 2, 3, 4 therefore means that each
    // step was seen on at least one frame and none was skipped or went back.
    if (stepsSeen.empty() || stepsSeen.back() != stage.root->getLoadStep()) {
      stepsSeen.push_back(stage.root->getLoadStep());
    }
    // The record must appear as a whole at step 4; until then its arrays stay empty.
    if (stage.root->getLoadStep() < 4) {
      EXPECT_TRUE(State::crossArray.empty()) << f;
    }
    if (f == 4) {
      EXPECT_EQ(stage.root->getLoadStep(), 0);  // 5 frames: under 0.1 s
    }
  }
  EXPECT_EQ(stepsSeen, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(State::crossArray, (std::vector<int>{13, 2, 0, 0}));
  EXPECT_EQ(State::passMissionNum, 1);
  EXPECT_EQ(State::allScore, 25000);
  EXPECT_EQ(State::toolArray[0], 1);
  // The missing "crossScore" reads as empty text: 52 zeros.
  EXPECT_EQ(State::crossScoreArray, std::vector<int>(52, 0));
  EXPECT_FALSE(stage.root->isScheduled("getData"));
}

TEST(MainTest, SwitchShowsTheLoadingPictureThenSwapsAfterATenthOfASecond) {
  RootStage stage;
  // Keeps the old screen alive after the root lets go of it, so that it can still be asked whether
  // it is running.
  engine::Ref<engine::Node> home(stage.root->getCurrentScreen());
  EXPECT_FALSE(stage.root->getLoadingSprite()->isVisible());
  EventManager::instance()->send("changeMain", "3", 0);
  EXPECT_TRUE(stage.root->getLoadingSprite()->isVisible());
  EXPECT_EQ(stage.root->getCurrentPart(), 0);  // never inside the handler
  stage.frames(5);
  EXPECT_EQ(stage.root->getCurrentPart(), 0);
  EXPECT_TRUE(home->isRunning());  // the old screen keeps running underneath
  EXPECT_TRUE(stage.root->getLoadingSprite()->isVisible());
  // Eight frames in all since the request, which is past the tenth of a second that five frames
  // did not reach.
  stage.frames(3);
  EXPECT_EQ(stage.root->getCurrentPart(), 3);
  EXPECT_EQ(screenClass(stage), "MainMenuCR");
  EXPECT_FALSE(home->isRunning());
  EXPECT_FALSE(stage.root->getLoadingSprite()->isVisible());
  // One child means that the old screen was removed, not just covered by the new one.
  EXPECT_EQ(stage.root->getPartLayer()->getChildrenCount(), 1u);
}

TEST(MainTest, TwoRequestsInOneFrameMakeOneSwitchToTheSecond) {
  RootStage stage;
  // Holding the old screen also keeps its address from being reused, so the pointer comparison
  // below really tells a new home screen from the old one.
  engine::Ref<engine::Node> home(stage.root->getCurrentScreen());
  EventManager::instance()->send("changeMain", "3", 0);
  EventManager::instance()->send("changeMain", "0", 0);
  // Looks after every frame, as a brief visit to screen 3 would no longer show at the end.
  for (int f = 0; f < 20; ++f) {
    stage.frames(1);
    EXPECT_NE(stage.root->getCurrentPart(), 3) << f;
  }
  EXPECT_EQ(screenClass(stage), "HomeCR");
  EXPECT_NE(stage.root->getCurrentScreen(), home.get());  // rebuilt once
  EXPECT_FALSE(home->isRunning());
}

TEST(MainTest, AskingForTheGameWhileItIsShownRebuildsIt) {
  RootStage stage;
  // Level and bottles are chosen before the switch, since the game screen is built from what State
  // holds.
  State::setLevel(1, 1);
  State::setPassCross();
  State::chooseBottles({1, 1, 1});
  EventManager::instance()->send("changeMain", "2", 0);
  stage.seconds(0.2);
  ASSERT_EQ(screenClass(stage), "GameCR");
  engine::Ref<engine::Node> first(stage.root->getCurrentScreen());
  // One registration for the first game. The same count after the rebuild means that the old
  // game's entry went away; had it stayed, there would be two.
  EXPECT_EQ(EventManager::instance()->countRegistrations("gameRestart"), 1);
  EventManager::instance()->send("changeMain", "2", 0);
  stage.seconds(0.2);
  EXPECT_EQ(screenClass(stage), "GameCR");
  EXPECT_NE(stage.root->getCurrentScreen(), first.get());
  EXPECT_FALSE(first->isRunning());
  // clear() of the old screen ended its registrations.
  EXPECT_EQ(EventManager::instance()->countRegistrations("gameRestart"), 1);
}

TEST(MainTest, ASwitchDuringTheStagedLoadStillHappens) {
  const std::string dir = testkit::freshDir("during");
  shellkit::seedStore(dir, "3,0,0,0", "0,0,0,0", "0,0,0,0");
  RootStage stage(dir);
  stage.frames(7);
  // Makes sure that the request really falls between the first and the second load step.
  ASSERT_EQ(stage.root->getLoadStep(), 1);
  EventManager::instance()->send("changeMain", "3", 0);
  // Leaves time for the three remaining steps and for the swap, so both can be checked at the end.
  stage.seconds(0.6);
  EXPECT_EQ(screenClass(stage), "MainMenuCR");
  EXPECT_EQ(stage.root->getLoadStep(), 4);
  EXPECT_EQ(State::crossArray, (std::vector<int>{3, 0, 0, 0}));
}

// Every screen of the table, shown and left: the bus holds the same
// registrations afterwards as before.
TEST(MainTest, EveryScreenLeavesTheBusAsItFoundIt) {
  RootStage stage;
  State::setLevel(1, 4);
  State::setPassCross();
  State::chooseBottles({1, 1, 1});
  const char* names[] = {"changeMain",    "setSound",     "helpClose",     "showHideResult",
                         "gameRestart",   "gameContinue", "readyShowHide", "addWoodScore",
                         "closeHideGame", "removeBullet", "paoShot",       "hitPao",
                         "stopPao"};
  std::vector<int> before;
  // The baseline is taken while home is showing, but the later counts are taken with no screen at
  // all. They can agree only if home itself holds no registration under these names.
  for (const char* n : names) before.push_back(EventManager::instance()->countRegistrations(n));
  const char* classes[] = {"HomeCR",     "SelectBottleCR", "GameCR",
                           "MainMenuCR", "MenuCR",         "MissionPass"};
  // Runs through 1, 2, 3, 4, 5 and then 0, so home is also entered by a switch and not only as the
  // first screen.
  for (int part = 1; part <= 6; ++part) {
    const std::string index = std::to_string(part % 6);
    EventManager::instance()->send("changeMain", index, 0);
    stage.seconds(0.2);
    EXPECT_EQ(screenClass(stage), classes[part % 6]);
    // Index 9 is outside the table: it removes the current screen without building another, which
    // leaves just the registrations that the screen failed to end.
    EventManager::instance()->send("changeMain", "9", 0);
    stage.seconds(0.2);
    ASSERT_EQ(stage.root->getPartLayer()->getChildrenCount(), 0u);
    for (std::size_t i = 0; i < std::size(names); ++i)
      EXPECT_EQ(EventManager::instance()->countRegistrations(names[i]), before[i])
          << names[i] << " after " << classes[part % 6];
  }
}

// The current part still takes the value 9, although no screen belongs to it, and a valid request
// afterwards must work as usual.
TEST(MainTest, AnIndexOutsideTheTableLeavesNoScreen) {
  RootStage stage;
  EventManager::instance()->send("changeMain", "9", 0);
  stage.seconds(0.2);
  EXPECT_EQ(stage.root->getCurrentPart(), 9);
  EXPECT_EQ(stage.root->getPartLayer()->getChildrenCount(), 0u);
  EventManager::instance()->send("changeMain", "0", 0);
  stage.seconds(0.2);
  EXPECT_EQ(screenClass(stage), "HomeCR");
}

TEST(MainTest, ACorruptSettingsFileStartsFromFirstRunDefaults) {
  const std::string dir = testkit::freshDir("corrupt");
  {
    // The inner block closes the file, so the junk is on disk before the stage opens it.
    std::ofstream junk(dir + "/settings.db", std::ios::binary);
    junk << std::string(4096, '\x5a') << "not a database";
  }
  RootStage stage(dir);
  // A path here shows that the unreadable file was set aside. What follows must look like a first
  // run: all seven keys written and a record of zeros.
  EXPECT_FALSE(engine::SettingsStore::shared().setAsidePath().empty());
  EXPECT_EQ(keysInWriteOrder(stage.storePath()).size(), 7u);
  EXPECT_EQ(State::crossArray, std::vector<int>(4, 0));
  EXPECT_EQ(screenClass(stage), "HomeCR");
}

TEST(MainTest, TheRecordLoadedHookRunsOnceTheRecordIsComplete) {
  const std::string dir = testkit::freshDir("hook");
  shellkit::seedStore(dir, "5,0,0,0", "0,0,0,0", "0,0,0,0");
  // Declared before the stage, so it outlives the hook that refers to it.
  std::vector<std::size_t> sizesSeen;
  RootStage stage(dir, 800, 480, [&sizesSeen] { sizesSeen.push_back(State::crossArray.size()); });
  EXPECT_TRUE(sizesSeen.empty());
  stage.seconds(1);
  // A single entry proves a single call, and its value 4 proves that the record was already filled
  // at that moment.
  EXPECT_EQ(sizesSeen, (std::vector<std::size_t>{4}));
}

TEST(MainTest, GoingToTheBackgroundPausesFramesAndMusicUntilItComesBack) {
  const std::string dir = testkit::freshDir("background");
  shellkit::seedStore(dir, "0,0,0,0", "0,0,0,0", "0,0,0,0");
  RootStage stage(dir);
  Main::installLifecycleHooks(stage.app->app());
  auto& audio = engine::Audio::getInstance();
  // Neither silent nor full, so the check at the end can tell whether the pause and the return
  // left the volume alone.
  audio.setBackgroundMusicVolume(0.5f);
  ASSERT_TRUE(audio.isBackgroundMusicPlaying());  // "start.mp3" from the constructor

  // Only queues the event; it takes effect in the frames that run afterwards.
  auto post = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  };
  post(SDL_APP_WILLENTERBACKGROUND);
  stage.seconds(1);
  EXPECT_TRUE(engine::Director::getInstance().isPaused());
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  // The second that just passed would have been enough for all four steps had the timers been
  // running.
  EXPECT_EQ(stage.root->getLoadStep(), 0);  // timers stood still

  post(SDL_APP_DIDENTERFOREGROUND);
  stage.seconds(0.5);
  EXPECT_FALSE(engine::Director::getInstance().isPaused());
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(stage.root->getLoadStep(), 4);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
  // The audio engine is shared, so the volume is put back for the tests that follow.
  audio.setBackgroundMusicVolume(1.0f);
}

// A player of taps on whatever the root layer shows, one frame at a time.
LevelPlayer tapper(RootStage& stage) {
  // Holds the stage by reference, so the player must not outlive it.
  return LevelPlayer([&stage] {
    stage.frames(1);
    return true;
  });
}

bool switchDone(const RootStage& stage, int part) {
  // The part number alone is not enough: between a request and the swap it still names the old
  // screen, and only the loading picture shows that a switch is pending.
  return stage.root->getCurrentPart() == part && !stage.root->getLoadingSprite()->isVisible();
}

TEST(MainTest, NoScreenButHomeIsBuiltBeforeTheSavedRecordIsLoaded) {
  const std::string dir = testkit::freshDir("quick");
  shellkit::seedStore(dir, "5,0,0,0", "60000,0,0,0", "0,0,0,0");
  RootStage stage(dir);
  bool early = false;  // a screen past home stood on an empty record
  LevelPlayer player([&] {
    stage.frames(1);
    // Checked after every frame and never cleared, so even one frame of a later screen on an
    // unloaded record is remembered.
    early = early || (stage.root->getCurrentPart() != 0 && State::crossArray.size() != 4);
    return true;
  });
  // Three quick taps, each on the first frame its screen is in place: start,
  // mission 1, and the pass screen's button that leads to the level menu.
  const std::pair<int, const char*> road[] = {
      {0, "btn_start.png"}, {3, "btn_mainmenu_item1.png"}, {5, "btn_mission_pass_go.png"}};
  for (const auto& [part, button] : road) {
    SCOPED_TRACE(button);
    // `part` is copied into `p` because C++17 does not let a lambda capture a structured binding
    // directly.
    ASSERT_TRUE(player.runUntil([&, p = part] { return switchDone(stage, p); }, 2.0));
    ASSERT_TRUE(player.tapButton(*stage.root, button));
  }
  ASSERT_TRUE(player.runUntil([&] { return switchDone(stage, 4); }, 2.0));
  EXPECT_FALSE(early);
  EXPECT_EQ(State::crossArray, (std::vector<int>{5, 0, 0, 0}));
  // The level menu opens on the saved progress: a win of level 1 now keeps 5.
  EXPECT_EQ(State::passCrossNum, 5);
  // With five levels saved, the button for the sixth must be there.
  EXPECT_NE(LevelPlayer::findButton(*stage.root, "btn_menu_cross_item6.png"), nullptr);
  // The seeded value must still be in the store, not overwritten from a record that was not loaded
  // yet.
  EXPECT_EQ(engine::SettingsStore::shared().getString("crossNum", ""), "5,0,0,0");
}

TEST(MainTest, TouchesFromASwitchRequestUntilTheNewScreenReachNoScreen) {
  RootStage stage;
  State::setLevel(1, 1);
  State::setPassCross();
  EventManager::instance()->send("changeMain", "1", 0);
  LevelPlayer player = tapper(stage);
  ASSERT_TRUE(player.runUntil([&] { return switchDone(stage, 1); }, 1.0));
  // Each tap on the same bottle fills the next free slot, so three taps give 1, 1, 1.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(player.tapButton(*stage.root, "select_bottle_b1.png"));
  ASSERT_EQ(State::selectedArray, (std::vector<int>{1, 1, 1}));

  // "start", then "clear" before the switch: the game must get the bottles.
  ASSERT_TRUE(player.tapButton(*stage.root, "btn_select_bottle_ok.png"));
  EXPECT_EQ(stage.root->getCurrentPart(), 1);  // the switch is still pending
  // The old screen is still in place, so its clear button can be found and tapped, but the tap
  // must have no effect: the selection has to reach the game as 1, 1, 1.
  ASSERT_TRUE(player.tapButton(*stage.root, "btn_select_clear.png"));
  ASSERT_TRUE(player.runUntil([&] { return switchDone(stage, 2); }, 1.0));
  EXPECT_EQ(State::selectedArray, (std::vector<int>{1, 1, 1}));

  // The new screen takes touches again.
  EventManager::instance()->send("changeMain", "1", 0);
  ASSERT_TRUE(player.runUntil([&] { return switchDone(stage, 1); }, 1.0));
  ASSERT_TRUE(player.tapButton(*stage.root, "select_bottle_b1.png"));
  // The reopened screen starts with an empty selection, so a single 1 shows that exactly this tap
  // got through.
  EXPECT_EQ(State::selectedArray, (std::vector<int>{1, 0, 0}));
}

}  // namespace
