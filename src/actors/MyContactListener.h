#pragma once
// The world's contact listener: after the solver it reports game events on
// the bus and queues the bodies struck hard enough for their kind. It never
// changes the world; the game screen consumes `hitBodies` after the step.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "pieces/Bodies.h"

class EventManager;

// The bodies struck hard enough, each once, in the order they were struck.
// Insertion order (not addresses) keeps a replayed level deterministic, and
// the reused storage keeps the step free of allocations.
class HitBodies {
 public:
  using const_iterator = std::vector<b2Body*>::const_iterator;
  bool insert(b2Body* body) {
    if (count(body)) return false;
    bodies_.push_back(body);
    return true;
  }
  std::size_t erase(b2Body* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it == bodies_.end()) return 0;
    bodies_.erase(it);
    return 1;
  }
  std::size_t count(const b2Body* body) const {
    return std::find(bodies_.begin(), bodies_.end(), body) != bodies_.end() ? 1 : 0;
  }
  void clear() { bodies_.clear(); }
  bool empty() const { return bodies_.empty(); }
  std::size_t size() const { return bodies_.size(); }
  const_iterator begin() const { return bodies_.begin(); }
  const_iterator end() const { return bodies_.end(); }

 private:
  std::vector<b2Body*> bodies_;
};

class MyContactListener : public b2ContactListener, public BodyHolder {
 public:
  MyContactListener();
  ~MyContactListener() override = default;

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
  void forget(b2Body* body) override {
    hitBodies.erase(body);
    landedHalves.erase(body);
  }
  void forgetAll() override {
    hitBodies.clear();
    landedHalves.clear();
  }

  HitBodies hitBodies;
  // Split halves that touched the ground board, for the game screen to take
  // away: the very halves, since a throw's halves may land during the next.
  HitBodies landedHalves;
  bool isHitWood = false;

  // Impulse thresholds (mass x m/s) above which a kind is queued.
  static constexpr float kHardHit = 1.8f;
  static constexpr float kPictureHit = 1.2f;

 private:
  EventManager* eventManager = nullptr;
};
