#pragma once
// The game's one player of music and effects: every sound is a "setSound"
// event whose payload is a number naming what to play.

#include "shell/SpriteContainer.h"

class EventManager;

class SoundControl : public SpriteContainer {
 public:
  SoundControl();
  void get(const std::string& text) override;
  // Registers for "setSound"; called once by the root layer.
  virtual void initSound();
  // The music volume, which doubles as the sound on/off switch.
  static float getVolume();

 private:
  EventManager* eventManager = nullptr;
};
