#pragma once
// One page describing the tools. Closing only sends "helpClose"; the host
// removes the page.

#include "shell/SpriteContainer.h"

class EventManager;

class ToolHelpCR : public SpriteContainer {
 public:
  ToolHelpCR();
  virtual void close();

 private:
  EventManager* eventManager = nullptr;
};
