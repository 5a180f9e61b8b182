// The aiming geometry on plain values, without a screen: the same numbers
// the game screen turns into an arm pose and a throw.

#include <gtest/gtest.h>

#include "actors/Baby.h"
#include "game/Aiming.h"

namespace {

using engine::Vec2;

// Where the thrower's shoulder stands in a level, near enough; the geometry
// holds for any shoulder above the release centre.
constexpr Vec2 kShoulder{150, 400};

bool inBox(Vec2 p) {
  return p.x >= aiming::kClampMinX && p.x <= aiming::kClampMaxX && p.y >= aiming::kClampMinY &&
         p.y <= aiming::kClampMaxY;
}

TEST(AimingMath, ThePoseTurnsTowardTheAimAndStretchesWithItsDistance) {
  struct Case {
    Vec2 aim;
    float degrees, stretch;
  };
  // 32 points a metre: 2.6 m of distance add one arm length.
  const Case cases[] = {
      {aiming::kAimCentre, 90, 0.6f},
      {aiming::kAimCentre - Vec2(0, 83.2f), 0, 1.6f},
      {aiming::kAimCentre - Vec2(41.6f, 0), 90, 1.1f},
      {aiming::kAimCentre + Vec2(0, 41.6f), 180, 1.1f},
  };
  for (const Case& c : cases) {
    const aiming::ArmPose pose = aiming::armPoseFor(c.aim);
    EXPECT_NEAR(pose.degrees, c.degrees, 1e-4) << c.aim.x << "," << c.aim.y;
    EXPECT_NEAR(pose.stretch, c.stretch, 1e-5) << c.aim.x << "," << c.aim.y;
    const Vec2 tip = aiming::tipForAim(c.aim, kShoulder);
    EXPECT_NEAR(tip.distance(kShoulder), Baby::kArmLength * c.stretch, 1e-3);
  }
}

TEST(AimingMath, EveryPullAimsInsideTheBox) {
  const Vec2 pulls[] = {{0, 0},     {-1, 0},    {-60, -40}, {-400, -300},
                        {500, 500}, {0, -1e6f}, {1e-6f, 0}, {-150, 0}};
  for (Vec2 pull : pulls) {
    const Vec2 aim = aiming::aimForPull(pull, kShoulder);
    EXPECT_TRUE(inBox(aim)) << pull.x << "," << pull.y << " aims at " << aim.x << "," << aim.y;
  }
  // No pull at all aims at the aim centre, brought into the box.
  EXPECT_FLOAT_EQ(aiming::aimForPull({0, 0}, kShoulder).x, aiming::kClampMaxX);
  EXPECT_FLOAT_EQ(aiming::aimForPull({0, 0}, kShoulder).y, aiming::kAimCentre.y);
}

// Tools search the aim box and ask for the pull that reaches each aim: within
// the arm's reach that pull must aim exactly there again.
TEST(AimingMath, APullFoundForAnAimAimsThere) {
  int reached = 0;
  for (float x = aiming::kClampMinX; x <= aiming::kClampMaxX; x += 2.5f) {
    for (float y = aiming::kClampMinY; y <= aiming::kClampMaxY; y += 2.5f) {
      const Vec2 pull = aiming::pullForAim({x, y}, kShoulder);
      const float length = pull.length();
      if (length < aiming::kPullStart || length > aiming::kPullFull) continue;
      ++reached;
      const Vec2 back = aiming::aimForPull(pull, kShoulder);
      EXPECT_NEAR(back.x, x, 0.02) << x << "," << y;
      EXPECT_NEAR(back.y, y, 0.02) << x << "," << y;
    }
  }
  // From this shoulder about a fifth of the box lies within the reach.
  EXPECT_GT(reached, 60);
}

}  // namespace
