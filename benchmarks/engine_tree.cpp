// One frame of the scheduler over a large tree: updates, timers, actions.
#include <benchmark/benchmark.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace {

struct Ticker : engine::Node {
  int ticks = 0;
  void update(float) override { ++ticks; }
};

void BM_FrameOverTree(benchmark::State& state) {
  auto& d = engine::Director::getInstance();
  d.resume();
  auto scene = engine::Scene::create();
  d.runWithScene(scene);
  const int count = static_cast<int>(state.range(0));
  int fired = 0;
  // Forty groups of fifty: a screen's worth of pieces, each with a timer, a
  // long glide and, for a third of them, a per-frame update.
  for (int g = 0; g < count / 50; ++g) {
    auto group = engine::Node::create();
    scene->addChild(group);
    for (int i = 0; i < 50; ++i) {
      auto n = engine::make<Ticker>();
      n->setPosition(static_cast<float>(i), static_cast<float>(g));
      n->schedule(
          "tick", [&fired] { ++fired; }, 0.1f * static_cast<float>(1 + i % 5));
      n->runAction(engine::MoveTo::create(1e6f, {800, 480}));
      if (i % 3 == 0) n->scheduleUpdate();
      group->addChild(n);
    }
  }
  d.frame();  // first frame settles the lists
  for (auto _ : state) d.frame();
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * count);
  d.runWithScene(engine::Scene::create());
}
BENCHMARK(BM_FrameOverTree)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
