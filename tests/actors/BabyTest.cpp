/*
 * Checks the thrower's arm: which of its seven hand pictures is visible, where the hands picture
 * goes with it, how a throw steps through them, and where the arm tip lies. The tests build a Baby
 * on a fresh stage and read its public members. The throw test also puts it into the scene, since
 * it depends on frames passing.
 */
#include <gtest/gtest.h>

#include "PlayKit.h"
#include "actors/Baby.h"

namespace {

// Returns the indices of the visible hands in rising order. Comparing with a list of one proves
// both that this hand shows and that the others are hidden.
std::vector<int> visibleHands(const Baby& baby) {
  std::vector<int> shown;
  for (int k = 0; k < static_cast<int>(baby.handArray.size()); ++k)
    if (baby.handArray[k]->isVisible()) shown.push_back(k);
  return shown;
}

TEST(Baby, StartsWithTheArmAndTheHandsPictureBesideIt) {
  playkit::Stage stage;
  auto baby = engine::make<Baby>();
  ASSERT_EQ(baby->handArray.size(), 7u);
  EXPECT_EQ(visibleHands(*baby), std::vector<int>{1});
  EXPECT_EQ(baby->handsSprite->getPosition(), engine::Vec2(20, 10));
  EXPECT_EQ(baby->handArray[1]->getPosition(), engine::Vec2(-55, -5));
  EXPECT_EQ(baby->handRotation, 0);
}

TEST(Baby, EachHandMovesTheHandsPictureExceptHandZero) {
  playkit::Stage stage;
  auto baby = engine::make<Baby>();
  const std::vector<std::pair<int, engine::Vec2>> table = {
      {1, {20, 10}}, {2, {15, 10}}, {3, {10, 8}}, {4, {5, 6}}, {5, {0, 6}}, {6, {-5, 6}}};
  for (const auto& [hand, where] : table) {
    baby->setHand(hand);
    EXPECT_EQ(visibleHands(*baby), std::vector<int>{hand});
    EXPECT_EQ(baby->handsSprite->getPosition(), where) << "hand " << hand;
  }
  // The loop ended with hand 6 at (-5, 6), so finding that position again shows that hand 0 did
  // not move the picture.
  baby->setHand(0);
  EXPECT_EQ(visibleHands(*baby), std::vector<int>{0});
  EXPECT_EQ(baby->handsSprite->getPosition(), engine::Vec2(-5, 6)) << "hand 0 leaves it";
}

TEST(Baby, ThrowShowsHandsTwoToSixOncePerTickAndStops) {
  playkit::Stage stage;
  auto baby = engine::make<Baby>();
  stage.scene().addChild(baby);
  baby->throwOut();
  std::vector<int> seen;
  // Eight frames for five hands: the three spare ones show that the picture stays at hand 6 after
  // the schedule has ended.
  for (int i = 0; i < 8; ++i) {
    stage.frames(1);
    seen.push_back(visibleHands(*baby).front());
  }
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(seen.back(), 6);
  EXPECT_EQ(baby->handIndex, 7);
  EXPECT_FALSE(baby->isScheduled("changeHand"));
  EXPECT_EQ(baby->handsSprite->getPosition(), engine::Vec2(-5, 6));
  // first() brings back hand 1, turned by 30 degrees and shortened to 0.7 in height alone.
  baby->first();
  EXPECT_EQ(visibleHands(*baby), std::vector<int>{1});
  EXPECT_FLOAT_EQ(baby->handArray[1]->getRotation(), 30);
  EXPECT_FLOAT_EQ(baby->handArray[1]->getScaleY(), 0.7f);
  EXPECT_FLOAT_EQ(baby->handArray[1]->getScaleX(), 1.0f);
}

// The arm hangs from (260 - 55, 350 - 5) = (205, 345) and is 85 long, so at rest its tip is at
// (205, 260). Turned by 90 degrees it reaches (120, 345), and stretched to twice its length (205,
// 175).
TEST(Baby, ArmTipFollowsTurnAndStretch) {
  playkit::Stage stage;
  auto layer = engine::Node::create();
  layer->setPosition(37, -11);  // the result must not depend on where the layer sits
  auto baby = engine::make<Baby>();
  baby->setPosition(260, 350);
  layer->addChild(baby);

  engine::Vec2 tip = baby->getPoint(layer.get());
  EXPECT_NEAR(tip.x, 260 - 55, 1e-3);
  EXPECT_NEAR(tip.y, 350 - 90, 1e-3);

  // Clockwise turn of 90 degrees swings the hanging arm to the left.
  baby->setHandRotation(90);
  tip = baby->getPoint(layer.get());
  EXPECT_NEAR(tip.x, 205 - 85, 1e-3);
  EXPECT_NEAR(tip.y, 345, 1e-3);

  baby->setHandRotation(0);
  baby->setHandScale(2);
  tip = baby->getPoint(layer.get());
  EXPECT_NEAR(tip.x, 205, 1e-3);
  EXPECT_NEAR(tip.y, 345 - 170, 1e-3);

  // The rotation was set back to 0 above, so two updates together add 4 degrees.
  baby->updateHand();
  baby->updateHand();
  EXPECT_FLOAT_EQ(baby->handArray[1]->getRotation(), 4);
}

}  // namespace
