#pragma once
// The mission menu. (Its owner extends this header.)

#include "shell/LayerContainer.h"

class MainMenuCR : public LayerContainer {
 public:
  MainMenuCR();
};
