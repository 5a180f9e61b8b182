/*
 * Checks the director's frame loop: work posted from other threads, the virtual clock and the
 * change of scene. Tests compare counters before and after, because the director is one shared
 * instance that carries its totals from test to test.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "CoreFixture.h"
#include "engine/Node.h"

using engine::Director;

namespace {

using coretest::CoreTest;

TEST_F(CoreTest, PostToMainThreadFromWorkersRunsEachOnceOnTheFrameThread) {
  auto& d = Director::getInstance();
  const auto mainId = std::this_thread::get_id();
  constexpr int kThreads = 4;
  constexpr int kEach = 250;
  std::vector<int> seen(kThreads * kEach, 0);
  std::atomic<int> wrongThread{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Each task owns one slot, for example thread 2 with i = 5 marks slot 505. Plain ints
        // suffice because the tasks run on the thread that also reads them.
        d.postToMainThread([&, slot = t * kEach + i] {
          if (std::this_thread::get_id() != mainId) ++wrongThread;
          ++seen[static_cast<std::size_t>(slot)];
        });
      }
    });
  }
  // Frames run while the workers post.
  while (true) {
    frames(1);
    bool allDone = true;
    for (int s : seen) allDone = allDone && s > 0;
    if (allDone) break;
  }
  for (auto& w : workers) w.join();
  // Gives a task queued twice time to run again, which would raise its slot to 2.
  frames(2);
  EXPECT_EQ(wrongThread.load(), 0);
  for (int s : seen) ASSERT_EQ(s, 1);
}

TEST_F(CoreTest, PostedFromACompletionWaitsForTheNextFrame) {
  auto& d = Director::getInstance();
  std::vector<unsigned long long> at;
  d.postToMainThread([&] {
    at.push_back(d.getTotalFrames());
    // Posted while the queue is being worked through, so it must land exactly one frame later.
    d.postToMainThread([&] { at.push_back(d.getTotalFrames()); });
  });
  frames(3);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1], at[0] + 1);
}

TEST_F(CoreTest, VirtualClockAdvancesByTheInterval) {
  auto& d = Director::getInstance();
  d.setAnimationInterval(1.0 / 30);
  double t0 = d.getTotalTime();
  auto f0 = d.getTotalFrames();
  float seenDt = 0;
  struct Probe : engine::Node {
    float* dt = nullptr;
    void update(float v) override { *dt = v; }
  };
  auto p = engine::make<Probe>();
  // Has to be set before the first frame, as update writes through it.
  p->dt = &seenDt;
  scene->addChild(p);
  p->scheduleUpdate();
  frames(30);
  EXPECT_NEAR(d.getTotalTime() - t0, 1.0, 1e-9);
  EXPECT_EQ(d.getTotalFrames() - f0, 30u);
  EXPECT_FLOAT_EQ(seenDt, 1.0f / 30);
}

TEST_F(CoreTest, ReplacingTheSceneExitsAndCleansTheOldOne) {
  auto& d = Director::getInstance();
  auto n = engine::Node::create();
  scene->addChild(n);
  int fired = 0;
  n->schedule(
      "t", [&] { ++fired; }, 0);
  auto next = engine::Scene::create();
  d.runWithScene(next);
  EXPECT_EQ(d.getRunningScene(), next.get());
  EXPECT_FALSE(scene->isRunning());
  EXPECT_FALSE(n->isRunning());
  EXPECT_FALSE(n->isScheduled("t"));
  EXPECT_TRUE(next->isRunning());
  // A timer with interval 0 would fire on the very next frame if the scene change had left it
  // scheduled.
  frames(2);
  EXPECT_EQ(fired, 0);
}

}  // namespace
