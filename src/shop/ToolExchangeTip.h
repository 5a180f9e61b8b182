#pragma once
// The "not enough points" box of the tool exchange.

#include "shell/SpriteContainer.h"

class ToolExchangeTip : public SpriteContainer {
 public:
  ToolExchangeTip();
};
