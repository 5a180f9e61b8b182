#pragma once
// Host of the bonus game inside the game screen.

#include "engine/Node.h"
#include "shell/SpriteContainer.h"

class EventManager;

class HideGameCR : public SpriteContainer {
 public:
  HideGameCR();
  void get(const std::string& text) override;
  virtual void showHideGame();
  virtual void showResult(int prize);
  // The bonus game is over: the level beneath takes touches again.
  void closeHideGame();
  void clear();
  bool isOpen() const { return catcher != nullptr; }

 private:
  EventManager* eventManager = nullptr;
  // Under the board and its result: takes every touch they do not, so a
  // missed tap never reaches the paused level's buttons.
  engine::Ref<engine::Node> catcher;
};
