#pragma once
#include "engine/Sprite.h"
#include "shell/EventReceiver.h"

// A sprite that receives events (event kind 1). Leaving the tree ends its
// registrations.
class SpriteContainer : public engine::Sprite, public EventReceiver {
 public:
  void get(const std::string& text) override;
  void onExit() override;
};
