#include <gtest/gtest.h>

#include <cmath>

#include "LevelKit.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

namespace {

using playkit::Level;

// A strong throw up and to the right, so the bottle is high in the air for a
// while.
constexpr engine::Vec2 kHighThrow{100, 250};

void flyHigh(Level& level) {
  level.throwAt(kHighThrow);
  level.stage.frames(10);
  ASSERT_TRUE(level.game->flight.isFlying);
}

// Direction in degrees from atan2, which jumps at 180. Throws to the right stay well away from
// that, so angles ten degrees apart can be compared directly.
float angleOf(b2Vec2 v) {
  return std::atan2(v.y, v.x) * 180 / b2_pi;
}

TEST(GamePowers, SplitAddsTwoBottlesTenDegreesApartOnce) {
  Level level(1, 1, {4, 1, 1});
  level.waitForThrower();
  flyHigh(level);
  b2Body* bottle = level.game->bulletsCR->currentBody;
  const b2Vec2 v = bottle->GetLinearVelocity();
  playkit::tap({700, 300});
  auto ones = level.bodiesOfKind({331});
  auto twos = level.bodiesOfKind({332});
  ASSERT_EQ(ones.size(), 1u);
  ASSERT_EQ(twos.size(), 1u);
  EXPECT_TRUE(level.game->bulletsCR->isSeparated);
  EXPECT_EQ(level.game->bulletsCR->separateBody1, ones[0]);
  EXPECT_EQ(level.game->bulletsCR->separateBody2, twos[0]);
  EXPECT_NEAR(angleOf(ones[0]->GetLinearVelocity()), angleOf(v) - 10, 1e-3);
  EXPECT_NEAR(angleOf(twos[0]->GetLinearVelocity()), angleOf(v) + 10, 1e-3);
  EXPECT_NEAR(ones[0]->GetLinearVelocity().Length(), v.Length(), 1e-3);
  EXPECT_EQ(bottle->GetLinearVelocity(), v) << "the tapped bottle flies on unchanged";
  // Ahead of the bottle, one to each side of its flight, the two upright
  // boxes clear of each other.
  const b2Vec2 ahead = (1.0f / v.Length()) * v;
  for (b2Body* half : {ones[0], twos[0]}) {
    const b2Vec2 off = half->GetPosition() - bottle->GetPosition();
    // The offset along the flight is 1 metre, or 32 points, for both halves; the sideways part is
    // checked through the gap below.
    EXPECT_NEAR(b2Dot(off, ahead), 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(half->GetAngle(), 0);
  }
  const b2Vec2 gap = twos[0]->GetPosition() - ones[0]->GetPosition();
  // A positive cross product means the gap from first to second points left of the flight
  // direction.
  EXPECT_GT(b2Cross(ahead, gap), 0) << "the second half on the left of the flight";
  const engine::Size size = PieceFactory::spriteOf(ones[0])->getContentSize();
  // Two upright boxes of equal size are clear of each other once their centres are a full width or
  // a full height apart; one axis is enough.
  EXPECT_TRUE(std::abs(gap.x) * 32 >= size.width || std::abs(gap.y) * 32 >= size.height)
      << "the boxes overlap";
  // Drawn where they are from the first frame.
  const engine::Vec2 drawn = PieceFactory::spriteOf(ones[0])->getPosition();
  EXPECT_NEAR(drawn.x, ones[0]->GetPosition().x * 32, 1e-3);
  EXPECT_NEAR(drawn.y, ones[0]->GetPosition().y * 32, 1e-3);
  // Nothing pushes them: after a step each still flies its own way.
  level.stage.frames(1);
  EXPECT_NEAR(ones[0]->GetAngle(), 0, 1e-4);
  EXPECT_NEAR(twos[0]->GetAngle(), 0, 1e-4);
  playkit::tap({700, 300});
  EXPECT_EQ(level.bodiesOfKind({331, 332}).size(), 2u);
}

TEST(GamePowers, SplitHalvesThatLeaveTheLevelAreRemovedInEveryMission) {
  for (int mission : {1, 2, 3}) {
    Level level(mission, 1, {4, 1, 1});
    level.waitForThrower();
    flyHigh(level);
    playkit::tap({700, 300});
    ASSERT_EQ(level.bodiesOfKind({331, 332}).size(), 2u);
    // Send both off the right of the level, past anything to land on.
    for (b2Body* half : level.bodiesOfKind({331, 332})) {
      // 62 metres is x = 1984 in points, and two steps at 30 m/s carry the halves about one metre
      // further.
      half->SetTransform(b2Vec2(62, 20), 0);
      half->SetLinearVelocity(b2Vec2(30, 0));
    }
    level.stage.frames(2);
    EXPECT_TRUE(level.bodiesOfKind({331, 332}).empty()) << "mission " << mission;
    // The pointers must be cleared along with the bodies, since a destroyed body may not be read.
    EXPECT_EQ(level.game->bulletsCR->separateBody1, nullptr);
    EXPECT_EQ(level.game->bulletsCR->separateBody2, nullptr);
  }
}

// A stone that ends the throw early leaves the split halves in the air: they
// go when they land on the ground board, as halves do during a flight, and
// take nothing of the next split with them.
TEST(GamePowers, SplitHalvesLandingAfterAStoneEndedTheThrowAreTakenAway) {
  Level level(2, 10, {4, 4, 4});
  level.waitForThrower();
  flyHigh(level);
  playkit::tap({700, 300});
  ASSERT_EQ(level.bodiesOfKind({331, 332}).size(), 2u);
  EventManager::instance()->send(event::RemoveBullet, payload::StoneHit, event::kToLayers);
  ASSERT_TRUE(level.waitForThrowEnd(0.5));
  // Falling onto the ground board in front of the structure.
  float x = 12;
  for (b2Body* half : level.bodiesOfKind({331, 332})) {
    half->SetTransform(b2Vec2(x, 8.5f), 0);
    half->SetLinearVelocity(b2Vec2(0, 0));
    x += 1.5f;
  }
  level.stage.seconds(2.0);
  EXPECT_TRUE(level.bodiesOfKind({331, 332}).empty());
  EXPECT_EQ(level.game->bulletsCR->separateBody1, nullptr);

  level.waitForThrower();
  flyHigh(level);
  playkit::tap({700, 300});
  level.stage.seconds(0.7);  // two settle checks
  EXPECT_NE(level.game->bulletsCR->separateBody1, nullptr) << "the new halves are still in the air";
  EXPECT_NE(level.game->bulletsCR->separateBody2, nullptr);
  EXPECT_EQ(level.bodiesOfKind({331, 332}).size(), 2u);
}

TEST(GamePowers, SpeedUpDoublesTheVelocityOnce) {
  Level level(1, 1, {3, 1, 1});
  level.waitForThrower();
  flyHigh(level);
  b2Body* bottle = level.game->bulletsCR->currentBody;
  const b2Vec2 v = bottle->GetLinearVelocity();
  playkit::tap({600, 200});
  // No step runs between reading v and this check, so gravity plays no part and the tolerance can
  // be tight. A second doubling would give 4 * v.x below.
  EXPECT_NEAR(bottle->GetLinearVelocity().x, 2 * v.x, 1e-5);
  EXPECT_NEAR(bottle->GetLinearVelocity().y, 2 * v.y, 1e-5);
  playkit::tap({600, 200});
  EXPECT_NEAR(bottle->GetLinearVelocity().x, 2 * v.x, 1e-5);
}

// Velocity change in one step beyond gravity, after a tap at `target`.
b2Vec2 steerKick(Level& level, engine::Vec2 screenTarget) {
  b2Body* bottle = level.game->bulletsCR->currentBody;
  const b2Vec2 v = bottle->GetLinearVelocity();
  playkit::tap(screenTarget);
  // The push is a force, so it shows in the velocity only after a step. Taking off the old
  // velocity and gravity's -0.128 leaves force * 0.016 / mass.
  level.stage.frames(1);
  return bottle->GetLinearVelocity() - v - b2Vec2(0, -8 * 0.016f);
}

TEST(GamePowers, SteerPushesTowardTheTapOnceAtEightNewtonsPerPoint) {
  Level level(1, 1, {2, 2, 1});
  level.waitForThrower();
  flyHigh(level);
  b2Body* bottle = level.game->bulletsCR->currentBody;
  const engine::Vec2 from = level.bottle()->getPosition();
  const engine::Vec2 target = from + engine::Vec2(-60, 80);
  const b2Vec2 kick = steerKick(level, level.screenOf(target));
  const float m = bottle->GetMass();
  EXPECT_NEAR(kick.x, 8 * -60 / m * 0.016f, 2e-3);
  EXPECT_NEAR(kick.y, 8 * 80 / m * 0.016f, 2e-3);
  EXPECT_FALSE(level.game->flight.canGoPoint);
  const b2Vec2 again = steerKick(level, level.screenOf(target));
  EXPECT_NEAR(again.Length(), 0, 1e-4) << "steered once per throw";

  ASSERT_TRUE(level.waitForThrowEnd(12));
  level.stage.seconds(1.5);
  flyHigh(level);
  const b2Vec2 own = steerKick(level, level.bottleOnScreen());
  EXPECT_NEAR(own.Length(), 0, 1e-3) << "tapping the bottle itself pushes nothing";
  EXPECT_FALSE(level.game->flight.canGoPoint);
}

TEST(GamePowers, PlainBottleIgnoresTaps) {
  Level level;
  level.waitForThrower();
  flyHigh(level);
  const b2Vec2 kick = steerKick(level, {700, 300});
  EXPECT_NEAR(kick.Length(), 0, 1e-4);
  EXPECT_TRUE(level.bodiesOfKind({331, 332}).empty());
}

}  // namespace
