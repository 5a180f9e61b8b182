#pragma once
// The one owner of a level's bodies during play. Pieces are made through it
// and leave through it. remove() may be called anywhere: every holder forgets
// the body at once, so nothing later in the frame acts on it; outside the
// world's step the body (with its sprite) is unmade at once, and a request
// made inside the step waits for sweep(), which the frame loop runs right
// after the step. Unmaking a body inside the step is an assertion.

#include <box2d/box2d.h>

#include <vector>

#include "engine/Sprite.h"

// Anything that keeps body pointers between frames.
class BodyHolder {
 public:
  virtual ~BodyHolder() = default;
  // `body` is leaving: drop every reference to it.
  virtual void forget(b2Body* body) = 0;
  // Every body is leaving.
  virtual void forgetAll() = 0;
};

class Bodies {
 public:
  explicit Bodies(b2World& world) : world_(world) {}

  b2World& world() const { return world_; }
  // The holders are told in the order they were added; they must outlive
  // this owner or leave with removeHolder.
  void addHolder(BodyHolder* holder);
  void removeHolder(BodyHolder* holder);

  // Adds `sprite` to `playField` and makes the body that carries it.
  b2Body* make(engine::Node& playField, engine::Ref<engine::Sprite> sprite, const b2BodyDef& def);
  // Asks for `body` to leave; a second request, or null, does nothing.
  void remove(b2Body* body);
  // Asked to leave inside the step and not yet unmade.
  bool isLeaving(const b2Body* body) const;
  bool hasLeaving() const { return !leaving_.empty(); }
  // Unmakes the bodies asked to leave inside the step, in the order asked.
  // Not inside the step.
  void sweep();
  // Forgets and unmakes every body of the world at once.
  void removeAll();

 private:
  b2World& world_;
  std::vector<BodyHolder*> holders_;
  // Reused from frame to frame, so a sweep does not allocate.
  std::vector<b2Body*> leaving_;
};
