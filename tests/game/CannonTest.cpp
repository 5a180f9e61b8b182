/*
 * Drives a level's cannon through the "paoShot" event, which makes the level add a stone and is
 * also what the logs count as a shot. Bodies are found by kind, 100 for the cannon and 101 for the
 * stone, and physics positions are multiplied by 32 to compare them with picture points. The later
 * tests silence the cannon by a pause, the bonus board or its removal, then run stage time to see
 * whether shots come.
 */
#include <gtest/gtest.h>

#include "LevelKit.h"

namespace {

using playkit::Level;

// The spring finale has a cannon on its structure.
TEST(GameCannon, ShotLaunchesAStoneUpAndLeftAtThirteenNewtonsPerPoint) {
  Level level(1, 13);
  ASSERT_TRUE(level.game->targetCR->hasPao);
  auto cannons = level.bodiesOfKind({100});
  ASSERT_EQ(cannons.size(), 1u);
  const engine::Vec2 c = PieceFactory::spriteOf(cannons[0])->getPosition();
  EventManager::instance()->send("paoShot", "100", 0);
  auto stones = level.bodiesOfKind({101});
  ASSERT_EQ(stones.size(), 1u);
  b2Body* stone = stones[0];
  EXPECT_NEAR(stone->GetPosition().x * 32, c.x - 100, 1e-3);
  EXPECT_NEAR(stone->GetPosition().y * 32, c.y + 30, 1e-3);
  level.stage.frames(1);
  const b2Vec2 v = stone->GetLinearVelocity();
  const float m = stone->GetMass();
  // The length cancels out: the expected force is 200 / 125 * 1300 = 2080 to the left and 65 / 125
  // * 1300 = 676 upward, acting for one step of 0.016 s. The upward speed also loses 8 * 0.016 =
  // 0.128 to gravity in that step.
  const float len = std::hypot(200.0f, 65.0f);
  EXPECT_NEAR(v.x, -200 / len * (len / 125 * 1300) / m * 0.016f, 0.05);
  EXPECT_NEAR(v.y, 65 / len * (len / 125 * 1300) / m * 0.016f - 8 * 0.016f, 0.05);
}

TEST(GameCannon, PausingTheGameSilencesTheCannon) {
  Level level(1, 13);
  playkit::EventLog log({"paoShot"});
  level.game->pause();
  EXPECT_TRUE(level.game->targetCR->pao->isPaused());
  // Long enough for silence to mean something: a cannon that is firing is expected to give at
  // least two shots in 4.5 s.
  level.stage.seconds(4.5);
  EXPECT_TRUE(log.entries().empty());
}

TEST(GameCannon, CannonOnTheGroundIsRemovedAfterTheStep) {
  Level level(1, 13);
  EventManager::instance()->send("stopPao", "11", 0);
  EXPECT_EQ(level.bodiesOfKind({100}).size(), 1u) << "nothing is destroyed inside the handler";
  level.stage.frames(1);
  EXPECT_TRUE(level.bodiesOfKind({100}).empty());
  EXPECT_TRUE(level.game->targetCR->isPaoRemoved);
  playkit::EventLog log({"paoShot"});
  level.stage.seconds(4.5);
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace

namespace {

int shotsWithin(playkit::Level& level, double seconds) {
  // A new log starts empty, so each call counts just the shots of its own time span.
  playkit::EventLog log({"paoShot"});
  level.stage.seconds(seconds);
  return static_cast<int>(log.entries().size());
}

TEST(GameCannon, FiresAgainWhenPlayGoesOnAfterAPauseOrTheBonusBoard) {
  {
    playkit::Level level(1, 13);
    level.game->pause();
    EXPECT_EQ(shotsWithin(level, 4.5), 0) << "silent while paused";
    EventManager::instance()->send("gameContinue", "1", 0);
    EXPECT_GE(shotsWithin(level, 4.5), 2);
  }
  {
    playkit::Level level(2, 10);  // a cannon on a bonus level
    EventManager::instance()->send("readyShowHide", "2", 0);
    ASSERT_TRUE(level.game->attempt.isPaused);
    EXPECT_EQ(shotsWithin(level, 3.0), 0);
    EventManager::instance()->send("closeHideGame", "5", 0);
    EXPECT_GE(shotsWithin(level, 4.5), 2);
  }
}

TEST(GameCannon, StoneIsDrawnWhereItIsAndCrossesTheBottlesBand) {
  playkit::Level level(1, 13);
  level.stage.frames(1);  // the cannon's picture follows its body from the first frame
  EventManager::instance()->send("paoShot", "100", 0);
  b2Body* stone = level.bodiesOfKind({101}).at(0);
  const engine::Vec2 drawn = PieceFactory::spriteOf(stone)->getPosition();
  EXPECT_NEAR(drawn.x, stone->GetPosition().x * 32, 1e-3) << "placed before its first frame";
  EXPECT_NEAR(drawn.y, stone->GetPosition().y * 32, 1e-3);
  // Where a thrown bottle flies: x 200 to 600, y 250 to 650.
  bool crossed = false;
  for (int f = 0; f < 300 && !crossed; ++f) {
    level.stage.frames(1);
    // The stone may be removed in flight, so the body list is checked before the picture is read
    // through `stone`.
    if (level.bodiesOfKind({101}).empty()) break;
    const engine::Vec2 p = PieceFactory::spriteOf(stone)->getPosition();
    crossed = p.x >= 200 && p.x <= 600 && p.y >= 250 && p.y <= 650;
  }
  EXPECT_TRUE(crossed);
}

}  // namespace
