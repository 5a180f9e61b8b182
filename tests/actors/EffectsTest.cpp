/*
 * Checks two short effects that take themselves out of the scene: a burst and a cow that floats
 * upwards. Each test looks shortly before and shortly after the expected end, so an effect that
 * leaves too early fails as well as one that stays.
 */
#include <gtest/gtest.h>

#include "PlayKit.h"
#include "actors/Bao.h"
#include "actors/ReleaseCow.h"

namespace {

// Still there at 0.45 s and gone at 0.55 s. The burst point is the position of the child, not of
// the effect node.
TEST(Bao, BurstsWhereAskedAndIsGoneAfterHalfASecond) {
  playkit::Stage stage;
  auto field = engine::Node::create();
  stage.scene().addChild(field);
  auto burst = engine::make<Bao>();
  burst->initBao({500, 300});
  field->addChild(burst);
  ASSERT_EQ(burst->getChildrenCount(), 1u);
  EXPECT_EQ(burst->getChildren().front()->getPosition(), engine::Vec2(500, 300));
  stage.seconds(0.45);
  EXPECT_EQ(field->getChildrenCount(), 1u);
  stage.seconds(0.1);
  EXPECT_EQ(field->getChildrenCount(), 0u);
}

// Half of the 30 points are covered after 0.5 s, hence y 415. The cow is still present at 0.95 s
// and gone at 1.05 s.
TEST(ReleaseCow, FloatsUpThirtyPointsInOneSecondThenLeaves) {
  playkit::Stage stage;
  auto field = engine::Node::create();
  stage.scene().addChild(field);
  auto cow = engine::make<ReleaseCow>();
  cow->initCow({1200, 400}, {1200, 430});
  field->addChild(cow);
  EXPECT_EQ(cow->cowSprite->getImageName(), "cow_win.png");
  stage.seconds(0.5);
  EXPECT_NEAR(cow->getPositionY(), 415, 1.0);
  stage.seconds(0.45);
  EXPECT_EQ(field->getChildrenCount(), 1u);
  stage.seconds(0.1);
  EXPECT_EQ(field->getChildrenCount(), 0u);
}

}  // namespace
