#pragma once
// The level's bottles: the queue beside the thrower, the bottle in hand, the
// tool bottle, and the dotted trail a thrown bottle leaves behind.
// The bodies belong to the world and their sprites to the play field; this
// node only lists them. Its own children are the trail dots.

#include <box2d/box2d.h>

#include <vector>

#include "engine/Sprite.h"
#include "pieces/Bodies.h"
#include "pieces/LevelRules.h"

class BulletsCR : public engine::Sprite, public BodyHolder {
 public:
  BulletsCR();

  virtual void aliveSelfTouch();
  virtual void createBullets(b2World* world, engine::Node* playField, int n);
  virtual void attachBullet();
  virtual void addToolBullet(b2World* world, engine::Node* playField);
  virtual void addPoint();
  virtual void startShowLine();
  virtual void continueShowLine();
  virtual void showSpecialLine();
  virtual void stopShowLine();
  virtual void clearLine();
  // A thrown bottle keeps its place in the queue, so the indices hold.
  void forget(b2Body* body) override;
  void forgetAll() override;

  int usedNum = 0;
  int usedBottleNum = 0;
  int currentBullet = 0;
  int maxNum = 0;
  engine::Vec2 throwPoint{176, 312};
  b2Body* currentBody = nullptr;
  b2Body* separateBody1 = nullptr;
  b2Body* separateBody2 = nullptr;
  bool isSeparated = false;
  // A finger holds the bottle in hand: its move into the hand, if it ends
  // now, must not take the bottle from the arm's tip.
  bool isHeld = false;
  std::vector<b2Body*> bulletArray;

  static constexpr float kRadius = rules::kBottle.radius;

 private:
  // The y at which queued bottles stand, which depends on the picture set.
  static float queueY();
  static b2Body* makeBottle(b2World& world, engine::Node& playField, const char* picture, int kind,
                            float x, const rules::BottlePhysics& physics);
};
