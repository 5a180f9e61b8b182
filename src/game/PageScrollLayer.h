#pragma once
// The moving root of the level picture; its position is the view position.
// `restX` is where the view rests: positive shows the thrower's side,
// negative the structure's side.

#include "engine/Scene.h"

class PageScrollLayer : public engine::Layer {
 public:
  PageScrollLayer();
  static engine::Ref<PageScrollLayer> create();
  virtual void moveToFirst();

  int restX = 0;
};
