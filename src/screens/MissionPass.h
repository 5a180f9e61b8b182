#pragma once
// The title card of a mission. (Its owner extends this header.)

#include "shell/SpriteContainer.h"

class MissionPass : public SpriteContainer {
 public:
  MissionPass();
};
