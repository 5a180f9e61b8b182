#include <gtest/gtest.h>

#include <numbers>

#include "LevelKit.h"

namespace {

using playkit::Level;

constexpr double kPi = std::numbers::pi;

TEST(GameAiming, OpensOnTheStructureAndGlidesToTheThrower) {
  Level level;
  EXPECT_FLOAT_EQ(level.game->viewX, -400);
  EXPECT_FLOAT_EQ(level.game->viewY, -200);
  level.stage.seconds(1.4);
  EXPECT_FLOAT_EQ(level.game->targetX, -400);
  level.stage.seconds(0.2);
  EXPECT_FLOAT_EQ(level.game->targetX, 400);
  EXPECT_FALSE(level.game->isScheduled("back"));
  level.stage.seconds(2.0);
  EXPECT_NEAR(level.game->viewX, 400, 1);
  EXPECT_NEAR(level.game->scrollLayer->getPositionX(), level.game->viewX, 1e-3);
  // At scale 1 the view puts play-field (0, 200) at the screen's lower-left.
  const engine::Vec2 corner = level.screenOf({0, 200});
  EXPECT_NEAR(corner.x, 0, 1);
  EXPECT_NEAR(corner.y, 0, 1);
}

TEST(GameAiming, ArmAndBottleFollowTheClampedFinger) {
  struct Case {
    engine::Vec2 finger, clamped;
  };
  const Case cases[] = {
      {{100, 250}, {130, 300}}, {{150, 330}, {150, 330}}, {{500, 500}, {170, 360}}};
  for (const Case& c : cases) {
    Level level;
    level.waitForThrower();
    level.grab();
    ASSERT_TRUE(level.game->isAiming);
    level.pullTo(c.finger);
    GameCR& game = *level.game;
    EXPECT_EQ(game.bulletsCR->throwPoint, c.clamped);
    const double a = 90 - std::atan2(342 - c.clamped.y, 186 - c.clamped.x) * 180 / kPi;
    const double d = std::hypot(186 - c.clamped.x, 342 - c.clamped.y) / 32;
    engine::Node& arm = *game.baby->handArray[1];
    EXPECT_NEAR(arm.getRotation(), a, 1e-3);
    EXPECT_NEAR(arm.getScaleY(), d / 2.6 + 0.6, 1e-5);
    const engine::Vec2 tip = game.baby->getPoint(game.worldLayer.get());
    b2Body* body = game.bulletsCR->currentBody;
    EXPECT_NEAR(body->GetPosition().x * 32, tip.x, 1e-3);
    EXPECT_NEAR(body->GetPosition().y * 32, tip.y, 1e-3);
    EXPECT_NEAR(body->GetAngle(), (90 - a) * kPi / 180, 1e-5);
    EXPECT_FLOAT_EQ(game.targetScale, 0.5f);
    EXPECT_FLOAT_EQ(game.targetY, 0);
  }
}

TEST(GameAiming, GrabAreaReachesTwentyPointsLeftAndDownOnly) {
  struct Case {
    float dx, dy;  // from the lower-left (negative) or upper-right (positive) edge
    bool grabs;
  };
  const Case cases[] = {{-19, -19, true}, {-21, 0, false}, {0, -21, false},
                        {1, 0, false},    {0, 1, false},   {-1, -1, true}};
  Level level;
  level.waitForThrower();
  for (const Case& c : cases) {
    const engine::Rect box = level.bottle()->getBoundingBox();
    const engine::Vec2 at(c.dx < 0 ? box.getMinX() + c.dx : box.getMaxX() + c.dx,
                          c.dy < 0 ? box.getMinY() + c.dy : box.getMaxY() + c.dy);
    playkit::touchDown(level.screenOf(at));
    EXPECT_EQ(level.game->isAiming, c.grabs) << c.dx << "," << c.dy;
    EXPECT_EQ(level.game->touchMode, c.grabs ? 1 : 2);
    level.game->isAiming = false;
    // Ending a swipe of no length leaves the view alone.
    playkit::touchUp(level.screenOf(at));
  }
  EXPECT_FLOAT_EQ(level.game->targetX, 400);
}

TEST(GameAiming, ShortPullThrowsNothingAndTheBottleCanBeGrabbedAgain) {
  Level level;
  level.waitForThrower();
  level.grab();
  b2Body* body = level.game->bulletsCR->currentBody;
  // Where the arm cannot put it: within 3 points of the release centre.
  level.bottle()->setPosition(182, 341);
  level.release({182, 341});
  EXPECT_FALSE(level.game->isFlying);
  EXPECT_FALSE(body->IsEnabled());
  EXPECT_NEAR(body->GetPosition().x * 32, 176, 1e-3);
  EXPECT_NEAR(body->GetPosition().y * 32, 312, 1e-3);
  EXPECT_FLOAT_EQ(body->GetAngle(), 0);
  level.stage.frames(2);
  level.throwToGround();
  EXPECT_TRUE(level.game->isFlying);
  EXPECT_TRUE(body->IsEnabled());
}

TEST(GameAiming, TenNewtonsPerPointForOneStep) {
  Level level;
  level.waitForThrower();
  playkit::EventLog log({"setSound"});
  level.grab();
  level.pullTo({130, 300});
  const engine::Vec2 held = level.bottle()->getPosition();
  level.release({130, 300});
  b2Body* body = level.game->bulletsCR->currentBody;
  ASSERT_TRUE(body->IsEnabled());
  EXPECT_EQ(log.count("setSound:20"), 1);
  EXPECT_EQ(level.game->bulletsCR->throwPoint, engine::Vec2(176, 312));
  level.stage.frames(1);
  const engine::Vec2 pull = engine::Vec2(180, 340) - held;
  const float m = body->GetMass();
  const b2Vec2 v = body->GetLinearVelocity();
  EXPECT_NEAR(v.x, 10 * pull.x / m * 0.016f, 1e-3);
  EXPECT_NEAR(v.y, 10 * pull.y / m * 0.016f - 8 * 0.016f, 1e-3);
  // Only once: the next step changes the velocity by gravity alone.
  level.stage.frames(1);
  EXPECT_NEAR(body->GetLinearVelocity().x, v.x, 1e-4);
  EXPECT_NEAR(body->GetLinearVelocity().y, v.y - 8 * 0.016f, 1e-4);
}

TEST(GameAiming, SwipeMovesTheViewOnlyBeyondTwentyPoints) {
  Level level;
  level.waitForThrower();
  struct Case {
    float dx, expectX;
  };
  for (const Case& c : {Case{-20, 400}, Case{-21, -400}, Case{20, -400}, Case{25, 400}}) {
    const float before = level.game->targetX;
    playkit::touchDown({500, 100});
    playkit::touchMove({500 + c.dx * 3, 100});
    EXPECT_FLOAT_EQ(level.game->targetX, before) << "only the swipe's end counts";
    playkit::touchUp({500 + c.dx, 100});
    EXPECT_FLOAT_EQ(level.game->targetX, c.expectX) << c.dx;
    EXPECT_EQ(level.game->scrollLayer->restX, static_cast<int>(c.expectX));
  }
}

}  // namespace
