#pragma once
// The board of mission 3, level 4: its monsters sit on a windmill picture,
// so their tap items live in the windmill's space too.

#include "bonus/HideGame.h"

class HideGame7 : public HideGame {
 public:
  HideGame7();
  void initEgges() override;
  void initEggMenu() override;
  void addScore(engine::Vec2 point, int value) override;
  virtual void initOther();

  engine::Sprite* getWindmill() const { return windmill.get(); }

 private:
  engine::Ref<engine::Sprite> windmill;
  engine::Ref<engine::Sprite> eggAnchor;
};
