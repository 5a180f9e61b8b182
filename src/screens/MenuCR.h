#pragma once
// The level menu of the current mission. (Its owner extends this header.)

#include "shell/SpriteContainer.h"

class MenuCR : public SpriteContainer {
 public:
  MenuCR();
};
