#pragma once
// The burst shown where a bottle meets a cannon stone; removes itself after
// 0.5 s (the four frames take 0.4 s).

#include "engine/Action.h"
#include "engine/Sprite.h"

class Bao : public engine::Sprite {
 public:
  Bao();
  virtual void initBao(engine::Vec2 point);
  virtual void clear();
  void onExitTransitionDidStart() override;

  engine::Ref<engine::Animate> baoAnimate;
};
