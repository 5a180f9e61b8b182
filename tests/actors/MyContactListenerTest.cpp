/*
 * Checks how the contact listener turns a collision into events and into a set of hit bodies. Most
 * cases use a bench with one real contact, whose kinds and impulse are set by hand before
 * PostSolve is called directly. The last test lets the physics world call the listener during a
 * real fall. Kinds are the tags of the sprites, so a body needs its sprite and tag before a
 * contact is judged.
 */
#include <gtest/gtest.h>

#include "PlayKit.h"
#include "actors/MyContactListener.h"
#include "pieces/PieceFactory.h"

namespace {

// Two overlapping boxes in a real world give a real touching contact; the
// kinds are set on the sprites afterwards and the impulse is chosen per case.
class ContactBench {
 public:
  // Both boxes are 1 m wide and their centres 0.1 m apart, so they overlap from the start. The
  // contact list is filled by stepping the world, which is why the step comes before the contact
  // is read.
  ContactBench() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    for (int i = 0; i < 2; ++i) {
      def.position.Set(0.1f * static_cast<float>(i), 0);
      b2Body* body = PieceFactory::create(world, *playField, engine::Sprite::create(), def);
      b2PolygonShape box;
      box.SetAsBox(0.5f, 0.5f);
      body->CreateFixture(&box, 1.0f);
    }
    world.Step(0.016f, 8, 1);
    contact = world.GetContactList();
  }
  // The pieces go while the world member is still alive.
  ~ContactBench() { PieceFactory::destroyAll(world); }

  b2Body* bodyA() const { return contact->GetFixtureA()->GetBody(); }
  b2Body* bodyB() const { return contact->GetFixtureB()->GetBody(); }
  // The kinds a and b go to the contact's own sides A and B, which need not follow the order in
  // which the boxes were created.
  void post(MyContactListener& listener, int a, int b, float impulse) {
    PieceFactory::spriteOf(bodyA())->setTag(a);
    PieceFactory::spriteOf(bodyB())->setTag(b);
    b2ContactImpulse impulses{};
    impulses.count = 2;
    impulses.normalImpulses[0] = impulse / 2;
    impulses.normalImpulses[1] = impulse;  // the largest point counts
    listener.PostSolve(contact, &impulses);
  }

  b2World world{b2Vec2(0, 0)};
  engine::Ref<engine::Node> playField = engine::Node::create();
  b2Contact* contact = nullptr;
};

const std::initializer_list<const char*> kWatched = {
    "setSound", "addWoodScore", "readyShowHide", "removeBullet", "stopPao", "hitPao"};

// Events are written as name:payload in the order they were sent. The two flags tell whether the
// body of that side ends up in hitBodies.
struct Case {
  int a, b;
  float impulse;
  std::vector<std::string> events;
  bool queuesA, queuesB;
};

TEST(MyContactListener, KindPairsAndImpulses) {
  playkit::Stage stage;
  // Reporting and queuing are separate results: a bottle of kind 33 touching wood at impulse 0 is
  // reported but not queued. The pairs also appear in swapped order, since either side of a
  // contact may be the bottle. The threshold rows sit close to the limit: kind 2 is left out at
  // 1.8 and queued at 1.81, and kind 10 is left out at 1.2 and queued at 1.5.
  const std::vector<Case> cases = {
      // wood hit report, once per throw
      {30, 0, 0.5f, {"setSound:21", "addWoodScore:4"}, true, false},
      {0, 33, 0.0f, {"setSound:21", "addWoodScore:4"}, false, false},
      {34, 0, 0.5f, {}, true, false},  // the tool bottle is no chosen bottle
      {0, 0, 5.0f, {}, false, false},
      // ground board
      {31, -1, 0.5f, {"removeBullet:6"}, true, false},
      {-1, 34, 0.5f, {"removeBullet:6"}, false, true},
      {331, -1, 0.1f, {"removeBullet:7"}, true, false},
      {-1, 332, 0.1f, {"removeBullet:8"}, false, true},
      {100, -1, 2.0f, {"stopPao:11"}, true, true},
      {2, -1, 1.0f, {}, false, false},
      // doors: the first matching rule wins even when it sends nothing
      {32, 50, 0.3f, {"readyShowHide:2"}, true, true},
      {60, 30, 0.3f, {"readyShowHide:2"}, true, true},
      {-1, 50, 0.3f, {}, false, true},
      {50, -1, 0.3f, {}, true, false},
      // cannon and stones
      {30, 101, 0.3f, {"removeBullet:10"}, true, true},
      {101, 33, 0.3f, {"removeBullet:10"}, true, true},
      {100, 31, 0.3f, {"hitPao:9"}, true, true},
      {30, 100, 0.3f, {"hitPao:9"}, true, true},
      {101, 100, 0.3f, {}, true, true},
      // strength thresholds by kind
      {2, 0, 1.8f, {}, false, false},
      {2, 0, 1.81f, {}, true, false},
      {10, 0, 1.5f, {}, true, false},
      {10, 0, 1.2f, {}, false, false},
      {20, 1, 0.01f, {}, true, false},
      {1, 10, 1.3f, {}, false, true},
  };
  for (const Case& c : cases) {
    // A new bench and listener for each row, because the wood report is given once per throw and
    // the set of hit bodies grows. A shared listener would let one row change the next.
    ContactBench bench;
    ASSERT_NE(bench.contact, nullptr);
    ASSERT_TRUE(bench.contact->IsTouching());
    playkit::EventLog log(kWatched);
    MyContactListener listener;
    bench.post(listener, c.a, c.b, c.impulse);
    const std::string label =
        std::to_string(c.a) + " on " + std::to_string(c.b) + " at " + std::to_string(c.impulse);
    EXPECT_EQ(log.entries(), c.events) << label;
    EXPECT_EQ(listener.hitBodies.count(bench.bodyA()), c.queuesA ? 1u : 0u) << label;
    EXPECT_EQ(listener.hitBodies.count(bench.bodyB()), c.queuesB ? 1u : 0u) << label;
  }
}

TEST(MyContactListener, WoodReportComesOncePerThrowAndQueueHoldsEachBodyOnce) {
  playkit::Stage stage;
  ContactBench bench;
  playkit::EventLog log({"setSound", "addWoodScore"});
  MyContactListener listener;
  // Three equal hits give one report and one queued body. The wood side is of kind 0, which is not
  // queued even at 2.5.
  for (int i = 0; i < 3; ++i) bench.post(listener, 30, 0, 2.5f);
  EXPECT_EQ(log.count("addWoodScore:4"), 1);
  EXPECT_EQ(log.count("setSound:21"), 1);
  EXPECT_TRUE(listener.isHitWood);
  EXPECT_EQ(listener.hitBodies.size(), 1u);
  // The next bottle made ready re-arms the report only after a throw clears it.
  listener.isHitWood = false;
  bench.post(listener, 0, 31, 0.5f);
  EXPECT_EQ(log.count("addWoodScore:4"), 2);
}

TEST(MyContactListener, RealCollisionQueuesAFallingCowOnTheBoard) {
  playkit::Stage stage;
  b2World world(b2Vec2(0, -8));
  MyContactListener listener;
  // From here on the world calls the listener itself inside Step.
  world.SetContactListener(&listener);
  auto playField = engine::Node::create();
  auto board = engine::Sprite::create();
  board->setTag(-1);
  // A new definition describes a static body at the origin, which suits the ground. The same
  // definition is changed to a dynamic one for the cow further down.
  b2BodyDef def;
  b2Body* ground = PieceFactory::create(world, *playField, board, def);
  b2PolygonShape wide;
  wide.SetAsBox(20, 0.5f);
  ground->CreateFixture(&wide, 0);
  auto cowSprite = engine::Sprite::create();
  cowSprite->setTag(2);
  def.type = b2_dynamicBody;
  def.position.Set(0, 6);
  b2Body* cow = PieceFactory::create(world, *playField, cowSprite, def);
  b2PolygonShape box;
  box.SetAsBox(1, 1.5f);
  cow->CreateFixture(&box, 1.0f);
  playkit::EventLog log({"removeBullet", "stopPao"});
  // The cow's lower edge starts at 4.5 and the board's top is at 0.5. Falling 4 m at 8 m/s² takes
  // 1 s, about 63 steps, so 120 steps leave room and still end the loop if nothing is ever queued.
  for (int i = 0; i < 120 && listener.hitBodies.empty(); ++i) world.Step(0.016f, 8, 1);
  // A 6 kg cow dropped 4 m lands with an impulse far above 1.8.
  EXPECT_EQ(listener.hitBodies.count(cow), 1u);
  EXPECT_EQ(listener.hitBodies.count(ground), 1u);
  EXPECT_TRUE(log.entries().empty());
  // Destroying bodies that touch makes the world report the end of the contact, so the listener is
  // detached first.
  world.SetContactListener(nullptr);
  PieceFactory::destroyAll(world);
}

}  // namespace
