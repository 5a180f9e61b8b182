#pragma once
// The world's contact listener: after the solver it reports game events on
// the bus and queues the bodies struck hard enough for their kind. It never
// changes the world; the game screen consumes `hitBodies` after the step.

#include <box2d/box2d.h>

#include <set>

class EventManager;

class MyContactListener : public b2ContactListener {
 public:
  MyContactListener();
  ~MyContactListener() override = default;

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  std::set<b2Body*> hitBodies;
  bool isHitWood = false;

  // Impulse thresholds (mass x m/s) above which a kind is queued.
  static constexpr float kHardHit = 1.8f;
  static constexpr float kPictureHit = 1.2f;

 private:
  EventManager* eventManager = nullptr;
};
