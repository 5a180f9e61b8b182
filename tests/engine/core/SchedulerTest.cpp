/*
 * Runs a node's timers, updates and actions through whole director frames and checks on which
 * frame the callbacks run. Time is counted in frames of 1/60 s, so an interval of 0.1 s means 6
 * frames. The director is a singleton whose frame count keeps rising, so tests that read it
 * compare with a value taken earlier. Callbacks capture test locals by reference, and several of
 * them remove, replace or add timers while the frame that called them is still in progress.
 */
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Node.h"

using engine::Director;
using engine::make;
using engine::Node;
using engine::Ref;

namespace {

using coretest::CoreTest;

// Frame numbers (1-based, counted from when the timer was set) at which a
// timer fired within the first `span` frames.
std::vector<int> fireFrames(Node& n, bool once, float interval, int span) {
  std::vector<int> got;
  int frame = 0;
  // The callback shares the loop counter below by reference, so it records the number of the frame
  // being run.
  auto fn = [&] { got.push_back(frame); };
  if (once)
    n.scheduleOnce("t", fn, interval);
  else
    n.schedule("t", fn, interval);
  for (frame = 1; frame <= span; ++frame) Director::getInstance().frame();
  // The callback refers to locals of this function, so the timer must be gone before returning. A
  // one-shot that has fired has already dropped its key, and removing a missing key does nothing.
  n.unschedule("t");
  return got;
}

TEST_F(CoreTest, TimerTimingTable) {
  struct Case {
    const char* name;
    bool once;
    float interval;
    int span;
    std::vector<int> want;
  };
  // An interval shorter than a frame does not catch up: 0.01 s passes more than once in 1/60 s,
  // yet there is one firing per frame. The 0.3 s row needs a gap of exactly 18 frames five times
  // running.
  const Case cases[] = {
      {"0.1 s once", true, 0.1f, 30, {6}},
      {"0 s once: next frame", true, 0, 5, {1}},
      {"2.0 s repeat", false, 2.0f, 361, {120, 240, 360}},
      {"0.3 s repeat keeps step", false, 0.3f, 90, {18, 36, 54, 72, 90}},
      {"0.01 s at most once per frame", false, 0.01f, 4, {1, 2, 3, 4}},
      {"0 s every frame", false, 0, 3, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = Node::create();
    scene->addChild(n);
    EXPECT_EQ(fireFrames(*n, c.once, c.interval, c.span), c.want);
  }
}

TEST_F(CoreTest, ShortRepeatingTimerStaysOnTheFrameGridForMinutes) {
  auto n = Node::create();
  scene->addChild(n);
  int fired = 0;
  n->schedule(
      "t", [&] { ++fired; }, 0.1f);
  // 6000 frames at 6 per firing give 1000. Rounding error that made every firing one frame late
  // would stretch the gap to 7 frames and leave 857.
  frames(6 * 1000);  // 100 s of play
  EXPECT_EQ(fired, 1000);
}

TEST_F(CoreTest, RescheduleKeepsElapsedAndReplacesCallback) {
  auto n = Node::create();
  scene->addChild(n);
  std::string who;
  n->schedule(
      "t", [&] { who += "old "; }, 0.5f);
  frames(12);  // 0.2 s elapsed
  n->schedule(
      "t", [&] { who += "new "; }, 0.25f);
  EXPECT_EQ(framesUntil([&] { return !who.empty(); }), 3);  // 0.25 s reached after 3 more
  EXPECT_EQ(who, "new ");
  // "new " has 4 characters, so a longer string means a second firing. That one takes the full new
  // interval, 0.25 s or 15 frames, because the carried-over time was used up by the first.
  EXPECT_EQ(framesUntil([&] { return who.size() > 4; }), 15);
}

// The timer replaces its own callback and interval while it is being called. It fires on frame 1,
// and the 2-frame interval then counts from that firing, giving frames 3 and 5.
TEST_F(CoreTest, RescheduleFromInsideOwnCallback) {
  auto n = Node::create();
  scene->addChild(n);
  std::vector<int> when;
  n->schedule(
      "t",
      [&] {
        when.push_back(static_cast<int>(Director::getInstance().getTotalFrames()));
        // From now on every 2 frames; this frame's firing stands.
        n->schedule(
            "t",
            [&] { when.push_back(static_cast<int>(Director::getInstance().getTotalFrames())); },
            2.0f / 60);
      },
      1.0f / 60);
  auto start = static_cast<int>(Director::getInstance().getTotalFrames());
  frames(5);
  // Turn running totals into frame numbers relative to the start of the test.
  for (int& w : when) w -= start;
  EXPECT_EQ(when, (std::vector<int>{1, 3, 5}));
}

TEST_F(CoreTest, UnscheduleInsideOwnCallbackStopsIt) {
  auto n = Node::create();
  scene->addChild(n);
  int fired = 0;
  n->schedule(
      "t",
      [&] {
        ++fired;
        n->unschedule("t");
      },
      0);
  // With an interval of 0 the timer would fire on all 5 frames if it survived its first call.
  frames(5);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(CoreTest, OnceTimerMayRearmItselfUnderSameKey) {
  auto n = Node::create();
  scene->addChild(n);
  int fired = 0;
  // The function captures itself by reference, so it has to outlive the timer. The third call
  // raises the count to 3 and does not rearm. Finishing a one-shot must not delete the new timer
  // that its callback stored under the same key.
  std::function<void()> again = [&] {
    if (++fired < 3) n->scheduleOnce("t", again, 0.05f);
  };
  n->scheduleOnce("t", again, 0.05f);
  // Three firings 3 frames apart land on frames 3, 6 and 9; the 2 extra frames give the last one
  // time to clear its key.
  frames(3 * 3 + 2);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(CoreTest, NodeRemovedAndReleasedInsideOwnTimerStaysValid) {
  // The tree holds the only reference; the timer removes the node.
  struct Counter : Node {
    int* fired = nullptr;
    // Flipping the sign records destruction in the same counter: 1 means fired but still alive, -1
    // means fired once and then destroyed.
    ~Counter() override { *fired = -*fired; }
  };
  int fired = 0;
  {
    auto n = make<Counter>();
    n->fired = &fired;
    // A plain pointer adds no reference; a Ref captured by the node's own timer would keep the
    // node alive.
    Node* raw = n.get();
    n->schedule(
        "t",
        [raw] {
          raw->removeFromParent();
          // Still alive: touch its state after the tree let go.
          raw->setPosition(1, 1);
          ++*static_cast<Counter*>(raw)->fired;
        },
        0);
    scene->addChild(n);
  }
  frames(3);
  EXPECT_EQ(fired, -1);  // fired once, then destroyed after the call-back
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Timers run in the order they were scheduled, so node 0 fires first and destroys nodes 1 and 2
// while their timers are still due in the same frame. Those must be skipped. Slot 3 of the
// counters belongs to the timer of the node added meanwhile, not to node 3.
TEST_F(CoreTest, CallbacksMayRemoveOtherNodesScheduledLaterInTheFrame) {
  std::vector<Ref<Node>> nodes;
  std::vector<int> fired(4, 0);
  for (int i = 0; i < 4; ++i) {
    nodes.push_back(Node::create());
    scene->addChild(nodes.back());
  }
  // Node 0 removes 1 and 2 (releasing them) and adds a new node with a timer.
  nodes[0]->schedule(
      "t",
      [&] {
        ++fired[0];
        nodes[1]->removeFromParent();
        nodes[2]->removeFromParent();
        nodes[1].reset();
        nodes[2].reset();
        auto late = Node::create();
        late->schedule(
            "t", [&] { ++fired[3]; }, 0);
        scene->addChild(late);
      },
      0);
  for (int i = 1; i < 3; ++i)
    nodes[i]->schedule(
        "t", [&fired, i] { ++fired[i]; }, 0);
  frames(1);
  EXPECT_EQ(fired, (std::vector<int>{1, 0, 0, 0}));  // new timer waits for the next frame
  // A second call of node 0's callback would go through the references it has already emptied, so
  // it is stopped before the next frame.
  nodes[0]->unscheduleAllCallbacks();
  frames(1);
  EXPECT_EQ(fired, (std::vector<int>{1, 0, 0, 1}));
}

// The phases have a fixed order, whatever the order of registration: the action is added first but
// runs after both timers. Within a phase the order of the schedule calls counts, so b's timer
// precedes a's although a's update precedes b's.
TEST_F(CoreTest, FrameOrderIsUpdatesThenTimersThenActions) {
  std::vector<std::string> order;
  struct Updater : Node {
    std::vector<std::string>* order = nullptr;
    std::string name;
    void update(float dt) override {
      EXPECT_FLOAT_EQ(dt, 1.0f / 60);
      order->push_back(name);
    }
  };
  auto a = make<Updater>();
  auto b = make<Updater>();
  a->order = b->order = &order;
  a->name = "update a";
  b->name = "update b";
  scene->addChild(b);
  scene->addChild(a);
  // Scheduling order, not tree order.
  a->runAction(engine::CallFunc::create([&] { order.push_back("action a"); }));
  b->schedule(
      "t", [&] { order.push_back("timer b"); }, 0);
  a->schedule(
      "t", [&] { order.push_back("timer a"); }, 0);
  a->scheduleUpdate();
  b->scheduleUpdate();
  Director::getInstance().postToMainThread([&] { order.push_back("posted"); });
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"update a", "update b", "timer b", "timer a",
                                             "action a", "posted"}));
}

TEST_F(CoreTest, UpdateAddedDuringFrameStartsNextFrame) {
  struct Updater : Node {
    int calls = 0;
    void update(float) override { ++calls; }
  };
  auto u = make<Updater>();
  scene->addChild(u);
  auto starter = Node::create();
  scene->addChild(starter);
  starter->scheduleOnce(
      "go", [&] { u->scheduleUpdate(); }, 0);
  // The one-shot fires in the timer phase, after this frame's updates have run, so the new update
  // has to wait for the next frame.
  frames(1);
  EXPECT_EQ(u->calls, 0);
  frames(2);
  EXPECT_EQ(u->calls, 2);
  u->unscheduleUpdate();
  frames(1);
  EXPECT_EQ(u->calls, 2);
}

TEST_F(CoreTest, PauseHoldsUpdatesTimersActionsAndPostsButClockRuns) {
  struct Updater : Node {
    int calls = 0;
    void update(float) override { ++calls; }
  };
  auto& d = Director::getInstance();
  auto u = make<Updater>();
  scene->addChild(u);
  u->scheduleUpdate();
  int fired = 0;
  bool posted = false;
  u->schedule(
      "t", [&] { ++fired; }, 0.05f);  // 3 frames
  // 60 units in 0.1 s is 10 per frame: x is 20 after 2 frames, stays there through the pause and
  // reaches 30 one frame after resuming.
  u->runAction(engine::MoveTo::create(0.1f, {60, 0}));
  frames(2);

  d.pause();
  d.postToMainThread([&] { posted = true; });
  auto framesBefore = d.getTotalFrames();
  frames(30);
  EXPECT_TRUE(d.isPaused());
  EXPECT_EQ(d.getTotalFrames(), framesBefore + 30);
  EXPECT_EQ(u->calls, 2);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(posted);
  EXPECT_NEAR(u->getPositionX(), 20, 1e-3);

  d.resume();
  frames(1);
  EXPECT_EQ(u->calls, 3);
  EXPECT_EQ(fired, 1);  // it had 2 of its 3 frames before the pause
  EXPECT_TRUE(posted);
  EXPECT_NEAR(u->getPositionX(), 30, 1e-3);
}

TEST_F(CoreTest, UnscheduleAllCallbacksAlsoStopsUpdate) {
  auto n = Node::create();
  scene->addChild(n);
  n->schedule(
      "a", [] {}, 1);
  n->scheduleOnce(
      "b", [] {}, 1);
  n->scheduleUpdate();
  EXPECT_TRUE(n->isScheduled("a"));
  EXPECT_TRUE(n->isScheduled("b"));
  // The one call clears repeating timers, one-shots and the per-frame update alike. No frame is
  // run, so the keys can't have gone by firing.
  n->unscheduleAllCallbacks();
  EXPECT_FALSE(n->isScheduled("a"));
  EXPECT_FALSE(n->isScheduled("b"));
  EXPECT_FALSE(n->isUpdateScheduled());
  n->unschedule("missing");  // no such key: nothing happens
}

}  // namespace
