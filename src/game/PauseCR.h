#pragma once
// The overlay over a paused level: continue, rules, sound, restart, level
// menu and the maker's pages. It acts only through events and the host.

#include "engine/Menu.h"
#include "shell/SpriteContainer.h"

class EventManager;

class PauseCR : public SpriteContainer {
 public:
  PauseCR();
  virtual void close();
  virtual void help();
  virtual void sound();
  virtual void menu();
  virtual void restart();
  virtual void weibo();
  virtual void download();
  virtual void product();
  virtual void click();

  engine::MenuItem* getSoundButton() const { return soundButton.get(); }

 private:
  engine::Ref<engine::MenuItem> soundButton;
  EventManager* eventManager = nullptr;
};
