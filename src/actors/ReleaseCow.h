#pragma once
// A freed cow floating up from where it was freed; removes itself when the
// move ends.

#include "engine/Sprite.h"

class ReleaseCow : public engine::Sprite {
 public:
  ReleaseCow();
  virtual void initCow(engine::Vec2 start, engine::Vec2 end);
  virtual void completeMove();

  engine::Ref<engine::Sprite> cowSprite;
};
