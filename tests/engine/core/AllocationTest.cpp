// Its own executable: counts every operator new of the process while armed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FrameStats.h"
#include "engine/Scene.h"

namespace {
// Both have constant initialisation, so they are ready even for allocations made before main runs.
std::atomic<bool> armed{false};
std::atomic<long> allocations{0};
}  // namespace

// Array new ends up here too, because its default version calls this one. A zero size asks malloc
// for one byte, as malloc(0) may return null and would look like a failure.
void* operator new(std::size_t n) {
  if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// The sized form has to be replaced as well, so that memory from malloc goes back through free.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

struct Dragged : engine::Layer {
  float sum = 0;
  Dragged() { setTouchEnabled(true); }
  void ccTouchesMoved(const std::vector<engine::Touch*>& t) override {
    sum += t[0]->getLocation().x;
  }
  void update(float dt) override { sum += dt; }
};

TEST(SteadyState, FramesAndDragsAllocateNothing) {
  auto& d = engine::Director::getInstance();
  auto scene = engine::Scene::create();
  d.runWithScene(scene);
  auto layer = engine::make<Dragged>();
  scene->addChild(layer);
  layer->scheduleUpdate();
  int fired = 0;
  // Timer intervals cycle through 0, 0.05, 0.1 and 0.15 s, and the 100 s moves outlast the run, so
  // no action ends while counting.
  for (int i = 0; i < 200; ++i) {
    auto n = engine::Node::create();
    n->schedule(
        "t", [&fired] { ++fired; }, 0.05f * static_cast<float>(i % 4));
    n->runAction(engine::MoveTo::create(100, {static_cast<float>(i), 0}));
    layer->addChild(n);
  }
  // The finger goes down before counting: a new finger may grow the
  // dispatcher's pools once; dragging it must not.
  std::vector<std::pair<int, engine::Vec2>> point{{1, {0, 0}}};
  d.touchesBegan(point);
  for (int i = 0; i < 5; ++i) d.frame();

  // Only the loop is counted. It reuses one point vector, and the checks wait until counting is
  // off because they may allocate themselves.
  armed = true;
  for (int i = 0; i < 120; ++i) {
    point[0].second.x = static_cast<float>(i);
    d.touchesMoved(point);
    d.frame();
  }
  armed = false;
  EXPECT_EQ(allocations.load(), 0);
  // Shows the timers really ran: the 50 with interval 0 alone pass this many within a few frames.
  EXPECT_GT(fired, 120);
  EXPECT_GT(layer->sum, 0);
  d.touchesEnded(point);
}

// --stats over an hour-long (or a headless, millions of frames) run: the
// figures take the same memory after a million frames as after one.
TEST(SteadyState, FrameStatsKeepAMillionFramesWithoutGrowing) {
  engine::FrameStats stats;
  allocations = 0;
  armed = true;
  for (int i = 0; i < 1'000'000; ++i) stats.addFrame(1e-3 * (1 + i % 7), i % 3 == 0, 1e-4);
  armed = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(stats.frames(), 1'000'000u);
  EXPECT_NEAR(stats.percentile(50), 4e-3, 1e-6);
  EXPECT_NEAR(stats.max(), 7e-3, 1e-6);
}

}  // namespace
