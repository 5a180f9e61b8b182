/*
 * Runs actions on nodes and checks the frame on which they move, finish, call back and leave the
 * node. The fixture cases advance the director in steps of 1/60 s, so a duration in seconds
 * becomes a frame count, while the clone case steps its actions by hand without the director. A
 * node has to be in the running scene before its actions advance. The closing case checks
 * reference counts instead of actions.
 */
#include <cmath>
#include <vector>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using engine::CallFunc;
using engine::Director;
using engine::EaseOut;
using engine::make;
using engine::MoveTo;
using engine::Node;
using engine::Ref;
using engine::Sequence;
using engine::Vec2;

namespace {

using coretest::CoreTest;

TEST_F(CoreTest, MoveToThenCallFuncLandsExactlyOnTheSixtiethFrame) {
  auto n = Node::create();
  n->setPosition(10, 20);
  scene->addChild(n);
  // Stays -1 if the call-back never runs, so a missing call cannot pass for a frame number.
  int calledAt = -1;
  int frame = 0;
  n->runAction(Sequence::create(MoveTo::create(1.0f, {70, 80}), CallFunc::create([&] {
                                  calledAt = frame;
                                  // Exact equality holds because the move has already set its end
                                  // point when the next step of the sequence runs.
                                  EXPECT_EQ(n->getPosition(), Vec2(70, 80));
                                })));
  // Half of the 60 frames moves the node half of (60, 60), from (10, 20) to (40, 50). The counter
  // lives outside the loop because the call-back reads it.
  for (frame = 1; frame <= 30; ++frame) Director::getInstance().frame();
  EXPECT_NEAR(n->getPositionX(), 40, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  // Continues from 31 and runs ten frames past the end, so a late or repeated call would leave a
  // number other than 60 in calledAt.
  for (; frame <= 70; ++frame) Director::getInstance().frame();
  EXPECT_EQ(calledAt, 60);
  EXPECT_EQ(n->getPosition(), Vec2(70, 80));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);  // finished actions are dropped
}

TEST_F(CoreTest, EaseOutFollowsRootOfProgress) {
  auto n = Node::create();
  scene->addChild(n);
  n->runAction(EaseOut::create(MoveTo::create(1.0f, {100, 0}), 2.0f));
  // The eased x is about 86.6 here, where a linear move would be at 75.
  frames(45);
  // After 45 of 60 frames: t = 0.75, eased sqrt(0.75).
  EXPECT_NEAR(n->getPositionX(), 100 * std::sqrt(0.75f), 1e-2);
  frames(15);
  EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

TEST_F(CoreTest, ZeroLengthActionsCompleteInTheFrameTheyStart) {
  auto n = Node::create();
  scene->addChild(n);
  int calls = 0;
  n->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), MoveTo::create(0, {5, 5}),
                                CallFunc::create([&] { ++calls; })));
  // One frame has to carry the sequence through all three steps, since none of them uses up any
  // time.
  frames(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(n->getPosition(), Vec2(5, 5));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  frames(2);
  EXPECT_EQ(calls, 2);  // a CallFunc fires once
}

TEST_F(CoreTest, ActionStartedByTimerStepsInSameFrameOneStartedByActionWaits) {
  auto n = Node::create();
  scene->addChild(n);
  std::vector<std::string> log;
  n->scheduleOnce(
      "go",
      [&] {
        // The timer adds this action before the frame steps its actions, so it still runs in that
        // frame. The inner one is added during the stepping and has to wait for the next.
        n->runAction(CallFunc::create([&] {
          log.push_back("from timer");
          n->runAction(CallFunc::create([&] { log.push_back("from action"); }));
        }));
      },
      0);
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"from timer"}));
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"from timer", "from action"}));
}

TEST_F(CoreTest, CallFuncMayRemoveAndReleaseItsNode) {
  struct Watched : Node {
    bool* gone = nullptr;
    ~Watched() override { *gone = true; }
  };
  bool gone = false;
  bool after = false;
  {
    // The scene holds the only lasting reference once this block ends. The call-back captures a
    // raw pointer because a Ref stored in the node's own action would keep the node alive.
    auto n = make<Watched>();
    n->gone = &gone;
    Node* raw = n.get();
    n->runAction(Sequence::create(CallFunc::create([raw, &gone] {
                                    raw->removeFromParent();
                                    // Removal drops the scene's reference, yet the node has to
                                    // outlive the action that is currently running on it.
                                    EXPECT_FALSE(gone);
                                    raw->setPosition(3, 3);  // still valid inside the call-back
                                  }),
                                  CallFunc::create([&after] { after = true; })));
    // A second action on the same node, stepped after the removal.
    n->runAction(MoveTo::create(1, {9, 9}));
    scene->addChild(n);
  }
  // The second frame gives any action that survived the removal a chance to show itself.
  frames(2);
  EXPECT_TRUE(gone);
  EXPECT_FALSE(after);  // clean-up stopped the rest of the sequence
}

TEST_F(CoreTest, StopAllActionsInsideCallbackStopsSiblingsToo) {
  auto n = Node::create();
  scene->addChild(n);
  int later = 0;
  // Added first and so stepped first: the sibling is stopped before it moves, which is why x is
  // still 0. Left running, it would finish at frame 3 (0.05 s), within the five frames run.
  n->runAction(CallFunc::create([&] { n->stopAllActions(); }));
  n->runAction(
      Sequence::create(MoveTo::create(0.05f, {30, 0}), CallFunc::create([&] { ++later; })));
  frames(5);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, StopActionRemovesOnlyThatOne) {
  auto n = Node::create();
  scene->addChild(n);
  // Holding a reference keeps the action alive after the node drops it, so its target can still be
  // read below.
  Ref<engine::Action> x = MoveTo::create(1, {60, 0});
  n->runAction(x);
  int fired = 0;
  n->runAction(Sequence::create(MoveTo::create(0.1f, {0, 0}), CallFunc::create([&] { ++fired; })));
  frames(1);
  n->stopAction(x.get());
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(x->getTarget(), nullptr);
  // Eleven frames in total exceed the six that 0.1 s needs, so the untouched sequence has
  // finished.
  frames(10);
  EXPECT_EQ(fired, 1);
}

TEST_F(CoreTest, ActionsWaitWhileNodeIsOffTheScene) {
  auto n = Node::create();
  n->runAction(MoveTo::create(0.5f, {30, 0}));
  // These ten frames must not count: the 15 that follow are half of the move's 30, giving x = 15,
  // whereas 25 frames would give 25.
  frames(10);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  scene->addChild(n);
  frames(15);
  EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
}

TEST(Actions, CloneRunsAfreshOnAnotherNode) {
  int calls = 0;
  auto seq = Sequence::create(MoveTo::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; }));
  auto copy = engine::dynamicRef<Sequence>(seq->clone());
  ASSERT_TRUE(copy);
  EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
  auto a = Node::create();
  auto b = Node::create();
  b->setPosition(20, 0);
  // Each action takes its start from its own target here, so the copy moves back from 20 to 10
  // while the original moves up from 0. Both call-backs share one counter, hence two calls.
  seq->startWithTarget(a.get());
  copy->startWithTarget(b.get());
  for (int i = 0; i < 30; ++i) {
    seq->step(1.0f / 60);
    copy->step(1.0f / 60);
  }
  EXPECT_TRUE(seq->isDone());
  EXPECT_TRUE(copy->isDone());
  EXPECT_EQ(a->getPosition(), Vec2(10, 0));
  EXPECT_EQ(b->getPosition(), Vec2(10, 0));
  EXPECT_EQ(calls, 2);
}

}  // namespace

namespace {

TEST_F(CoreTest, AnimateShowsEachFrameForItsDelayThenHoldsTheLast) {
  std::vector<Ref<engine::SpriteFrame>> frames3;
  for (int i = 0; i < 3; ++i)
    frames3.push_back(make<engine::SpriteFrame>(nullptr, engine::Rect(0, 0, 1, 1), false, Vec2(),
                                                engine::Size{10.0f * (i + 1), 10}));
  auto sprite = engine::Sprite::create();
  scene->addChild(sprite);
  sprite->runAction(engine::Animate::create(engine::Animation::create(frames3, 0.1f)));
  std::vector<int> shownAt;  // frame numbers at which the picture changed
  const engine::SpriteFrame* last = nullptr;
  for (int f = 1; f <= 30; ++f) {
    Director::getInstance().frame();
    // Compares frame pointers, so the frames need no texture to be told apart.
    if (sprite->getSpriteFrame().get() != last) {
      last = sprite->getSpriteFrame().get();
      shownAt.push_back(f);
    }
  }
  // Frame k shows once k * 0.1 s have passed: the same grid as timers.
  EXPECT_EQ(shownAt, (std::vector<int>{1, 6, 12}));
  EXPECT_EQ(last, frames3[2].get());
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

  // On a node that is not a sprite it runs its time and changes nothing.
  auto plain = Node::create();
  scene->addChild(plain);
  plain->runAction(engine::Animate::create(engine::Animation::create(frames3, 0.1f)));
  // Three frames of 0.1 s last 18 director frames, just enough for the action to finish.
  frames(18);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST(Refs, CreationReferenceIsAdoptedAndTemporariesInConstructorsAreHarmless) {
  struct SelfRef : Node {
    // The temporary raises and then drops the count while the object is still being built, so the
    // count must not start from zero.
    SelfRef() { Ref<Node> self(this); }  // would free a count-0 object
  };
  auto n = make<SelfRef>();
  EXPECT_EQ(n->referenceCount(), 1);
  Ref<Node> other = n;
  EXPECT_EQ(n->referenceCount(), 2);
  other.reset();
  EXPECT_EQ(n->referenceCount(), 1);
}

}  // namespace
