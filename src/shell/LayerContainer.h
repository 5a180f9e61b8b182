#pragma once
#include "engine/Scene.h"
#include "shell/EventReceiver.h"

// A layer that receives events (event kind 0). Leaving the tree ends its
// registrations.
class LayerContainer : public engine::Layer, public EventReceiver {
 public:
  void get(const std::string& text) override;
  void onExit() override;
};
