#pragma once
// Exchange of points (State::allScore) for tools at fixed prices.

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

  // Price in points of tool 0 to 3 (0 for any other number).
  static int priceOf(int tool);

  ToolExchangeTip* getTipBox() const { return tipBox.get(); }
  engine::Menu* getToolMenu() const { return toolMenu.get(); }
  engine::Label* getCountLabel(int tool) const { return toolCountLabels.at(tool).get(); }

 private:
  std::array<engine::Ref<engine::Label>, 4> toolCountLabels;
  engine::Ref<ToolExchangeTip> tipBox;
  engine::Ref<engine::Menu> toolMenu;
  EventManager* eventManager = nullptr;
};
