/*
 * Checks how position, anchor, rotation and scale combine into a node's transform, and how points
 * and boxes pass between node, parent and world space. The y axis points up and positive angles
 * turn clockwise. The nodes stand alone or in small trees without a running scene, since
 * conversions need just the parent chain. Expected values are worked out by hand and compared with
 * a tolerance, because rotation goes through floating-point arithmetic.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Node.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

void expectNear(Vec2 got, Vec2 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol) << "x";
  EXPECT_NEAR(got.y, want.y, tol) << "y";
}

// Comparing the minimum corner and the size fixes the whole rectangle.
void expectRectNear(Rect got, Rect want, float tol = 1e-3f) {
  EXPECT_NEAR(got.getMinX(), want.getMinX(), tol);
  EXPECT_NEAR(got.getMinY(), want.getMinY(), tol);
  EXPECT_NEAR(got.size.width, want.size.width, tol);
  EXPECT_NEAR(got.size.height, want.size.height, tol);
}

TEST(Transform, DefaultsAreIdentityLikeAtBottomLeft) {
  auto n = Node::create();
  EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(n->getTag(), -1);
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->getOpacity(), 255);
  // With no parent, the node's parent space is world space, so default settings leave the point
  // unchanged.
  expectNear(n->convertToWorldSpace({3, 4}), {3, 4});
}

TEST(Transform, PositiveRotationTurnsClockwise) {
  auto n = Node::create();
  n->setRotation(90);
  // +x in the node points down (-y) in the parent.
  expectNear(n->nodeToParentTransform().apply({1, 0}), {0, -1});
  // A quarter turn maps (x, y) to (y, -x), so up becomes right.
  expectNear(n->nodeToParentTransform().apply({0, 1}), {1, 0});
}

TEST(Transform, AnchorIsPivotAndSitsOnPosition) {
  auto n = Node::create();
  n->setContentSize({40, 20});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(100, 50);
  // The anchor is a fraction of the content size: half of 40 x 20 is the point (20, 10), and that
  // point lands on the position.
  expectNear(n->convertToWorldSpace({20, 10}), {100, 50});
  n->setScale(2);
  n->setRotation(180);
  // The anchor does not move; the bottom-left corner swings round it.
  expectNear(n->convertToWorldSpace({20, 10}), {100, 50});
  // The corner lies (-20, -10) from the anchor. Doubling gives (-40, -20), the half turn gives
  // (40, 20), and adding the position gives (140, 70).
  expectNear(n->convertToWorldSpace({0, 0}), {140, 70});
}

TEST(Transform, NonUniformScaleUnderRotatedParent) {
  auto parent = Node::create();
  parent->setPosition(10, 0);
  parent->setRotation(90);
  auto child = Node::create();
  // The two factors differ so that mixing up the axes would change the result.
  child->setScaleX(2);
  child->setScaleY(3);
  child->setPosition(5, 0);
  parent->addChild(child);
  // Scale applies in the child's axes before the parent's rotation: child
  // (1, 0) -> parent (7, 0) -> world (10, -7); child (0, 1) -> parent (5, 3)
  // -> world (13, -5).
  expectNear(child->convertToWorldSpace({1, 0}), {10, -7});
  expectNear(child->convertToWorldSpace({0, 1}), {13, -5});
}

TEST(Transform, ConversionsRoundTripThroughScaledRoot) {
  // As in the game: a root stretched non-uniformly over the window.
  auto root = Node::create();
  root->setScaleX(1.6f);
  root->setScaleY(0.75f);
  auto mid = Node::create();
  // The root's stretch applies to this position: 300 * 1.6 and 120 * 0.75 put the node's origin at
  // (480, 90) in the world.
  mid->setPosition(300, 120);
  mid->setRotation(-33);
  mid->setScale(0.5f);
  root->addChild(mid);
  auto leaf = Node::create();
  leaf->setContentSize({64, 32});
  leaf->setAnchorPoint({0.25f, 0.75f});
  leaf->setPosition(-40, 17);
  leaf->setRotation(71);
  // A negative factor mirrors the node, so the round trip also covers a transform that flips
  // orientation.
  leaf->setScaleX(-1.2f);
  mid->addChild(leaf);

  for (Vec2 p : {Vec2(0, 0), Vec2(64, 32), Vec2(-13.5f, 220), Vec2(1e3f, -7)}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // The tolerance is wider here because points as far out as 1000 go through three nested
    // transforms and back, and rounding error grows with the coordinates.
    expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p, 2e-2f);
  }
  // The root's own scale is part of world space.
  expectNear(mid->convertToWorldSpace({0, 0}), {480, 90});
  // The inverse divides the stretch out again: 160 / 1.6 and 75 / 0.75 are both 100.
  expectNear(root->convertToNodeSpace({160, 75}), {100, 100});
}

TEST(Transform, BoundingBoxIsAxisAlignedHullInParent) {
  struct Case {
    const char* name;
    float rotation, sx, sy;
    Vec2 anchor;
    Rect want;
  };
  // A 40 x 20 box placed at (100, 50).
  const Case cases[] = {
      {"plain", 0, 1, 1, {0, 0}, {100, 50, 40, 20}},
      {"centred", 0, 1, 1, {0.5f, 0.5f}, {80, 40, 40, 20}},
      {"scaled", 0, 2, 0.5f, {0.5f, 0.5f}, {60, 45, 80, 10}},
      {"flipped", 0, -1, 1, {0, 0}, {60, 50, 40, 20}},
      {"quarter turn", 90, 1, 1, {0.5f, 0.5f}, {90, 30, 20, 40}},
      {"eighth turn", 45, 1, 1, {0, 0}, {100, 50 - 28.2843f, 42.4264f, 42.4264f}},
  };
  // In the eighth turn the corners (40, 0), (0, 20) and (40, 20) move to about (28.3, -28.3),
  // (14.1, 14.1) and (42.4, -14.1) from the position. The hull is thus 42.4 wide and, from -28.3
  // to 14.1, also 42.4 high.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint(c.anchor);
    n->setPosition(100, 50);
    n->setRotation(c.rotation);
    // A factor of -1 sends the box left of its anchor, from x 60 to 100; the reported width must
    // still be positive.
    n->setScaleX(c.sx);
    n->setScaleY(c.sy);
    expectRectNear(n->getBoundingBox(), c.want);
  }
}

TEST(Transform, CachedTransformFollowsEveryProperty) {
  auto n = Node::create();
  n->setContentSize({10, 10});
  (void)n->nodeToParentTransform();
  // The transform has been read once already, so a setter that failed to refresh it would show the
  // old values. Each change below is followed by a read for the same reason.
  n->setPosition(5, 5);
  expectNear(n->convertToWorldSpace({0, 0}), {5, 5});
  n->setAnchorPoint({1, 1});
  expectNear(n->convertToWorldSpace({0, 0}), {-5, -5});
  n->setContentSize({20, 20});
  expectNear(n->convertToWorldSpace({0, 0}), {-15, -15});
  n->setScaleY(2);
  // The anchor is now the top-right corner, 20 units from the origin on both axes. Doubling y
  // makes that 40, and 5 - 40 is -35, while x stays at 5 - 20.
  expectNear(n->convertToWorldSpace({0, 0}), {-15, -35});
}

}  // namespace
