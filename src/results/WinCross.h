#pragma once
// Level cleared: the final score as digit pictures; both buttons lead to the
// level menu.

#include <string_view>

#include "engine/Sprite.h"

class EventManager;

class WinCross : public engine::Sprite {
 public:
  WinCross();
  virtual void initScore(int score);
  virtual void initBtn();
  virtual void close();
  virtual void restart();
  virtual void weibo();
  virtual int addNum(engine::Vec2 point, std::string_view name);

 private:
  EventManager* eventManager = nullptr;
};
