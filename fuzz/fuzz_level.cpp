// Level texts: table entries separated by "?", built into a world and
// stepped, for the level named by the first byte.

#include <box2d/box2d.h>

#include "FuzzKit.h"
#include "engine/Node.h"
#include "level/GameState.h"
#include "level/TargetCR.h"
#include "pieces/Bodies.h"
#include "progress/State.h"

namespace {

// The level sources write positions as whole numbers of a few digits
// ("1193-319"). strtod would take "1e529" or forty digits to infinity, which
// trips Box2D's assertion on the body's position, so the entries fed here
// keep to that format.
bool wholePosition(std::string_view entry) {
  auto comma = entry.find(',');
  if (comma == std::string_view::npos) return true;
  std::string_view rest = entry.substr(comma + 1);
  std::string_view where = rest.substr(0, rest.find(','));
  int digits = 0;
  for (char c : where) {
    if (c >= '0' && c <= '9') {
      if (++digits > 6) return false;
    } else if (c == '-' || c == ' ') {
      digits = 0;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzkit::headless();
  GameState::initVertices();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  State::setLevel(data[0] % 4 + 1, data[0] / 4 % 13 + 1);
  std::string_view text = fuzzkit::text(data + 1, size - 1);
  b2World world(b2Vec2(0, -10));
  auto field = engine::Node::create();
  auto target = engine::make<TargetCR>();
  target->initCache();
  for (int i = 0; i < 64 && !text.empty(); ++i) {
    const auto mark = text.find('?');
    const std::string_view entry = text.substr(0, mark);
    if (wholePosition(entry)) target->createFromEntry(&world, field.get(), entry);
    text = mark == std::string_view::npos ? std::string_view() : text.substr(mark + 1);
  }
  for (int i = 0; i < 30; ++i) world.Step(0.016f, 8, 3);
  {
    Bodies owner(world);
    owner.addHolder(target.get());
    target->clearBaffle(owner);
    owner.sweep();
  }
  field->removeAllChildren();
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  engine::TextureCache::getInstance().removeAllTextures();
  return 0;
}
