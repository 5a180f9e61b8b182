#pragma once
// Bottle selection before a level. (Its owner extends this header.)

#include "shell/SpriteContainer.h"

class SelectBottleCR : public SpriteContainer {
 public:
  SelectBottleCR();
  // Called by the root layer before it removes the screen.
  virtual void clear();
};
