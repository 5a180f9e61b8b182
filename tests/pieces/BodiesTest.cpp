#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "PlayKit.h"
#include "pieces/Bodies.h"
#include "pieces/PieceFactory.h"

namespace {

// Remembers what it was told, as the bottle queue or the monster list would.
class Holder : public BodyHolder {
 public:
  void forget(b2Body* body) override { std::erase(held, body); }
  void forgetAll() override {
    held.clear();
    ++cleared;
  }
  std::vector<b2Body*> held;
  int cleared = 0;
};

// Calls `onContact` from inside the step, where the contact rules run.
class Inside : public b2ContactListener {
 public:
  void PostSolve(b2Contact* contact, const b2ContactImpulse*) override {
    if (onContact) onContact(contact);
  }
  std::function<void(b2Contact*)> onContact;
};

// Two overlapping boxes, so the first step reports a contact.
class BodiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetContactListener(&inside);
    owner.addHolder(&holder);
    for (int i = 0; i < 2; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(0.1f * static_cast<float>(i), 0);
      b2Body* body = owner.make(*playField, engine::Sprite::create(), def);
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f);
      body->CreateFixture(&box, 1.0f);
      holder.held.push_back(body);
    }
  }
  void TearDown() override { owner.removeAll(); }

  playkit::Stage stage;
  b2World world{b2Vec2(0, 0)};
  engine::Ref<engine::Node> playField = engine::Node::create();
  Inside inside;
  Holder holder;
  Bodies owner{world};
};

TEST_F(BodiesTest, MadeBodiesCarryTheirSpriteOnThePlayField) {
  ASSERT_EQ(world.GetBodyCount(), 2);
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    ASSERT_NE(PieceFactory::spriteOf(b), nullptr);
    EXPECT_EQ(PieceFactory::spriteOf(b)->getParent(), playField.get());
  }
}

TEST_F(BodiesTest, OutsideTheStepABodyGoesAtOnceAndEveryHolderForgetsIt) {
  b2Body* first = holder.held[0];
  owner.remove(first);
  EXPECT_EQ(world.GetBodyCount(), 1);
  EXPECT_EQ(playField->getChildrenCount(), 1u);
  EXPECT_EQ(holder.held.size(), 1u);
  EXPECT_FALSE(owner.hasLeaving());
  owner.remove(nullptr);
  EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(BodiesTest, InsideTheStepABodyIsForgottenAtOnceAndUnmadeByTheSweep) {
  std::vector<b2Body*> asked;
  inside.onContact = [&](b2Contact* contact) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    // Asked twice (every contact point, every step): it leaves once.
    owner.remove(a);
    owner.remove(a);
    if (asked.empty()) asked.push_back(a);
    EXPECT_TRUE(world.IsLocked());
  };
  world.Step(0.016f, 8, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(owner.isLeaving(asked[0]));
  EXPECT_EQ(std::count(holder.held.begin(), holder.held.end(), asked[0]), 0);
  // Still in the world with its picture until the sweep.
  EXPECT_EQ(world.GetBodyCount(), 2);
  EXPECT_EQ(playField->getChildrenCount(), 2u);
  owner.sweep();
  EXPECT_FALSE(owner.hasLeaving());
  EXPECT_EQ(world.GetBodyCount(), 1);
  EXPECT_EQ(playField->getChildrenCount(), 1u);
  EXPECT_NE(world.GetBodyList(), asked[0]);
}

TEST_F(BodiesTest, UnmakingInsideTheStepIsAnAssertion) {
  bool swept = false;
  inside.onContact = [&](b2Contact* contact) {
    if (swept) return;
    swept = true;
    owner.remove(contact->GetFixtureA()->GetBody());
    EXPECT_DEBUG_DEATH(owner.sweep(), "inside the world's step");
  };
  world.Step(0.016f, 8, 1);
  ASSERT_TRUE(swept);
  // Without assertions the sweep is refused, and the body waits for the next.
  EXPECT_TRUE(owner.hasLeaving());
  owner.sweep();
  EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(BodiesTest, RemoveAllEmptiesTheWorldAndEveryHolder) {
  owner.removeAll();
  EXPECT_EQ(world.GetBodyCount(), 0);
  EXPECT_EQ(playField->getChildrenCount(), 0u);
  EXPECT_TRUE(holder.held.empty());
  EXPECT_EQ(holder.cleared, 1);
}

}  // namespace
