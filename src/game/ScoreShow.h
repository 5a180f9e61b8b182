#pragma once
// The score counter in the top-right corner: the level's stored best and the
// attempt's points, rolled toward the true total a little every frame.

#include "engine/Label.h"
#include "engine/Sprite.h"

class ScoreShow : public engine::Sprite {
 public:
  ScoreShow();
  virtual void changeScore(int n);
  virtual void reset();
  // One roll step; called once per frame by the game screen.
  virtual void addScore();

  engine::Ref<engine::Label> scoreLabel;
  engine::Ref<engine::Label> highScoreLabel;
  int total = 0;

 private:
  void showNumber(int value);
};
