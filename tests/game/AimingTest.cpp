#include <gtest/gtest.h>

#include <numbers>

#include "LevelKit.h"

namespace {

using playkit::Level;

constexpr double kPi = std::numbers::pi;

TEST(GameAiming, OpensOnTheStructureAndGlidesToTheThrower) {
  Level level;
  EXPECT_FLOAT_EQ(level.game->view.viewX, -400);
  EXPECT_FLOAT_EQ(level.game->view.viewY, -200);
  level.stage.seconds(1.4);
  EXPECT_FLOAT_EQ(level.game->view.targetX, -400);
  level.stage.seconds(0.2);
  EXPECT_FLOAT_EQ(level.game->view.targetX, 400);
  EXPECT_FALSE(level.game->isScheduled("back"));
  level.stage.seconds(2.0);
  EXPECT_NEAR(level.game->view.viewX, 400, 1);
  EXPECT_NEAR(level.game->scrollLayer->getPositionX(), level.game->view.viewX, 1e-3);
  // At scale 1 the view puts play-field (0, 200) at the screen's lower-left.
  const engine::Vec2 corner = level.screenOf({0, 200});
  EXPECT_NEAR(corner.x, 0, 1);
  EXPECT_NEAR(corner.y, 0, 1);
}

// The view glides to the thrower faster than a finger follows (80 points in
// its first frame). A press during the glide takes the bottle where it is
// drawn, where it was drawn a moment ago, or where it comes to rest, and the
// pull from there throws; a press off the bottle's way still swipes.
TEST(GameAiming, TheBottleCanBeTakenDuringTheOpeningGlide) {
  enum Where { Now, AMomentAgo, AtRest };
  // The bottle comes on screen 1.75 s after the level opens.
  for (double at : {1.85, 2.0, 2.3}) {
    for (Where where : {Now, AMomentAgo, AtRest}) {
      Level level;
      level.stage.seconds(at - 0.05);
      const engine::Vec2 before = level.bottleOnScreen();
      ASSERT_GT(before.x, 0) << at << " s";
      level.stage.frames(3);
      ASSERT_GT(std::abs(level.game->view.viewX - 400), 1) << at << " s: the glide is over";
      const engine::Vec2 now = level.bottleOnScreen();
      const engine::Vec2 rest = now + engine::Vec2(400 - level.game->view.viewX, 0);
      const engine::Vec2 down = where == Now ? now : where == AMomentAgo ? before : rest;
      playkit::touchDown(down);
      EXPECT_TRUE(level.game->input.isAiming) << at << " s, place " << where;
      for (int i = 1; i <= 4; ++i) {
        playkit::touchMove(down + engine::Vec2(-80, -40) * (i / 4.0f));
        level.stage.frames(1);
      }
      playkit::touchUp(down + engine::Vec2(-80, -40));
      EXPECT_TRUE(level.game->flight.isFlying) << at << " s, place " << where;
      EXPECT_FLOAT_EQ(level.game->view.targetX, 400) << "no swipe to the structure";
    }
  }
  // High above the thrower the same swipe moves the view back to the structure.
  Level level;
  level.stage.seconds(1.7);
  playkit::touchDown({300, 420});
  playkit::touchUp({220, 380});
  EXPECT_FALSE(level.game->input.isAiming);
  EXPECT_FLOAT_EQ(level.game->view.targetX, -400);
}

// The arm holds the bottle at its tip for the aim point it was given, as the
// aiming formulas say, whatever the pull.
void expectArmHoldsBottle(const GameCR& game) {
  const engine::Vec2 aim = game.bulletsCR->throwPoint;
  EXPECT_GE(aim.x, 130);
  EXPECT_LE(aim.x, 170);
  EXPECT_GE(aim.y, 300);
  EXPECT_LE(aim.y, 360);
  const double a = 90 - std::atan2(342 - aim.y, 186 - aim.x) * 180 / kPi;
  const double d = std::hypot(186 - aim.x, 342 - aim.y) / 32;
  engine::Node& arm = *game.baby->handArray[1];
  EXPECT_NEAR(arm.getRotation(), a, 1e-3);
  EXPECT_NEAR(arm.getScaleY(), d / 2.6 + 0.6, 1e-5);
  const engine::Vec2 tip = game.baby->getPoint(game.worldLayer.get());
  b2Body* body = game.bulletsCR->currentBody;
  EXPECT_NEAR(body->GetPosition().x * 32, tip.x, 1e-3);
  EXPECT_NEAR(body->GetPosition().y * 32, tip.y, 1e-3);
  EXPECT_NEAR(body->GetAngle(), (90 - a) * kPi / 180, 1e-5);
}

TEST(GameAiming, TheBottleGoesTheWayTheFingerPulls) {
  struct Case {
    engine::Vec2 pull;
    float held;  // the bottle's distance from the release centre
  };
  // Within the arm's reach the bottle sits exactly along the pull, 40 points
  // out for a 20-point pull and 100 for a 150-point one.
  const Case cases[] = {{{-60, -40}, 40 + 60 * (72.11f - 20) / 130},
                        {{-50, -50}, 40 + 60 * (70.71f - 20) / 130},
                        {{-100, -20}, 40 + 60 * (101.98f - 20) / 130},
                        {{-80, 20}, 40 + 60 * (82.46f - 20) / 130}};
  for (const Case& c : cases) {
    Level level;
    level.waitForThrower();
    level.drag(c.pull, false);
    GameCR& game = *level.game;
    ASSERT_TRUE(game.input.isAiming);
    expectArmHoldsBottle(game);
    const engine::Vec2 off = level.bottle()->getPosition() - GameCR::kReleaseCentre;
    EXPECT_NEAR(off.length(), c.held, 0.5) << c.pull.x << "," << c.pull.y;
    const float cross = off.x * c.pull.y - off.y * c.pull.x;
    EXPECT_NEAR(cross / off.length() / c.pull.length(), 0, 0.01) << "along the pull";
    EXPECT_GT(off.x * c.pull.x + off.y * c.pull.y, 0);
    EXPECT_FLOAT_EQ(game.view.targetScale, 0.5f);
    EXPECT_FLOAT_EQ(game.view.targetY, 0);
  }
  // Out of reach (straight down, or far), the aim stays in the box.
  for (engine::Vec2 pull : {engine::Vec2(0, -20), engine::Vec2(-400, -300), engine::Vec2(60, 0)}) {
    Level level;
    level.waitForThrower();
    level.drag(pull, false);
    expectArmHoldsBottle(*level.game);
  }
}

TEST(GameAiming, AStillFingerKeepsItsAimWhileTheViewZoomsOut) {
  Level level;
  level.waitForThrower();
  const engine::Vec2 down = level.drag({-70, -45}, false);
  GameCR& game = *level.game;
  const engine::Vec2 aim = game.bulletsCR->throwPoint;
  const engine::Vec2 held = level.bottle()->getPosition();
  const float scaleBefore = game.view.viewScale;
  // A finger on glass reports moves even when it holds still.
  for (int i = 0; i < 60; ++i) {
    playkit::touchMove(down + engine::Vec2(-70, -45));
    level.stage.frames(1);
  }
  ASSERT_LT(game.view.viewScale, scaleBefore - 0.3f) << "the view zoomed out under the finger";
  EXPECT_NEAR(game.bulletsCR->throwPoint.x, aim.x, 1e-3);
  EXPECT_NEAR(game.bulletsCR->throwPoint.y, aim.y, 1e-3);
  EXPECT_NEAR(level.bottle()->getPosition().x, held.x, 1e-3);
  EXPECT_NEAR(level.bottle()->getPosition().y, held.y, 1e-3);
}

TEST(GameAiming, ABottleGrabbedWhileItMovesIntoTheHandStaysOnTheArm) {
  Level level;
  level.waitForThrower();
  level.throwToGround();
  ASSERT_TRUE(level.waitForThrowEnd());
  // The next bottle is on its way into the hand (0.4 s): grab it and pull.
  level.stage.frames(6);
  level.drag({-70, -45}, false);
  ASSERT_TRUE(level.game->input.isAiming);
  level.stage.seconds(0.6);  // the move into the hand ends under the still finger
  const engine::Vec2 tip = level.game->baby->getPoint(level.game->worldLayer.get());
  b2Body* body = level.game->bulletsCR->currentBody;
  EXPECT_NEAR(body->GetPosition().x * 32, tip.x, 1e-3);
  EXPECT_NEAR(body->GetPosition().y * 32, tip.y, 1e-3);
}

TEST(GameAiming, LongerPullsThrowHarderAndFlatterPullsThrowFlatter) {
  auto launch = [](engine::Vec2 pull) {
    Level level;
    level.waitForThrower();
    level.drag(pull);
    b2Body* body = level.game->bulletsCR->currentBody;
    EXPECT_TRUE(level.game->flight.isFlying);
    level.stage.frames(1);
    return body->GetLinearVelocity();
  };
  // Along one direction, 35 degrees below level.
  const float c = std::cos(35 * kPi / 180), sn = std::sin(35 * kPi / 180);
  float last = 0;
  for (float length : {20.0f, 50.0f, 80.0f, 110.0f, 140.0f}) {
    const float speed = launch({-length * c, -length * sn}).Length();
    EXPECT_GT(speed, last + 1) << length;
    last = speed;
  }
  // At one length, from nearly level to steeply down: the throw rises more.
  float lastAngle = -90;
  for (float degrees : {5.0f, 25.0f, 45.0f, 60.0f}) {
    const float a = degrees * kPi / 180;
    const b2Vec2 v = launch({-90 * std::cos(a), -90 * std::sin(a)});
    const float angle = std::atan2(v.y, v.x) * 180 / kPi;
    EXPECT_GT(angle, lastAngle + 5) << degrees;
    lastAngle = angle;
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
    EXPECT_EQ(level.game->input.isAiming, c.grabs) << c.dx << "," << c.dy;
    EXPECT_EQ(level.game->input.touchMode, c.grabs ? 1 : 2);
    level.game->input.isAiming = false;
    // Ending a swipe of no length leaves the view alone.
    playkit::touchUp(level.screenOf(at));
  }
  EXPECT_FLOAT_EQ(level.game->view.targetX, 400);
}

TEST(GameAiming, ATapOrAFingerBroughtBackThrowsNothing) {
  Level level;
  level.waitForThrower();
  b2Body* body = level.game->bulletsCR->currentBody;
  const engine::Vec2 rest = level.bottle()->getPosition();
  auto expectInHand = [&] {
    EXPECT_FALSE(level.game->flight.isFlying);
    EXPECT_FALSE(level.game->input.isAiming);
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_NEAR(body->GetPosition().x * 32, rest.x, 1e-3);
    EXPECT_NEAR(body->GetPosition().y * 32, rest.y, 1e-3);
  };
  // A plain tap on the bottle.
  const engine::Vec2 down = level.bottleOnScreen();
  playkit::touchDown(down);
  playkit::touchUp(down + engine::Vec2(2, -2));
  expectInHand();
  // A pull taken back to within three points of where it began.
  level.stage.frames(2);
  level.drag({-80, -40}, false);
  playkit::touchMove(down + engine::Vec2(-1, 1));
  playkit::touchUp(down + engine::Vec2(-1, 1));
  expectInHand();
  EXPECT_FALSE(level.game->flight.hasThrown);
  // The bottle can be grabbed again and thrown.
  level.stage.frames(2);
  level.drag({-80, -40});
  EXPECT_TRUE(level.game->flight.isFlying);
  EXPECT_TRUE(body->IsEnabled());
}

// A finger the system takes mid-pull (a gesture, a notification) throws
// nothing: the bottle is back in the hand, all three still to throw, and it
// can be pulled again. A cancelled swipe moves no view.
TEST(GameAiming, ACancelledPullOrSwipeThrowsAndMovesNothing) {
  Level level;
  level.waitForThrower();
  b2Body* body = level.game->bulletsCR->currentBody;
  const engine::Vec2 rest = level.bottle()->getPosition();
  const engine::Vec2 down = level.drag({-90, -40}, false);
  ASSERT_TRUE(level.game->input.isPulling);
  engine::Director::getInstance().touchesCancelled({{1, down + engine::Vec2(-90, -40)}});
  level.stage.seconds(1.0);
  EXPECT_FALSE(level.game->flight.isFlying);
  EXPECT_FALSE(level.game->input.isAiming);
  EXPECT_FALSE(level.game->flight.hasThrown);
  EXPECT_FALSE(body->IsEnabled());
  EXPECT_EQ(level.game->bulletsCR->currentBody, body);
  EXPECT_EQ(level.game->bulletsCR->usedBottleNum, 0);
  EXPECT_NEAR(body->GetPosition().x * 32, rest.x, 1e-3);
  EXPECT_NEAR(body->GetPosition().y * 32, rest.y, 1e-3);

  const float viewBefore = level.game->view.targetX;
  playkit::touchDown({500, 100});
  playkit::touchMove({400, 100});
  engine::Director::getInstance().touchesCancelled({{1, {400, 100}}});
  EXPECT_FLOAT_EQ(level.game->view.targetX, viewBefore);

  level.drag({-80, -40});
  EXPECT_TRUE(level.game->flight.isFlying);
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
    const float before = level.game->view.targetX;
    playkit::touchDown({500, 100});
    playkit::touchMove({500 + c.dx * 3, 100});
    EXPECT_FLOAT_EQ(level.game->view.targetX, before) << "only the swipe's end counts";
    playkit::touchUp({500 + c.dx, 100});
    EXPECT_FLOAT_EQ(level.game->view.targetX, c.expectX) << c.dx;
    EXPECT_EQ(level.game->scrollLayer->restX, static_cast<int>(c.expectX));
  }
}

}  // namespace
