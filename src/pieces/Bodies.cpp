#include "pieces/Bodies.h"

#include <algorithm>
#include <cassert>

#include "pieces/PieceFactory.h"

void Bodies::addHolder(BodyHolder* holder) {
  if (holder && std::find(holders_.begin(), holders_.end(), holder) == holders_.end())
    holders_.push_back(holder);
}

void Bodies::removeHolder(BodyHolder* holder) {
  std::erase(holders_, holder);
}

b2Body* Bodies::make(engine::Node& playField, engine::Ref<engine::Sprite> sprite,
                     const b2BodyDef& def) {
  return PieceFactory::create(world_, playField, std::move(sprite), def);
}

void Bodies::remove(b2Body* body) {
  if (!body || isLeaving(body)) return;
  for (BodyHolder* holder : holders_) holder->forget(body);
  // Outside the step the body goes at once: unmaking it later would move
  // every Box2D call in between to a world that still holds it, and the
  // broad phase would pair bodies in another order.
  if (!world_.IsLocked()) {
    PieceFactory::destroy(world_, body);
    return;
  }
  leaving_.push_back(body);
}

bool Bodies::isLeaving(const b2Body* body) const {
  return std::find(leaving_.begin(), leaving_.end(), body) != leaving_.end();
}

void Bodies::sweep() {
  if (leaving_.empty()) return;
  assert(!world_.IsLocked() && "bodies unmade inside the world's step");
  // Kept for the next sweep rather than half-done.
  if (world_.IsLocked()) return;
  for (b2Body* body : leaving_) PieceFactory::destroy(world_, body);
  leaving_.clear();
}

void Bodies::removeAll() {
  assert(!world_.IsLocked() && "bodies unmade inside the world's step");
  if (world_.IsLocked()) return;
  for (BodyHolder* holder : holders_) holder->forgetAll();
  leaving_.clear();
  PieceFactory::destroyAll(world_);
}
