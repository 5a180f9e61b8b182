#pragma once
// The cannon: times its shots and plays the firing animation; the game screen
// launches the stones when asked through "paoShot".

#include "engine/Action.h"
#include "engine/Sprite.h"

class EventManager;

class Pao : public engine::Sprite {
 public:
  Pao();
  // `sprite` is the cannon's body sprite (no picture of its own), made by the
  // level builder; the position argument is not needed.
  virtual void initPao(engine::Vec2 position, engine::Sprite* sprite);
  virtual void clear();
  virtual void pause();
  virtual void stopShot();
  virtual void continues();
  virtual void shot();
  virtual void realShot();
  void onExitTransitionDidStart() override;

  bool isPaused() const { return isPause; }

 private:
  engine::Ref<engine::Sprite> paoSprite;
  engine::Ref<engine::Sprite> paoStill;
  engine::Ref<engine::Animate> shotAnimate;
  bool isPause = false;
  EventManager* eventManager = nullptr;
};
