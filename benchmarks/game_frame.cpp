// Cost of one game frame (physics step, sprite sync and the frame logic,
// without drawing) in the level with the most pieces, next to one bare
// b2World::Step of the same world; and the same frame drawn by the headless
// (software) renderer, zoomed out over the whole field, at two window sizes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "game/GameCR.h"
#include "game/GameTuning.h"
#include "level/GameState.h"
#include "progress/State.h"
#include "shell/Identity.h"

namespace {

struct Heaviest {
  int mission = 1, level = 1, entries = 0;
};

Heaviest heaviestLevel() {
  Heaviest best;
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 13; ++l)
      if (GameState::crosstNumFor(m, l) > best.entries)
        best = {m, l, GameState::crosstNumFor(m, l)};
  return best;
}

// One headless application and game screen for the whole run.
class Bench {
 public:
  explicit Bench(bool sleeping, int width = 800, int height = 480) {
    engine::AppConfig config = gameIdentity();
    config.headless = true;
    config.width = width;
    config.height = height;
    const char* assets = std::getenv("DUNVEL_ASSETS");
    config.assetDir = assets ? assets : "assets";
    app = std::make_unique<engine::Application>(config);
    engine::SettingsStore::setShared(
        std::make_unique<engine::SettingsStore>("/tmp/dunvel-bench-settings.db"));
    State::resetForRun();
    State::setDesignArea(800, 480);
    level = heaviestLevel();
    State::setLevel(level.mission, level.level);
    State::chooseBottles({1, 1, 1});
    GameState::initVertices();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    // The design area stretched over the window, as the game's root does.
    auto root = engine::Node::create();
    root->setScaleX(static_cast<float>(width) / 800);
    root->setScaleY(static_cast<float>(height) / 480);
    scene->addChild(root);
    game = engine::make<GameCR>();
    root->addChild(game);
    game->world->SetAllowSleeping(sleeping);
    for (int i = 0; i < 60; ++i) app->frame();  // let the structure settle first
  }
  ~Bench() {
    game->clear();
    scene->removeAllChildren(true);
  }

  std::unique_ptr<engine::Application> app;
  engine::Ref<engine::Scene> scene;
  engine::Ref<GameCR> game;
  Heaviest level;
};

void label(benchmark::State& state, const Bench& bench) {
  state.SetLabel("mission " + std::to_string(bench.level.mission) + " level " +
                 std::to_string(bench.level.level) + ", " + std::to_string(bench.level.entries) +
                 " entries, " + std::to_string(bench.game->world->GetBodyCount()) + " bodies");
}

void GameFrame(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  for (auto _ : state) bench.game->update(1.0f / 60);
  label(state, bench);
}

void RawStep(benchmark::State& state) {
  Bench bench(state.range(0) != 0);
  for (auto _ : state) bench.game->world->Step(0.016f, 8, 1);
  label(state, bench);
}

// The view zoomed out to half, as while a bottle flies over the field. Each
// frame is marked changed, as it is while anything moves. The level's opening
// glide back to full size ends first, and the view has reached half before
// the timing starts and is checked to stay there.
void DrawZoomedOut(benchmark::State& state) {
  auto& director = engine::Director::getInstance();
  const double start = director.getTotalTime();
  Bench bench(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  while (director.getTotalTime() - start < 2 * static_cast<double>(tuning::kOpeningGlide))
    bench.app->frame();
  bench.game->view.targetScale = 0.5f;
  for (int i = 0; i < 600 && std::abs(bench.game->view.viewScale - 0.5f) > 1e-3f; ++i)
    bench.app->frame();
  for (auto _ : state) {
    director.markSceneChanged();
    bench.app->frame();
  }
  if (std::abs(bench.game->view.viewScale - 0.5f) > 1e-3f || bench.game->view.targetScale != 0.5f) {
    state.SkipWithError(
        ("the view is at " + std::to_string(bench.game->view.viewScale) + ", not zoomed out to 0.5")
            .c_str());
  }
  label(state, bench);
  state.counters["view scale"] = bench.game->view.viewScale;
}

// Argument: 1 = bodies may sleep (a level at rest), 0 = every body awake.
BENCHMARK(GameFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawZoomedOut)->Args({800, 480})->Args({1600, 960})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
