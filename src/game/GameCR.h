#pragma once
// The game screen: one level being played. (Its owner extends this header with
// the full set of fields and operations.)

#include "shell/LayerContainer.h"

class GameCR : public LayerContainer {
 public:
  GameCR();
  ~GameCR() override;
  void get(const std::string& text) override;
  // Ends the level's event registrations and empties the world; called by the
  // root layer before it removes the screen.
  virtual void clear();
};
