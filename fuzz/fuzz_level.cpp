// Level texts: table entries separated by "?", built into a world and
// stepped, for the level named by the first byte.

#include <box2d/box2d.h>

#include "FuzzKit.h"
#include "engine/Node.h"
#include "level/GameState.h"
#include "level/TargetCR.h"
#include "progress/State.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzkit::headless();
  GameState::initVertices();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  State::nowMissionNum = data[0] % 4 + 1;
  State::nowCrossNum = data[0] / 4 % 13 + 1;
  std::string_view text = fuzzkit::text(data + 1, size - 1);
  b2World world(b2Vec2(0, -10));
  auto field = engine::Node::create();
  auto target = engine::make<TargetCR>();
  target->initCache();
  for (int i = 0; i < 64 && !text.empty(); ++i) {
    const auto mark = text.find('?');
    target->createFromEntry(&world, field.get(), text.substr(0, mark));
    text = mark == std::string_view::npos ? std::string_view() : text.substr(mark + 1);
  }
  for (int i = 0; i < 30; ++i) world.Step(0.016f, 8, 3);
  target->clearBaffle(&world);
  field->removeAllChildren();
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  engine::TextureCache::getInstance().removeAllTextures();
  return 0;
}
