#pragma once
// The title card of a mission, with its pass tune; mission 5 is the final
// card shown after the last mission.

#include "shell/SpriteContainer.h"

class EventManager;

class MissionPass : public SpriteContainer {
 public:
  MissionPass();
  virtual void go();

 private:
  EventManager* eventManager = nullptr;
};
