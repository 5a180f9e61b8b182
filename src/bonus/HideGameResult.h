#pragma once
// What a bonus board paid: the points as digit pictures, or the big picture
// of the tool won. Its close button hands control back to the paused level.

#include <string_view>

#include "engine/Sprite.h"

class EventManager;

class HideGameResult : public engine::Sprite {
 public:
  HideGameResult();
  // Builds the whole screen; called once, right after placement.
  virtual void showScore(int prize);
  virtual void click();
  virtual void close();
  virtual int addNum(engine::Vec2 point, std::string_view name);

 private:
  EventManager* eventManager = nullptr;
};
