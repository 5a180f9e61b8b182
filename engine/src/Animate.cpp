#include <algorithm>

#include "engine/Action.h"
#include "engine/Sprite.h"

namespace engine {

Ref<Animation> Animation::create(std::vector<Ref<SpriteFrame>> frames, float delay) {
  auto a = make<Animation>();
  a->frames = std::move(frames);
  a->delayPerUnit = delay;
  return a;
}

Animate::Animate(Ref<Animation> animation)
    : FiniteTimeAction(
          animation ? animation->delayPerUnit * static_cast<float>(animation->frames.size()) : 0),
      animation_(std::move(animation)) {}

Ref<Animate> Animate::create(Ref<Animation> animation) {
  return make<Animate>(std::move(animation));
}

void Animate::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  shown_ = -1;
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || !animation_ || animation_->frames.empty()) return;
  const int n = static_cast<int>(animation_->frames.size());
  // Frame k covers [k, k+1) delays; the last one shows from its start to the end.
  // The small bias keeps a frame sum that lands a hair short of a frame
  // boundary from showing the previous frame one frame too long.
  int index = std::min(n - 1, static_cast<int>(t * static_cast<float>(n) + 1e-4f));
  if (index == shown_) return;
  shown_ = index;
  sprite->setSpriteFrame(animation_->frames[static_cast<std::size_t>(index)]);
}

Ref<Action> Animate::clone() const {
  return make<Animate>(animation_);
}

}  // namespace engine
