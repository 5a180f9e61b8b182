/*
 * Tests the bottle queue of BulletsCR: building it, attaching a bottle to the hand, slipping in
 * the tool bottle and drawing the trail. Each test makes its own Queue and calls createBullets
 * before the step it checks. Bodies are measured in physics units and sprites in points, 32 to a
 * unit, so body positions are multiplied by 32 before comparing.
 */
#include <gtest/gtest.h>

#include "PlayKit.h"
#include "actors/BulletsCR.h"
#include "pieces/PieceFactory.h"

namespace {

// The surroundings a BulletsCR needs: a running stage with the chosen bottles, a physics world,
// and the play field and queue as nodes in the scene.
struct Queue {
  explicit Queue(std::vector<int> bottles) : stage(1, 1, std::move(bottles)) {
    stage.scene().addChild(playField);
    stage.scene().addChild(bullets);
  }
  ~Queue() {
    // The destructor body runs before the members go, so the bodies are destroyed while their
    // world still exists.
    PieceFactory::destroyAll(world);
    bullets->removeFromParent(true);
  }
  engine::Vec2 spriteAt(int i) const {
    return PieceFactory::spriteOf(bullets->bulletArray[i])->getPosition();
  }
  b2Vec2 bodyAt(int i) const { return bullets->bulletArray[i]->GetPosition(); }
  int kindAt(int i) const { return PieceFactory::kindOf(bullets->bulletArray[i]); }

  // Declared first, so it is built before the world and the nodes and destroyed after them.
  playkit::Stage stage;
  b2World world{b2Vec2(0, -8)};
  engine::Ref<engine::Node> playField = engine::Node::create();
  engine::Ref<BulletsCR> bullets = engine::make<BulletsCR>();
};

TEST(BulletsCR, BuildsTheChosenBottlesInactiveInARow) {
  Queue q({1, 3, 4});
  q.bullets->createBullets(&q.world, q.playField.get(), 3);
  ASSERT_EQ(q.bullets->bulletArray.size(), 3u);
  EXPECT_EQ(q.bullets->maxNum, 3);
  EXPECT_EQ(q.bullets->currentBullet, 0);
  // The piece kind is the bottle number plus 29: bottles 1, 3 and 4 give 30, 32 and 33.
  const int kinds[] = {30, 32, 33};
  const char* pictures[] = {"bottle.png", "bottle3.png", "bottle4.png"};
  // The first bottle stands furthest right and the others follow 40 points apart.
  const float xs[] = {160, 120, 80};
  for (int i = 0; i < 3; ++i) {
    b2Body* body = q.bullets->bulletArray[i];
    EXPECT_EQ(q.kindAt(i), kinds[i]);
    EXPECT_EQ(PieceFactory::spriteOf(body)->getImageName(), pictures[i]);
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_TRUE(body->IsBullet());
    EXPECT_FLOAT_EQ(body->GetPosition().x * 32, xs[i]);
    EXPECT_FLOAT_EQ(body->GetPosition().y * 32, 275);
    EXPECT_FLOAT_EQ(PieceFactory::spriteOf(body)->getScale(), 0.7f);
    const b2Fixture* f = body->GetFixtureList();
    ASSERT_EQ(f->GetType(), b2Shape::e_circle);
    // 0.265625 * 32 is a radius of 8.5 points.
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.265625f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 2.5f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.99f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.2f);
  }
}

TEST(BulletsCR, PictureSetWithPrefixStandsHigher) {
  Queue q({1, 1, 1});
  State::setNameFront("p_");
  q.bullets->createBullets(&q.world, q.playField.get(), 3);
  // 64 points above the 275 of the plain picture set.
  EXPECT_FLOAT_EQ(q.bodyAt(0).y * 32, 339);
  // State is shared between tests, so the prefix is taken back. EXPECT rather than ASSERT above
  // lets this line run even after a mismatch.
  State::setNameFront("");
}

TEST(BulletsCR, NoBottlesWhenAskedForNone) {
  Queue q({1, 1, 1});
  q.bullets->createBullets(&q.world, q.playField.get(), 0);
  EXPECT_EQ(q.bullets->maxNum, 0);
  EXPECT_TRUE(q.bullets->bulletArray.empty());
  EXPECT_EQ(q.world.GetBodyCount(), 0);
}

TEST(BulletsCR, AttachMovesTheFirstToTheHandAndClosesUpTheQueue) {
  Queue q({1, 2, 3});
  q.bullets->createBullets(&q.world, q.playField.get(), 3);
  q.bullets->attachBullet();
  EXPECT_EQ(q.bullets->currentBullet, 1);
  EXPECT_EQ(q.bullets->currentBody, q.bullets->bulletArray[0]);
  EXPECT_FLOAT_EQ(PieceFactory::spriteOf(q.bullets->currentBody)->getScale(), 1.0f);
  // The waiting bottles move up 20 points, from 120 and 80, with no time passed; sprite and body
  // must agree.
  for (auto [i, x] : {std::pair{1, 140.0f}, std::pair{2, 100.0f}}) {
    EXPECT_FLOAT_EQ(q.spriteAt(i).x, x);
    EXPECT_FLOAT_EQ(q.bodyAt(i).x * 32, x);
  }
  // Half-way through the 0.4 s move the body has not been placed yet.
  q.stage.seconds(0.2);
  EXPECT_FLOAT_EQ(q.bodyAt(0).x * 32, 160);
  // Together 0.45 s, just past the end of the move. Only then does the body follow its sprite to
  // the hand, turned by a quarter of pi, which is 45 degrees.
  q.stage.seconds(0.25);
  EXPECT_EQ(q.spriteAt(0), engine::Vec2(176, 312));
  EXPECT_NEAR(q.bodyAt(0).x * 32, 176, 1e-3);
  EXPECT_NEAR(q.bodyAt(0).y * 32, 312, 1e-3);
  EXPECT_NEAR(q.bullets->currentBody->GetAngle(), 0.7853982f, 1e-6);
}

TEST(BulletsCR, ToolBottleIsAttachedNext) {
  Queue q({1, 1, 1});
  // Set before the tool bottle is made: mission 2 is what leads to "tool2.png" below.
  State::setLevel(2, State::nowCrossNum);
  q.bullets->createBullets(&q.world, q.playField.get(), 3);
  q.bullets->attachBullet();
  q.bullets->addToolBullet(&q.world, q.playField.get());
  ASSERT_EQ(q.bullets->bulletArray.size(), 4u);
  EXPECT_EQ(q.bullets->maxNum, 4);
  // Index 1 is currentBullet after one attach, so the tool bottle comes before the bottles still
  // waiting.
  EXPECT_EQ(q.kindAt(1), 34);
  EXPECT_EQ(PieceFactory::spriteOf(q.bullets->bulletArray[1])->getImageName(), "tool2.png");
  EXPECT_FLOAT_EQ(q.bullets->bulletArray[1]->GetFixtureList()->GetDensity(), 2.0f);
  EXPECT_FALSE(q.bullets->bulletArray[1]->IsEnabled());
  EXPECT_FLOAT_EQ(q.bodyAt(1).x * 32, 160);
  // The waiting bottles make room by going back 35 points, from 140 and 100.
  for (auto [i, x] : {std::pair{2, 105.0f}, std::pair{3, 65.0f}}) {
    EXPECT_FLOAT_EQ(q.spriteAt(i).x, x);
    EXPECT_NEAR(q.bodyAt(i).x * 32, x, 1e-3);
  }
}

TEST(BulletsCR, TrailDotsByBottleKind) {
  struct Case {
    int bottle;
    bool special;
    int minDots, maxDots;  // over 0.5 s
  };
  // Plain bottles leave nothing; others a dot every 0.07 s; the steered
  // bottle's dense trail one per frame.
  const Case cases[] = {{1, false, 0, 0}, {2, false, 6, 8}, {1, true, 29, 31}};
  for (const Case& c : cases) {
    Queue q({c.bottle, 1, 1});
    q.bullets->createBullets(&q.world, q.playField.get(), 3);
    q.bullets->attachBullet();
    q.bullets->startShowLine();
    if (c.special) q.bullets->showSpecialLine();
    q.stage.seconds(0.5);
    // Counting children works because the trail dots are the only ones: the plain case expects 0
    // although three bottles exist.
    const int dots = static_cast<int>(q.bullets->getChildrenCount());
    EXPECT_GE(dots, c.minDots) << "bottle " << c.bottle;
    EXPECT_LE(dots, c.maxDots) << "bottle " << c.bottle;
    for (const auto& dot : q.bullets->getChildren()) EXPECT_EQ(dot->getTag(), 10);
    q.bullets->stopShowLine();
    q.stage.seconds(0.2);
    // Stopping ends new dots but keeps the old ones, so the count must not change over the extra
    // 0.2 s.
    EXPECT_EQ(static_cast<int>(q.bullets->getChildrenCount()), dots) << "stopped, dots stay";
    q.bullets->startShowLine();
    EXPECT_EQ(q.bullets->getChildrenCount(), 0u) << "a new throw clears the old trail";
  }
}

}  // namespace
