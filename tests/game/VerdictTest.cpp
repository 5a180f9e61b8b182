#include <gtest/gtest.h>

#include "LevelKit.h"
#include "results/FailCR.h"
#include "results/WinCross.h"

namespace {

using playkit::Level;

// Throws `n` bottles to the ground, striking every cow during the last one.
void winWithBottles(Level& level, int n) {
  level.waitForThrower();
  for (int i = 1; i <= n; ++i) {
    level.throwToGround();
    ASSERT_TRUE(level.game->flight.isFlying);
    if (i == n) level.strikeEveryCow();
    ASSERT_TRUE(level.waitForThrowEnd());
    if (i < n) {
      EXPECT_FALSE(level.game->verdict.isOver);
      level.stage.seconds(1.5);
    }
  }
}

// Throws the three bottles onto the ground, each 1.2 s after the last ended.
void wasteAllBottles(Level& level) {
  for (int i = 0; i < 3; ++i) {
    level.throwToGround();
    ASSERT_TRUE(level.waitForThrowEnd());
    level.stage.seconds(1.2);
  }
}

TEST(GameVerdict, WinBonusFallsByTenThousandPerBottleSpent) {
  const std::pair<int, int> table[] = {{1, 20000}, {2, 10000}, {3, 0}};
  for (auto [spent, bonus] : table) {
    Level level;
    winWithBottles(level, spent);
    GameCR& game = *level.game;
    EXPECT_TRUE(game.verdict.isOver) << spent;
    EXPECT_EQ(game.targetCR->nowDestoryNum, game.targetCR->maxDestoryNum);
    EXPECT_EQ(game.score, 10000 + bonus) << spent;
    EXPECT_EQ(State::getRoundScore(), 10000 + bonus) << "best score saved";
    WinCross* shown = level.overlay<WinCross>();
    ASSERT_NE(shown, nullptr) << spent;
    EXPECT_FALSE(game.isUpdateScheduled());
    EXPECT_FALSE(game.isTouchEnabled());
    // The stop button cannot open the pause screen over a decided level.
    game.pause();
    EXPECT_FALSE(game.attempt.isPaused);
    EXPECT_EQ(level.overlay<WinCross>(), shown);
  }
}

TEST(GameVerdict, FreedCowsLeaveAFloatingCowBehind) {
  Level level;
  level.waitForThrower();
  const std::size_t cows = level.bodiesOfKind({1, 2}).size();
  ASSERT_EQ(static_cast<int>(cows), level.game->targetCR->maxDestoryNum);
  level.throwToGround();
  level.strikeEveryCow();
  level.stage.seconds(0.35);  // the first settle check
  EXPECT_TRUE(level.bodiesOfKind({1, 2}).empty());
  int floating = 0;
  for (const auto& child : level.game->playField->getChildren())
    if (dynamic_cast<ReleaseCow*>(child.get())) ++floating;
  EXPECT_EQ(floating, static_cast<int>(cows));
}

TEST(GameVerdict, LossShowsTheFailScreenFiveSecondsAfterTheLastThrow) {
  Level level;
  level.waitForThrower();
  wasteAllBottles(level);
  if (::testing::Test::HasFatalFailure()) return;
  GameCR& game = *level.game;
  EXPECT_TRUE(game.verdict.isFailing);
  EXPECT_TRUE(game.verdict.isOver);
  EXPECT_EQ(level.overlay<FailCR>(), nullptr);
  // 1.2 s have passed since the end of the last throw.
  level.stage.seconds(3.7);
  EXPECT_EQ(level.overlay<FailCR>(), nullptr);
  level.stage.seconds(0.2);
  FailCR* fail = level.overlay<FailCR>();
  ASSERT_NE(fail, nullptr);
  EXPECT_FALSE(game.isTouchEnabled());
  // Score 10000 less 10000: one zero digit.
  int digits = 0;
  for (const auto& child : fail->getChildren())
    if (auto* s = dynamic_cast<engine::Sprite*>(child.get()); s && s->getImageName() == "wp0.png")
      ++digits;
  EXPECT_EQ(digits, 1);
}

TEST(GameVerdict, RestartDuringTheFailCountdownCancelsIt) {
  Level level;
  level.waitForThrower();
  wasteAllBottles(level);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(level.game->verdict.isFailing);
  EventManager::instance()->send("gameRestart", "0", 0);
  level.stage.seconds(6);
  GameCR& game = *level.game;
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
  EXPECT_FALSE(game.verdict.isFailing);
  EXPECT_FALSE(game.verdict.isOver);
  EXPECT_EQ(game.score, 10000);
  EXPECT_EQ(game.bulletsCR->usedNum, 0);
  EXPECT_EQ(game.bulletsCR->currentBullet, 1);
  EXPECT_EQ(static_cast<int>(level.bodiesOfKind({1, 2}).size()), game.targetCR->maxDestoryNum);
  EXPECT_TRUE(game.isTouchEnabled());
  // The level is playable again.
  level.throwToGround();
  EXPECT_TRUE(game.flight.isFlying);
}

TEST(GameVerdict, CowLeavingMidFlightDoesNotStrandTheFlight) {
  Level level;
  level.waitForThrower();
  level.throwToGround();
  auto cows = level.bodiesOfKind({1, 2});
  ASSERT_GE(cows.size(), 2u);
  cows[0]->SetTransform(b2Vec2(55, 10), 0);  // beyond play-field x 1600
  level.stage.frames(1);
  EXPECT_EQ(level.game->targetCR->nowDestoryNum, 1);
  EXPECT_FALSE(level.game->verdict.isOver);
  ASSERT_TRUE(level.waitForThrowEnd(3));
  EXPECT_EQ(level.game->bulletsCR->usedNum, 1);
  EXPECT_EQ(level.game->bulletsCR->currentBullet, 2) << "the next bottle is in hand";
}

// The settle check is driven by hand here so each case sees exactly one
// check between two placements of the bottle.
TEST(GameVerdict, ThrowEndsWhenTheBottleRestsLeavesOrLands) {
  struct Case {
    std::vector<b2Vec2> placements;  // one per check, metres
    bool gone;                       // "removeBullet" "6" before the last check
    int endsAtCheck;                 // 0: still flying after all of them
  };
  const Case cases[] = {
      {{{10, 10}, {10.25f, 10}, {10.44f, 10.1f}}, false, 3},  // 0.19 and 0.1: at rest
      {{{10, 10}, {10.1f, 10.21f}}, false, 0},                // 0.21 up: still moving
      {{{10, 10}, {10, 9.79f}}, false, 0},
      {{{10, 10}, {61, 10}}, false, 2},     // beyond x 60 m
      {{{10, 10}, {30, -0.1f}}, false, 2},  // below the level
      {{{10, 10}, {20, 10}}, true, 2},      // landed on the ground board
  };
  for (const Case& c : cases) {
    Level level;
    level.waitForThrower();
    level.throwAt({100, 250});
    GameCR& game = *level.game;
    game.unschedule("checkMove");
    b2Body* bottle = game.bulletsCR->currentBody;
    bottle->SetType(b2_staticBody);
    int endedAt = 0;
    for (std::size_t i = 0; i < c.placements.size() && !endedAt; ++i) {
      bottle->SetTransform(c.placements[i], 0);
      if (c.gone && i + 1 == c.placements.size())
        EventManager::instance()->send("removeBullet", "6", 0);
      game.checkMove();
      if (!game.flight.isFlying) endedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(endedAt, c.endsAtCheck) << c.placements.back().x << "," << c.placements.back().y;
    EXPECT_EQ(game.bulletsCR->usedNum, endedAt ? 1 : 0);
  }
}

}  // namespace
