#pragma once
// Exchange of points for tools.

#include <array>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "shell/SpriteContainer.h"

class EventManager;
class ToolExchangeTip;

class ToolExchangeCR : public SpriteContainer {
 public:
  ToolExchangeCR();
  virtual void close();
  virtual void showToolHelp();
  // In a level: only the current mission's tool can be exchanged.
  virtual void unshowCanntExchange();
  virtual void exchange(engine::MenuItem* item);

 private:
  std::array<engine::Ref<engine::Label>, 4> toolCountLabels;
  engine::Ref<ToolExchangeTip> tipBox;
  engine::Ref<engine::Menu> toolMenu;
  EventManager* eventManager = nullptr;
};
