/*
 * Builds levels into a real Box2D world and checks the bodies and sprites that come out. Each
 * body's user data points to its sprite, and the sprite is a child of playField, so the tests go
 * from body to sprite to read tag, visibility and opacity. The level to build is taken from the
 * global State. Positions follow one rule: subtract (280, 100) from the level point, then divide
 * by 32 to get metres.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestKit.h"
#include "engine/Texture.h"
#include "level/GameState.h"
#include "level/TargetCR.h"
#include "pieces/Bodies.h"
#include "progress/State.h"

namespace {

// The user data is an integer holding the sprite's address. It does not own the sprite, so the
// result is valid only while the sprite is alive.
engine::Sprite* spriteOf(b2Body* body) {
  return reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer);
}

class TargetCRTest : public ::testing::Test {
 protected:
  // Outlines must be in place before an entry refers to one. Repeating the call for each test is
  // harmless because it does not append again.
  void SetUp() override { GameState::initVertices(); }
  void TearDown() override {
    // A test that stops before making a target leaves this null.
    if (target) target->clear();
    playField->removeAllChildren(true);
    State::setLevel(1, 1);
  }

  // Builds mission m, level l the way the game screen does.
  void build(int m, int l) {
    // Neither initCache nor initTarget is given a level, so State must be set before them.
    State::setLevel(m, l);
    // The frame cache is a singleton; frames left by an earlier build would otherwise still be
    // found here.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    target = engine::make<TargetCR>();
    target->initCache();
    target->initTarget(world.get(), playField.get());
  }

  std::vector<b2Body*> bodies() const {
    std::vector<b2Body*> out;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) out.push_back(b);
    // After reversing, the index of a body is the index of its entry, so front() is the ground
    // board and back() the last entry.
    std::reverse(out.begin(), out.end());  // Box2D lists the newest first
    return out;
  }

  // Members are destroyed in reverse order, so the app outlives the world, the sprites and the
  // target.
  testkit::HeadlessApp app;
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0.0f, -8.0f));
  engine::Ref<engine::Sprite> playField = engine::Sprite::create();
  engine::Ref<TargetCR> target;
};

TEST_F(TargetCRTest, FirstLevelBuildsOneBodyPerEntryEachCarryingItsSprite) {
  build(1, 1);
  const auto all = bodies();
  ASSERT_EQ(all.size(), 35u);
  EXPECT_EQ(target->maxDestoryNum, 2);
  EXPECT_TRUE(target->baffleArray.empty());
  EXPECT_FALSE(target->hasPao);
  EXPECT_EQ(playField->getChildrenCount(), 35u);
  int cows = 0;
  for (b2Body* b : all) {
    engine::Sprite* s = spriteOf(b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), playField.get());
    ASSERT_NE(b->GetFixtureList(), nullptr) << s->getImageName();
    // Adds 1 for each sprite with tag 2, the cows, whose number must equal maxDestoryNum.
    cows += s->getTag() == 2;
  }
  EXPECT_EQ(cows, 2);
  // The last entry is the treasure at level (1680, 440).
  EXPECT_EQ(spriteOf(all.back())->getTag(), 10);
  // 1680 - 280 = 1400 and 440 - 100 = 340, in points.
  EXPECT_FLOAT_EQ(all.back()->GetPosition().x, 1400.0f / 32.0f);
  EXPECT_FLOAT_EQ(all.back()->GetPosition().y, 340.0f / 32.0f);
}

TEST_F(TargetCRTest, GroundBoardIsAnInvisibleStaticBoxShiftedRight) {
  build(1, 1);
  b2Body* ground = bodies().front();
  engine::Sprite* s = spriteOf(ground);
  EXPECT_EQ(s->getTag(), -1);
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(ground->GetType(), b2_staticBody);
  // The board gets 70 points more than the usual shift: 1193 - 280 = 913, then + 70.
  EXPECT_FLOAT_EQ(ground->GetPosition().x, (913.0f + 70.0f) / 32.0f);
  EXPECT_FLOAT_EQ(ground->GetPosition().y, 219.0f / 32.0f);
  const auto* box = static_cast<const b2PolygonShape*>(ground->GetFixtureList()->GetShape());
  // Corner 2 of a Box2D box is the upper right one, so it holds half the size: 1800 / 2 = 900 and
  // 42 / 2 = 21.
  ASSERT_EQ(box->m_count, 4);
  // The box follows the picture: 1800 x 42 points.
  EXPECT_FLOAT_EQ(box->m_vertices[2].x, 900.0f / 32.0f);
  EXPECT_FLOAT_EQ(box->m_vertices[2].y, 21.0f / 32.0f);
  EXPECT_FLOAT_EQ(ground->GetFixtureList()->GetDensity(), 1.0f);
  EXPECT_FLOAT_EQ(ground->GetFixtureList()->GetFriction(), 0.2f);
}

TEST_F(TargetCRTest, MonstersAreInactiveAndListedInTableOrder) {
  build(1, 3);
  EXPECT_EQ(target->maxDestoryNum, 2);
  ASSERT_EQ(target->baffleArray.size(), 4u);
  std::vector<b2Body*> monsters;
  for (b2Body* b : bodies())
    if (spriteOf(b)->getTag() == 20) monsters.push_back(b);
  ASSERT_EQ(monsters.size(), 4u);
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    // The list holds the same body pointers as the world, so it must be emptied whenever those
    // bodies are destroyed.
    EXPECT_EQ(target->baffleArray[i], monsters[i]);
    EXPECT_FALSE(monsters[i]->IsEnabled());
    EXPECT_EQ(monsters[i]->GetType(), b2_staticBody);
  }
  // Table order, which the design keeps left to right.
  for (std::size_t i = 1; i < monsters.size(); ++i)
    EXPECT_LT(monsters[i - 1]->GetPosition().x, monsters[i]->GetPosition().x);
}

TEST_F(TargetCRTest, ClearBaffleRemovesMonsterSpritesAndBodiesAndToleratesAnEmptyList) {
  build(1, 3);
  Bodies owner(*world);
  owner.addHolder(target.get());
  const int bodiesBefore = world->GetBodyCount();
  const std::size_t childrenBefore = playField->getChildrenCount();
  target->clearBaffle(owner);
  EXPECT_TRUE(target->baffleArray.empty());
  EXPECT_EQ(world->GetBodyCount(), bodiesBefore - 4);
  EXPECT_EQ(playField->getChildrenCount(), childrenBefore - 4);
  for (b2Body* b : bodies()) EXPECT_NE(spriteOf(b)->getTag(), 20);
  // The second call finds an empty list and must leave the world as it is.
  target->clearBaffle(owner);
  EXPECT_EQ(world->GetBodyCount(), bodiesBefore - 4);
}

TEST_F(TargetCRTest, CannonLevelBuildsThePaoOnAnEmptySpriteWithOutline30) {
  build(1, 13);
  ASSERT_TRUE(target->hasPao);
  ASSERT_TRUE(target->pao);
  EXPECT_EQ(target->pao->getParent(), playField.get());
  b2Body* cannon = nullptr;
  for (b2Body* b : bodies())
    if (spriteOf(b)->getTag() == 100) cannon = b;
  ASSERT_NE(cannon, nullptr);
  EXPECT_EQ(cannon->GetType(), b2_dynamicBody);
  // The body's own sprite has no picture; it only ties the body to the field, and pao is a
  // separate child of playField.
  EXPECT_FALSE(spriteOf(cannon)->getSpriteFrame());
  const auto* shape = static_cast<const b2PolygonShape*>(cannon->GetFixtureList()->GetShape());
  ASSERT_EQ(shape->m_count, 4);
  // Box2D starts the hull at another corner; the corners themselves match.
  for (const b2Vec2& corner : GameState::verticesArray[29]) {
    bool found = false;
    for (int i = 0; i < shape->m_count; ++i)
      found = found || (shape->m_vertices[i] - corner).Length() < 1e-5f;
    EXPECT_TRUE(found) << corner.x << ", " << corner.y;
  }

  // Fetched before removal, so the check that it was hidden does not have to go through the body.
  engine::Sprite* bodySprite = spriteOf(cannon);
  target->removePao();
  EXPECT_TRUE(target->isPaoRemoved);
  EXPECT_FALSE(bodySprite->isVisible());
  EXPECT_EQ(target->pao->getParent(), nullptr);
}

struct DoorCase {
  int level;
  int tag;
  int opacity;
};

TEST_F(TargetCRTest, DoorPieceIsTranslucentOnlyInBonusLevels) {
  build(1, 4);  // loads the level-4 sheet, which holds the door frame
  const std::string_view text = GameState::crosst_4;
  // Finds the door by its flags and kind: not a circle, not static, kind 50. The frame name is
  // then cut from the start of that entry to its first comma.
  const auto door = text.rfind(",0,0,50,");
  ASSERT_NE(door, std::string_view::npos);
  const auto start = text.rfind('?', door) + 1;
  const std::string frame(text.substr(start, text.find(',', start) - start));
  const DoorCase cases[] = {{4, 50, 80}, {7, 50, 80}, {10, 50, 80},
                            {5, 0, 255}, {1, 0, 255}, {13, 0, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Only the level number changes. The sheet loaded by build(1, 4) stays in the cache, so the
    // same door frame is found in each case.
    State::setLevel(State::nowMissionNum, c.level);
    const std::size_t before = playField->getChildrenCount();
    // Kind 50 is passed every time; outside levels 4, 7 and 10 the piece must come out with tag 0
    // and full opacity instead.
    target->createTarget(world.get(), playField.get(), frame, {1164, 403}, 0, false, false, 50,
                         nullptr, 0);
    ASSERT_EQ(playField->getChildrenCount(), before + 1);
    const auto* s = static_cast<engine::Sprite*>(playField->getChildren().back().get());
    EXPECT_TRUE(s->getSpriteFrame());
    EXPECT_EQ(s->getTag(), c.tag);
    EXPECT_EQ(s->getOpacity(), c.opacity);
  }
}

TEST_F(TargetCRTest, EntryFieldsBecomeBodyPlacementAngleAndShape) {
  State::setLevel(1, 1);
  target = engine::make<TargetCR>();
  target->createFromEntry(world.get(), playField.get(), "cow2.png,1555-502,0,0,2,-45,5");
  b2Body* cow = world->GetBodyList();
  // The angle is -45 degrees in the entry and the same turn in radians on the body, with its sign
  // kept.
  EXPECT_NEAR(cow->GetAngle(), -0.785398f, 1e-6);
  EXPECT_FLOAT_EQ(cow->GetPosition().x, 1275.0f / 32.0f);
  EXPECT_FLOAT_EQ(cow->GetPosition().y, 402.0f / 32.0f);
  EXPECT_EQ(cow->GetType(), b2_dynamicBody);
  // Outline numbers start at 1, so 5 is verticesArray[4], which has six corners.
  EXPECT_EQ(static_cast<const b2PolygonShape*>(cow->GetFixtureList()->GetShape())->m_count, 6);
  EXPECT_EQ(target->maxDestoryNum, 1);
}

TEST_F(TargetCRTest, UnknownOutlineNumberBuildsThePictureBox) {
  target = engine::make<TargetCR>();
  // There are thirty outlines: 31 is the first number past the end and 99 is far beyond it.
  for (const char* entry :
       {"part1_health2.png,1500-400,0,0,10,0,31", "part1_health2.png,1500-400,0,0,10,0,99"}) {
    SCOPED_TRACE(entry);
    target->createFromEntry(world.get(), playField.get(), entry);
    const auto* box =
        static_cast<const b2PolygonShape*>(world->GetBodyList()->GetFixtureList()->GetShape());
    ASSERT_EQ(box->m_count, 4);
    // The box comes from the picture, 40 points wide and high, so its corner is at 20.
    EXPECT_FLOAT_EQ(box->m_vertices[2].x, 20.0f / 32.0f);
    EXPECT_FLOAT_EQ(box->m_vertices[2].y, 20.0f / 32.0f);
  }
}

TEST_F(TargetCRTest, MissingPictureKeepsItsSpriteAndABodyWithoutAShape) {
  target = engine::make<TargetCR>();
  target->createFromEntry(world.get(), playField.get(), "no_such_picture.png,1500-400,0,0,10,0,0");
  b2Body* body = world->GetBodyList();
  ASSERT_NE(body, nullptr);
  // With outline 0 the shape would come from the picture's size; without a picture there is none,
  // so the body gets no fixture. Code that walks bodies must allow for a null fixture list.
  EXPECT_EQ(body->GetFixtureList(), nullptr);
  EXPECT_EQ(spriteOf(body)->getTag(), 10);
  EXPECT_EQ(spriteOf(body)->getParent(), playField.get());
}

TEST_F(TargetCRTest, RestartOnTheSameObjectRebuildsCountsAndMonsterList) {
  build(1, 3);
  for (b2Body* b = world->GetBodyList(); b;) {
    // The next body is fetched first because DestroyBody frees the one it is given.
    b2Body* next = b->GetNext();
    world->DestroyBody(b);
    b = next;
  }
  playField->removeAllChildren(true);
  // The bodies are already gone, so the list now holds dangling pointers; clear must empty it
  // without using them.
  target->clear();
  EXPECT_TRUE(target->baffleArray.empty());
  // Built again without initCache, as the frames are still loaded. The count must start over: 2,
  // not 4.
  target->initTarget(world.get(), playField.get());
  EXPECT_EQ(target->maxDestoryNum, 2);
  EXPECT_EQ(target->baffleArray.size(), 4u);
  EXPECT_EQ(world->GetBodyCount(), GameState::crosst_3_num);
}

}  // namespace
