// Watching a shared run: a run won by touches (the recorded solutions, and a
// slower hand with swipes and a pinch) comes back from its link to the same
// score; the watcher's record in its SQLite file is untouched; a tap while
// watching offers to stop, and going on does not change the run; the link
// button of the level-cleared overlay hands the link over and says so.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestKit.h"
#include "actors/BulletsCR.h"
#include "app/Main.h"
#include "autoplay/LevelPlayer.h"
#include "autoplay/Solution.h"
#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/Settings.h"
#include "game/GameCR.h"
#include "game/GameUpSprite.h"
#include "pieces/PieceFactory.h"
#include "progress/State.h"
#include "results/ShareLinkButton.h"
#include "results/WinCross.h"
#include "results/WinMission.h"
#include "screens/MenuCR.h"
#include "shell/ReplayLink.h"

namespace {

Solution load(int mission, int level) {
  Solution s;
  std::string error;
  EXPECT_TRUE(Solution::load(DUNVEL_SOLUTIONS_DIR, mission, level, s, error)) << error;
  return s;
}

// A real store in a fresh folder in which `level` is the next one to pass:
// a win there would pass it, save its best score and the mission total.
void freshRecord(int mission, int level) {
  auto store = std::make_unique<engine::SettingsStore>(testkit::freshDir("watch") + "/settings.db");
  std::string passed;
  for (int m = 1; m <= 4; ++m) {
    if (m > 1) passed += ',';
    passed += std::to_string(m == mission ? level - 1 : 0);
  }
  store->setBool("cross", true);
  store->setString("crossNum", passed);
  engine::SettingsStore::setShared(std::move(store));
  State::resetForRun();
}

class Watch : public testing::Test {
 protected:
  Watch() : player([this] { return app.app().frame(); }) {}

  // Plays the recorded solution by touches; the level's link once won.
  std::string win(const Solution& s) {
    EXPECT_TRUE(player.openLevel(s.mission, s.level, s.bottles));
    for (const SolutionThrow& t : s.throws) EXPECT_EQ(player.play(t), LevelPlayer::Outcome::Ended);
    player.settle(8.0);
    EXPECT_TRUE(LevelPlayer::isWon());
    return LevelPlayer::game() ? LevelPlayer::game()->shareLink() : std::string();
  }
  // Opens `link` to be watched and runs until the level is decided.
  replay::Run watch(const std::string& link) {
    replay::Run run;
    std::string error;
    EXPECT_TRUE(replay::decode(link, run, error)) << error;
    LevelPlayer::startRoot(LevelPlayer::watchHook(run));
    EXPECT_TRUE(player.runUntil([] { return LevelPlayer::game() != nullptr; }, 5.0));
    EXPECT_TRUE(LevelPlayer::game() && LevelPlayer::game()->isWatching());
    player.runUntil(
        [] {
          const GameCR* g = LevelPlayer::game();
          return !g || g->verdict.isOver || g->verdict.isFailing;
        },
        run.events.back().frame / 60.0 + 30);
    return run;
  }

  testkit::HeadlessApp app{800, 480, false};
  LevelPlayer player;
};

TEST_F(Watch, ARunComesBackToItsScoreAndTheRecordStaysAsItWas) {
  // A tap power, a bonus door and three throws among them.
  const std::pair<int, int> levels[] = {{1, 5}, {2, 4}, {3, 12}, {4, 10}};
  for (auto [mission, level] : levels) {
    SCOPED_TRACE(std::to_string(mission) + "-" + std::to_string(level));
    freshRecord(mission, level);
    const Solution s = load(mission, level);
    const std::string link = win(s);
    ASSERT_FALSE(link.empty());
    EXPECT_LE(link.size(), 200u);

    freshRecord(mission, level);
    const std::string before = engine::SettingsStore::shared().getString("crossNum", "") + "|" +
                               engine::SettingsStore::shared().getString("crossScore", "") + "|" +
                               engine::SettingsStore::shared().getString("toolNum", "");
    const replay::Run run = watch(link);
    ASSERT_TRUE(LevelPlayer::isWon());
    EXPECT_EQ(LevelPlayer::score(), s.score);
    EXPECT_EQ(run.score, s.score);
    // Re-shared from the watched run, the link is the same.
    EXPECT_EQ(LevelPlayer::game()->shareLink(), link);
    // Nothing reached the file, and leaving puts the record in memory back.
    engine::SettingsStore::shared().flush();
    const std::string after = engine::SettingsStore::shared().getString("crossNum", "") + "|" +
                              engine::SettingsStore::shared().getString("crossScore", "") + "|" +
                              engine::SettingsStore::shared().getString("toolNum", "");
    EXPECT_EQ(after, before);
    Main* main = LevelPlayer::root();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(player.runUntil(
        [] { return LevelPlayer::game()->gameUpSprite->getChildrenCount() > 0; }, 2.0));
    ASSERT_TRUE(player.tapButton(*main, "btn_fail_close.png"));
    ASSERT_TRUE(player.runUntil(
        [main] { return dynamic_cast<MenuCR*>(main->getCurrentScreen()) != nullptr; }, 2.0));
    EXPECT_EQ(State::at(State::crossScoreArray, (mission - 1) * 13 + level - 1), 0);
    EXPECT_EQ(State::passCrossNum, level - 1);
  }
}

// A hand slower than the solver's: each pull drawn over half a second,
// moving every frame; once with the view swiped away and back and pinched
// first. Whatever it makes of the level, the watched run makes the same.
TEST_F(Watch, ASlowHandWithSwipesAndAPinchIsWatchedToTheSameEnd) {
  auto& director = engine::Director::getInstance();
  auto finger =
      [&](void (engine::Director::*phase)(const std::vector<std::pair<int, engine::Vec2>>&), int id,
          engine::Vec2 at) {
        (director.*phase)({{id, at}});
      };
  for (bool moveTheView : {false, true}) {
    SCOPED_TRACE(moveTheView ? "view moved first" : "throws only");
    freshRecord(3, 11);
    const Solution s = load(3, 11);
    ASSERT_EQ(s.throws.size(), 3u);
    ASSERT_TRUE(player.openLevel(s.mission, s.level, s.bottles));
    if (moveTheView) {
      player.frames(90);
      finger(&engine::Director::touchesBegan, 7, {600, 200});
      player.frames(5);
      finger(&engine::Director::touchesMoved, 7, {500, 205});
      player.frames(5);
      finger(&engine::Director::touchesEnded, 7, {420, 210});
      player.frames(60);
      finger(&engine::Director::touchesBegan, 8, {300, 200});
      player.frames(5);
      finger(&engine::Director::touchesEnded, 8, {420, 200});
      player.frames(60);
      // Fingers closing, then lifted: the view zooms out a few steps.
      finger(&engine::Director::touchesBegan, 3, {300, 240});
      finger(&engine::Director::touchesBegan, 4, {500, 240});
      for (int i = 1; i <= 4; ++i) {
        player.frames(1);
        finger(&engine::Director::touchesMoved, 3, {300.0f + 10 * i, 240});
      }
      finger(&engine::Director::touchesEnded, 3, {340, 240});
      finger(&engine::Director::touchesEnded, 4, {500, 240});
      player.frames(90);
    }
    for (const SolutionThrow& t : s.throws) {
      GameCR* g = LevelPlayer::game();
      ASSERT_TRUE(g);
      if (g->verdict.isOver || g->verdict.isFailing) break;
      player.frames(LevelPlayer::framesFor(t.wait));
      ASSERT_TRUE(g->bulletsCR->currentBody);
      const engine::Vec2 down = g->worldLayer->convertToWorldSpace(
          PieceFactory::spriteOf(g->bulletsCR->currentBody)->getPosition());
      finger(&engine::Director::touchesBegan, 1, down);
      for (int i = 1; i <= 30; ++i) {
        player.frames(1);
        finger(&engine::Director::touchesMoved, 1,
               down + t.pull * (static_cast<float>(i) / 30) + engine::Vec2(0.37f, -0.21f));
      }
      finger(&engine::Director::touchesEnded, 1, down + t.pull);
      ASSERT_TRUE(g->flight.isFlying);
      if (t.tap) {
        player.frames(LevelPlayer::framesFor(t.tap->after));
        finger(&engine::Director::touchesBegan, 2, t.tap->at);
        player.frames(1);
        finger(&engine::Director::touchesEnded, 2, t.tap->at);
      }
      ASSERT_TRUE(player.runUntil([g] { return !g->flight.isFlying || g->verdict.isOver; }, 30));
    }
    player.settle(8);
    const int score = LevelPlayer::score();
    const int cows = LevelPlayer::cowsFreed();
    const bool won = LevelPlayer::isWon();
    const std::string link = LevelPlayer::game()->shareLink();
    ASSERT_FALSE(link.empty());
    // Three throws of half-second pulls, swipes and a pinch among them,
    // still fit a short message.
    EXPECT_LE(link.size(), 200u) << link;

    freshRecord(3, 11);
    watch(link);
    EXPECT_EQ(LevelPlayer::isWon(), won);
    EXPECT_EQ(LevelPlayer::score(), score);
    EXPECT_EQ(LevelPlayer::cowsFreed(), cows);
    std::printf("%s: %s, score %d, %zu characters\n", moveTheView ? "view moved" : "throws only",
                won ? "won" : "not won", score, link.size());
  }
}

// A level restarted from the pause screen is won anew; the watched run opens
// the level fresh and must step as the restarted one did.
TEST_F(Watch, ARunWonAfterARestartIsWatchedToItsScore) {
  for (auto [mission, level] : {std::pair{1, 5}, std::pair{3, 12}}) {
    SCOPED_TRACE(std::to_string(mission) + "-" + std::to_string(level));
    freshRecord(mission, level);
    const Solution s = load(mission, level);
    ASSERT_TRUE(player.openLevel(s.mission, s.level, s.bottles));
    ASSERT_EQ(player.play(s.throws[0]), LevelPlayer::Outcome::Ended);
    // Zoomed out and looking elsewhere when it restarts.
    player.frames(10);
    GameCR* g = LevelPlayer::game();
    ASSERT_TRUE(player.tapButton(*g, "btn_stop.png"));
    ASSERT_TRUE(player.tapButton(*g, "btn_stop_restart.png"));
    ASSERT_TRUE(player.frames(2));
    ASSERT_FALSE(g->flight.hasThrown);
    for (const SolutionThrow& t : s.throws) ASSERT_EQ(player.play(t), LevelPlayer::Outcome::Ended);
    player.settle(8.0);
    const int score = LevelPlayer::score();
    const bool won = LevelPlayer::isWon();
    const std::string link = g->shareLink();
    ASSERT_FALSE(link.empty());
    freshRecord(mission, level);
    watch(link);
    EXPECT_EQ(LevelPlayer::isWon(), won);
    EXPECT_EQ(LevelPlayer::score(), score);
  }
}

TEST_F(Watch, ATapOffersToStopAndGoingOnLeavesTheRunAsItWas) {
  freshRecord(1, 5);
  const Solution s = load(1, 5);
  const std::string link = win(s);
  ASSERT_FALSE(link.empty());

  for (const char* answer : {"btn_stop_close.png", "btn_stop_menu.png"}) {
    SCOPED_TRACE(answer);
    freshRecord(1, 5);
    replay::Run run;
    std::string error;
    ASSERT_TRUE(replay::decode(link, run, error));
    LevelPlayer::startRoot(LevelPlayer::watchHook(run));
    ASSERT_TRUE(player.runUntil([] { return LevelPlayer::game() != nullptr; }, 5.0));
    GameCR* g = LevelPlayer::game();
    // In the middle of the first flight.
    ASSERT_TRUE(player.runUntil([g] { return g->flight.isFlying; }, 20));
    player.frames(20);
    ASSERT_TRUE(player.tapDesign({400, 300}));
    auto& director = engine::Director::getInstance();
    EXPECT_TRUE(director.isPaused());
    const int steps = g->stepsRun;
    player.frames(30);
    EXPECT_EQ(g->stepsRun, steps);
    ASSERT_NE(LevelPlayer::findButton(*g, "btn_stop_menu.png"), nullptr);
    ASSERT_TRUE(player.tapButton(*g, answer));
    EXPECT_FALSE(director.isPaused());
    if (std::string(answer) == "btn_stop_close.png") {
      EXPECT_EQ(LevelPlayer::findButton(*g, "btn_stop_menu.png"), nullptr);
      player.settle(30);
      EXPECT_TRUE(LevelPlayer::isWon());
      EXPECT_EQ(LevelPlayer::score(), s.score);
    } else {
      Main* main = LevelPlayer::root();
      ASSERT_TRUE(player.runUntil(
          [main] { return dynamic_cast<MenuCR*>(main->getCurrentScreen()) != nullptr; }, 2.0));
      EXPECT_EQ(
          engine::SettingsStore::shared().getString("crossScore", "").find_first_not_of("0,-"),
          std::string::npos);
    }
  }
}

// On the level-cleared overlay and on the mission-cleared one that a
// mission's last level brings.
TEST_F(Watch, TheLinkButtonHandsTheLinkOverAndSaysSo) {
  for (auto [level, buttons] :
       {std::pair<int, std::vector<const char*>>{2, {"btn_fail_replay.png", "btn_fail_close.png"}},
        std::pair<int, std::vector<const char*>>{
            13,
            {"btn_fail_replay.png", "btn_fail_close.png", "win_cross_weibo.png",
             "win_mission_weibo.png", "btn_pic.png"}}}) {
    SCOPED_TRACE(level);
    freshRecord(1, level);
    const std::string link = win(load(1, level));
    ASSERT_FALSE(link.empty());
    ASSERT_TRUE(player.frames(2));
    GameCR* g = LevelPlayer::game();
    engine::Node* overlay = g->gameUpSprite->getChildren().front().get();
    const ShareLinkButton* button = nullptr;
    if (auto* cross = dynamic_cast<WinCross*>(overlay)) button = cross->getLinkButton();
    if (auto* mission = dynamic_cast<WinMission*>(overlay)) button = mission->getLinkButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(dynamic_cast<WinMission*>(overlay) != nullptr, level == 13);
    EXPECT_EQ(button->getToast(), nullptr);
    ASSERT_TRUE(player.tapButton(*overlay, ShareLinkButton::kPicture));
    EXPECT_EQ(engine::HostShell::getInstance().lastSharedLink(), link);
    ASSERT_NE(button->getToast(), nullptr);
    EXPECT_TRUE(button->getToast()->isVisible());
    player.frames(LevelPlayer::framesFor(ShareLinkButton::kToastSeconds + 0.1));
    EXPECT_EQ(button->getToast(), nullptr);
    // The overlay's own buttons are all there and none is covered.
    // In screen points: the buttons sit in menus of their own.
    auto onScreen = [](const engine::MenuItem& item) {
      const engine::Rect b = item.getBoundingBox();
      const engine::Vec2 at = item.getParent()->convertToWorldSpace(b.origin);
      return engine::Rect(at.x, at.y, b.size.width, b.size.height);
    };
    const engine::Rect mine =
        onScreen(*LevelPlayer::findButton(*overlay, ShareLinkButton::kPicture));
    for (const char* name : buttons) {
      const engine::MenuItem* other = LevelPlayer::findButton(*overlay, name);
      ASSERT_NE(other, nullptr) << name;
      EXPECT_FALSE(mine.intersectsRect(onScreen(*other))) << name;
    }
  }
  // A run without a link (a spent tool) shows no button.
  auto bare = engine::make<WinCross>();
  bare->setShareLink("");
  EXPECT_EQ(bare->getLinkButton(), nullptr);
  EXPECT_EQ(LevelPlayer::findButton(*bare, ShareLinkButton::kPicture), nullptr);
}

}  // namespace
