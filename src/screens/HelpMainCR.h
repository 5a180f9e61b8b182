#pragma once
// The help hub opened from the home screen: rules, tool help, tool exchange.
// Any "helpClose" (a page on it closing) closes the hub with its pages.

#include "shell/PackBar.h"
#include "shell/SpriteContainer.h"

class EventManager;

class HelpMainCR : public SpriteContainer {
 public:
  HelpMainCR();
  void get(const std::string& text) override;

  virtual void close();
  virtual void toolInfo();
  virtual void toolExchange();
  virtual void gameInfo();
  virtual void click();

 private:
  EventManager* eventManager = nullptr;
  engine::Ref<PackBar> pagesBar;
};
