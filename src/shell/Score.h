#pragma once
// A points pop-up (or the mission's tool picture for 0) that floats up 20
// points in 1.0 s and removes itself.

#include <string_view>

#include "engine/Sprite.h"

class Score : public engine::Sprite {
 public:
  Score();
  virtual void show(engine::Vec2 point, int n);
  virtual void end();
  virtual float addNum(engine::Vec2 point, std::string_view name);
};
