// One headless frame of about 500 sprites: the renderer's walk of the tree,
// the transforms, the batching of quads and the software rasteriser.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

// A solid 24-bit BMP, which the picture loader reads like any other file and
// which needs no encoder here.
void writeBmp(const std::filesystem::path& path, int w, int h, std::uint8_t r, std::uint8_t g,
              std::uint8_t b) {
  const int rowBytes = (w * 3 + 3) / 4 * 4;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * h);
  std::ofstream out(path, std::ios::binary);
  auto u16 = [&](std::uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); };
  auto u32 = [&](std::uint32_t v) { u16(std::uint16_t(v & 0xffff)), u16(std::uint16_t(v >> 16)); };
  out << "BM";
  u32(54 + dataSize), u32(0), u32(54);
  u32(40), u32(std::uint32_t(w)), u32(std::uint32_t(h)), u16(1), u16(24), u32(0), u32(dataSize);
  u32(2835), u32(2835), u32(0), u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.put(char(b)).put(char(g)).put(char(r));
    for (int p = w * 3; p < rowBytes; ++p) out.put(0);
  }
}

void BM_RenderFiveHundredSprites(benchmark::State& state) {
  const bool turned = state.range(0) != 0;
  auto dir = std::filesystem::temp_directory_path() / "dunvel-bench-render";
  std::filesystem::create_directories(dir);
  engine::AppConfig config;
  config.headless = true;
  config.width = 1280;
  config.height = 720;
  config.assetDir = dir.string();
  engine::Application app(config);
  writeBmp(dir / "wood.bmp", 48, 24, 160, 112, 60);
  writeBmp(dir / "cow.bmp", 32, 32, 240, 240, 240);

  auto scene = engine::Scene::create();
  auto field = engine::Node::create();
  // Like the game's root layer: the design area stretched over the window.
  field->setScaleX(1280.0f / 800);
  field->setScaleY(720.0f / 480);
  scene->addChild(field);
  auto& random = engine::Random::getInstance();
  random.seed(7);
  for (int i = 0; i < 500; ++i) {
    auto s = engine::Sprite::create(i % 5 == 0 ? "cow.bmp" : "wood.bmp");
    s->setPosition(static_cast<float>(random.next() % 800),
                   static_cast<float>(random.next() % 480));
    if (turned) s->setRotation(static_cast<float>(random.next() % 360));
    s->setOpacity(i % 7 == 0 ? 160 : 255);
    field->addChild(s, i % 3);
  }
  engine::Director::getInstance().runWithScene(scene);
  // Unchanged frames are not drawn; this measures the drawing.
  for (auto _ : state) {
    engine::Director::getInstance().markSceneChanged();
    app.frame();
  }
  state.SetItemsProcessed(state.iterations() * 500);
  engine::Director::getInstance().runWithScene(engine::Scene::create());
}

BENCHMARK(BM_RenderFiveHundredSprites)
    ->ArgName("rotated")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
