#pragma once
// The thrower: a body picture, the hands picture and seven hand pictures of
// which one is shown. Hand 1 is the arm holder that aiming turns and
// stretches; the bottle in hand sits at its tip.

#include <box2d/box2d.h>

#include <vector>

#include "engine/Sprite.h"
#include "pieces/Bodies.h"

class Baby : public engine::Sprite, public BodyHolder {
 public:
  Baby();

  virtual void clear();
  virtual void initBaby();
  virtual void updateHand();
  virtual void first();
  virtual void ready();
  virtual void throwOut();
  virtual void setBottle(b2Body* body);
  virtual void setHandRotation(float degrees);
  virtual void setHandScale(float s);
  // The arm's tip, in the coordinate space of `node`.
  virtual engine::Vec2 getPoint(const engine::Node* node) const;
  // The point the arm turns about, in the coordinate space of `node`.
  virtual engine::Vec2 getShoulder(const engine::Node* node) const;
  virtual void setHand(int k);
  virtual void changeHand();
  // The bottle in hand leaves with its body.
  void forget(b2Body* body) override {
    if (heldBottle == body) heldBottle = nullptr;
  }
  void forgetAll() override { heldBottle = nullptr; }

  std::vector<engine::Ref<engine::Node>> handArray;
  engine::Ref<engine::Sprite> handsSprite;
  int handIndex = 0;
  float handRotation = 0;
  b2Body* heldBottle = nullptr;

  static constexpr int kHandCount = 7;
  static constexpr int kArm = 1;
  // From the shoulder to the tip at a stretch of 1.
  static constexpr float kArmLength = 85;
};
