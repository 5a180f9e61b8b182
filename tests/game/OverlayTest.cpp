/*
 * Checks the screens laid over a level, and that a level held or decided does not answer taps
 * meant for what lies on top. The first test calls the overlay holder directly; the others run a
 * whole level and press its buttons through taps at screen points. An overlay is recognised by
 * casting the holder's child, and only while it is the single child. Event logs keep what the
 * buttons send, in order, and are opened after the setup whose events should not count.
 */
#include <gtest/gtest.h>

#include "LevelKit.h"
#include "bonus/HideGameCR.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "game/PauseCR.h"
#include "results/FailCR.h"
#include "results/WinCross.h"
#include "results/WinMission.h"
#include "screens/HelpCR.h"
#include "shell/Config.h"
#include "shell/SoundControl.h"
#include "shop/ToolExchangeCR.h"

namespace {

using playkit::Level;

TEST(GameUpSprite, EachOverlayReplacesTheOneUp) {
  playkit::Stage stage;
  auto up = engine::make<GameUpSprite>();
  up->initUp(nullptr);
  stage.scene().addChild(up);
  // Gives null unless exactly one child is up, so an old overlay left beneath the new one fails
  // the cast that follows.
  auto only = [&]() -> engine::Node* {
    return up->getChildrenCount() == 1 ? up->getChildren().front().get() : nullptr;
  };
  up->showPause();
  EXPECT_NE(dynamic_cast<PauseCR*>(only()), nullptr);
  up->showToolExchange();
  EXPECT_NE(dynamic_cast<ToolExchangeCR*>(only()), nullptr);
  up->showWin(12345);
  EXPECT_NE(dynamic_cast<WinCross*>(only()), nullptr);
  up->showWin2();
  EXPECT_NE(dynamic_cast<WinMission*>(only()), nullptr);
  up->showFail(-3500);
  EXPECT_NE(dynamic_cast<FailCR*>(only()), nullptr);

  playkit::EventLog log({"gameContinue"});
  EventManager::instance()->send("helpClose", "3", 1);
  EXPECT_EQ(up->getChildrenCount(), 1u) << "other payloads do nothing";
  // Payload "0" is the one that empties the holder and lets play go on, passed along as
  // "gameContinue" with payload 1.
  EventManager::instance()->send("helpClose", "0", 1);
  EXPECT_EQ(up->getChildrenCount(), 0u);
  EXPECT_EQ(log.entries(), std::vector<std::string>{"gameContinue:1"});
  up->clear();
  EXPECT_EQ(EventManager::instance()->countRegistrations("helpClose"), 0);
}

// Presses a button of the pause screen through a real touch.
void press(engine::MenuItem& item) {
  // An item's position is in its parent's coordinates, so the parent, not the item, converts it to
  // the screen.
  playkit::tap(item.getParent()->convertToWorldSpace(item.getPosition()));
}

// Searches depth first: each child is tested before its own children, and the first match wins. It
// gives null when no button shows that picture, and most callers dereference the result at once,
// so a renamed picture crashes the test instead of failing it.
engine::MenuItem* buttonNamed(engine::Node& root, std::string_view picture) {
  for (const auto& child : root.getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child.get());
        item && item->getImageName() == picture)
      return item;
    if (auto* found = buttonNamed(*child, picture)) return found;
  }
  return nullptr;
}

// Opens the pause screen the way a player does, by the stop button. A failed ASSERT in SetUp keeps
// the test body from running, so the tests may use `pause` unchecked. The pointer does not own the
// screen: once a press closes or replaces the overlay, it must not be used again.
class PauseScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    level.waitForThrower();
    engine::MenuItem* stop = buttonNamed(*level.game->getStopMenu(), "btn_stop.png");
    ASSERT_NE(stop, nullptr);
    press(*stop);
    pause = level.overlay<PauseCR>();
    ASSERT_NE(pause, nullptr);
  }
  Level level;
  PauseCR* pause = nullptr;
};

TEST_F(PauseScreen, StopButtonPausesTheLevel) {
  EXPECT_TRUE(level.game->attempt.isPaused);
  EXPECT_FALSE(level.game->isUpdateScheduled());
  EXPECT_FALSE(level.game->isTouchEnabled());
  press(*buttonNamed(*pause, "btn_stop_close.png"));
  EXPECT_FALSE(level.game->attempt.isPaused);
  EXPECT_TRUE(level.game->isUpdateScheduled());
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
}

TEST_F(PauseScreen, SoundButtonTogglesPictureAndMusic) {
  // The music player answers "setSound" as it does under the root layer.
  auto player = engine::make<SoundControl>();
  player->initSound();
  // Fetched by its accessor because its picture changes with each press, so a search by picture
  // name would need to know the current state.
  engine::MenuItem* sound = pause->getSoundButton();
  // The starting state is read, not assumed, and the two presses below cover both directions and
  // end in the state they began with.
  const bool startsOn = engine::Audio::getInstance().getBackgroundMusicVolume() != 0;
  EXPECT_EQ(sound->getImageName(), startsOn ? "btn_stop_sound.png" : "btn_stop_sound2.png");
  playkit::EventLog log({"setSound"});
  for (int i = 0; i < 2; ++i) {
    const bool on = engine::Audio::getInstance().getBackgroundMusicVolume() != 0;
    press(*sound);
    EXPECT_EQ(sound->getImageName(), on ? "btn_stop_sound2.png" : "btn_stop_sound.png");
    EXPECT_EQ(engine::Audio::getInstance().getBackgroundMusicVolume() != 0, !on);
  }
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_NE(log.entries()[0], log.entries()[1]);
  // The registration is withdrawn while `player` is still alive, so that it cannot outlast this
  // local object.
  EventManager::instance()->removeReg("setSound", player.get());
}

TEST_F(PauseScreen, MenuPlaysTheMenuMusicThenLeaves) {
  // "gameRestart" is logged to show that it is not sent. Comparing the whole list also fixes the
  // order, music first and then the change of screen.
  playkit::EventLog log({"setSound", "changeMain", "gameRestart"});
  press(*buttonNamed(*pause, "btn_stop_menu.png"));
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"setSound:0", "changeMain:4"}));
}

TEST_F(PauseScreen, RestartRebuildsTheLevelAndRemovesTheOverlay) {
  // Any value other than the starting 10000 would do; it shows that the restart really sets the
  // score back.
  level.game->score = 12345;
  press(*buttonNamed(*pause, "btn_stop_restart.png"));
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
  EXPECT_FALSE(level.game->attempt.isPaused);
  EXPECT_EQ(level.game->score, 10000);
  EXPECT_TRUE(level.game->isUpdateScheduled());
}

TEST_F(PauseScreen, HelpOpensOnThePauseScreenAndItsCloseResumes) {
  press(*buttonNamed(*pause, "btn_stop_help.png"));
  HelpCR* help = nullptr;
  for (const auto& child : pause->getChildren())
    if (auto* h = dynamic_cast<HelpCR*>(child.get())) help = h;
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getPosition(), engine::Vec2(0, 0));
  // Closing the help does not lead back to the pause screen: the whole overlay goes and the level
  // runs on.
  help->close();
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
  EXPECT_FALSE(level.game->attempt.isPaused);
}

TEST_F(PauseScreen, LinksOpenTheMakersPagesAndKeepThePauseScreen) {
  auto& host = engine::HostShell::getInstance();
  ASSERT_TRUE(host.canOpenURL()) << "the headless host records what it is asked to open";
  const std::pair<const char*, std::string> links[] = {
      {"btn_stop_link1.png", Config::productPage()},
      {"btn_stop_link2.png", Config::weiboAccountPage()},
      {"btn_stop_link3.png", Config::downloadPage()}};
  for (const auto& [button, url] : links) {
    // The press has to leave the pause screen up, since the next round looks for its button in the
    // same `pause`.
    press(*buttonNamed(*pause, button));
    EXPECT_EQ(host.lastOpenedURL(), url) << button;
    EXPECT_EQ(level.overlay<PauseCR>(), pause);
  }
}

}  // namespace

namespace {

// Everything an overlay's buttons can say to the level or the root layer.
const std::initializer_list<const char*> kLeaveOrResume = {"gameContinue", "gameRestart",
                                                           "changeMain", "closeHideGame"};

TEST(BonusBoard, HoldsTheLevelWithoutThePauseScreenAndTakesEveryMissedTap) {
  Level level(2, 7);
  level.waitForThrower();
  GameCR& game = *level.game;
  // Compared exactly after the taps, which run 4 * 3 = 12 frames, so even a small movement of this
  // cow would show.
  const engine::Vec2 before =
      PieceFactory::spriteOf(level.bodiesOfKind({1, 2}).front())->getPosition();
  EventManager::instance()->send("readyShowHide", "2", 0);
  ASSERT_TRUE(game.attempt.isPaused);
  EXPECT_EQ(game.gameUpSprite->getChildrenCount(), 0u) << "no pause screen under the board";
  playkit::EventLog log(kLeaveOrResume);
  // Where the pause screen's backdrop, its buttons and the stop button were.
  for (engine::Vec2 at : {engine::Vec2(700, 40), engine::Vec2(214, 202), engine::Vec2(55, 425),
                          engine::Vec2(400, 240)}) {
    playkit::tap(at);
    level.stage.frames(3);
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.entries().empty()) << log.entries().front();
  EXPECT_TRUE(game.attempt.isPaused);
  EXPECT_EQ(game.gameUpSprite->getChildrenCount(), 0u);
  EXPECT_EQ(PieceFactory::spriteOf(level.bodiesOfKind({1, 2}).front())->getPosition(), before)
      << "nothing moves under the board";
  // Its result closes it and the level goes on; the level's buttons answer again.
  EventManager::instance()->send("closeHideGame", "5", 0);
  EXPECT_FALSE(game.attempt.isPaused);
  EXPECT_FALSE(game.hideGameCR->isOpen());
  // The same tap on the stop button did nothing while the board was up; now it opens the pause
  // screen.
  playkit::tap({55, 425});
  EXPECT_NE(level.overlay<PauseCR>(), nullptr);
}

TEST(DecidedLevel, NothingUnderItsOverlayAnswers) {
  for (const bool won : {true, false}) {
    Level level(1, 3);  // a tool level
    playkit::ownTools({0, 0, 0, 0});
    level.waitForThrower();
    GameCR& game = *level.game;
    if (won) {
      level.throwToGround();
      // Queues the hits directly, so the win does not depend on where the bottle lands.
      level.strikeEveryCow();
      ASSERT_TRUE(level.runUntil([&] { return game.verdict.isOver; }, 8));
      ASSERT_NE(level.overlay<WinCross>(), nullptr);
    } else {
      // The level starts with three bottles, so three harmless throws use them up. The extra 1.2 s
      // gives the next bottle time to reach the hand.
      for (int i = 0; i < 3; ++i) {
        level.throwToGround();
        ASSERT_TRUE(level.waitForThrowEnd());
        level.stage.seconds(1.2);
      }
      // The loss is decided here, but its overlay comes later. The taps below therefore fall in
      // the gap before it, while in the won case they land with the overlay already up.
      ASSERT_TRUE(game.verdict.isFailing);
    }
    playkit::EventLog log(kLeaveOrResume);
    playkit::tap({150, 430});  // the tool button
    playkit::tap({55, 425});   // the stop button
    // Lets the fail screen arrive, so the checks below also show that the taps neither stopped nor
    // replaced it.
    if (!won) level.stage.seconds(5.5);
    EXPECT_EQ(level.overlay<ToolExchangeCR>(), nullptr) << won;
    EXPECT_EQ(level.overlay<PauseCR>(), nullptr) << won;
    if (won) {
      EXPECT_NE(level.overlay<WinCross>(), nullptr);
    } else {
      EXPECT_NE(level.overlay<FailCR>(), nullptr);
    }
    EXPECT_TRUE(log.entries().empty());
    // A new attempt gives the buttons back.
    game.resetGame();
    EXPECT_TRUE(game.getStopMenu()->isEnabled());
    EXPECT_TRUE(game.toolMenu->isEnabled());
  }
}

}  // namespace
