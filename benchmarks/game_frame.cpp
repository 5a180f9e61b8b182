// Cost of one game frame (physics step, sprite sync and the frame logic,
// without drawing) in the level with the most pieces, next to one bare
// b2World::Step of the same world.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "game/GameCR.h"
#include "level/GameState.h"
#include "progress/State.h"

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
  explicit Bench(bool sleeping) {
    engine::AppConfig config;
    config.headless = true;
    const char* assets = std::getenv("DUNVEL_ASSETS");
    config.assetDir = assets ? assets : "assets";
    app = std::make_unique<engine::Application>(config);
    engine::SettingsStore::setShared(
        std::make_unique<engine::SettingsStore>("/tmp/dunvel-bench-settings.db"));
    State::resetForRun();
    State::sWidth = 800;
    State::sHeight = 480;
    level = heaviestLevel();
    State::nowMissionNum = level.mission;
    State::nowCrossNum = level.level;
    State::selectedArray = {1, 1, 1};
    GameState::initVertices();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    game = engine::make<GameCR>();
    scene->addChild(game);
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

// Argument: 1 = bodies may sleep (a level at rest), 0 = every body awake.
BENCHMARK(GameFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
