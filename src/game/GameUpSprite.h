#pragma once
// The overlay layer of the game screen: holds at most one overlay (pause,
// tool exchange, level cleared, mission cleared, level failed). Every show
// first removes whatever is up. It also turns the closing of a help page or
// of the tool exchange ("helpClose") into a continuation of the level.

#include "shell/SpriteContainer.h"

class EventManager;
class GameCR;

class GameUpSprite : public SpriteContainer {
 public:
  GameUpSprite();
  void get(const std::string& text) override;
  virtual void initUp(GameCR* game);
  virtual void showFail(int n);
  virtual void showWin(int score);
  virtual void showWin2();
  virtual void showWinCross(int score);
  virtual void showWinMission();
  virtual void showPause();
  virtual void showToolExchange();
  virtual void clearSprite();
  virtual void clear();

 private:
  EventManager* eventManager = nullptr;
  // The screen this overlay layer belongs to (its parent), for the run's link.
  GameCR* game = nullptr;
};
