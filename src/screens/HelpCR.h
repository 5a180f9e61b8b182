/*
 * Keeps a page number and one picture layer whose content is swapped on each turn.
 */
#pragma once
// Six pages of game rules turned with arrows.

#include "shell/SpriteContainer.h"

class EventManager;

class HelpCR : public SpriteContainer {
 public:
  HelpCR();
  virtual void click();
  virtual void setCurrentPic();
  virtual void close();
  virtual void left();
  virtual void right();

  int getCurrentPic() const { return currentPic; }

 private:
  EventManager* eventManager = nullptr;
  // Stays within 1 to 6.
  int currentPic = 1;
  engine::Ref<engine::Sprite> picLayer;
};
