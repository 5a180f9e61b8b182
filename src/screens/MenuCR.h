#pragma once
// The level menu of the current mission: thirteen level buttons, the locked
// ones covered by a lock and switched off.

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "shell/SpriteContainer.h"

class EventManager;

class MenuCR : public SpriteContainer {
 public:
  MenuCR();
  virtual void initMenu();
  virtual void menuClick(engine::MenuItem* item);
  virtual void backToMainMenu();

  engine::Sprite* getLockLayer() const { return lockLayer.get(); }
  engine::Menu* getLevelMenu() const { return levelMenu.get(); }

 private:
  EventManager* eventManager = nullptr;
  engine::Ref<engine::Sprite> lockLayer;
  engine::Ref<engine::Menu> levelMenu;
};
