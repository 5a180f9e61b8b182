#pragma once
// Level failed: the attempt's points, replay or back to the level menu.

#include <string_view>

#include "engine/Menu.h"
#include "shell/SpriteContainer.h"

class EventManager;

class FailCR : public SpriteContainer {
 public:
  FailCR();
  virtual void showScore(int value);
  virtual void menuClick(engine::MenuItem* item);
  virtual void initBtn();
  virtual void click();
  virtual int addNum(engine::Vec2 point, std::string_view name);

 private:
  EventManager* eventManager = nullptr;
};
