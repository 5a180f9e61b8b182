#pragma once
// Host of the bonus game inside the game screen.

#include "shell/SpriteContainer.h"

class EventManager;

class HideGameCR : public SpriteContainer {
 public:
  HideGameCR();
  void get(const std::string& text) override;
  virtual void showHideGame();
  virtual void showResult(int prize);
  void clear();

 private:
  EventManager* eventManager = nullptr;
};
