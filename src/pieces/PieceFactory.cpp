#include "pieces/PieceFactory.h"

#include <cassert>

#include "pieces/Units.h"

b2Body* PieceFactory::create(b2World& world, engine::Node& playField,
                             engine::Ref<engine::Sprite> sprite, const b2BodyDef& def) {
  b2BodyDef bodyDef = def;
  bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(sprite.get());
  // Where the body is from its first frame on, not at the origin until the
  // frame loop has copied it.
  sprite->setPosition(units::toPoints(bodyDef.position));
  sprite->setRotation(-bodyDef.angle * units::kDegreesPerRadian);
  playField.addChild(sprite);
  return world.CreateBody(&bodyDef);
}

void PieceFactory::destroy(b2World& world, b2Body* body) {
  if (!body) return;
  // Inside the step Box2D would ignore the call and leave a sprite without
  // its body; removal is asked of Bodies there and carried out after.
  assert(!world.IsLocked() && "a body destroyed inside the world's step");
  if (world.IsLocked()) return;
  if (engine::Sprite* sprite = spriteOf(body)) {
    if (sprite->getParent()) sprite->removeFromParent(true);
  }
  world.DestroyBody(body);
}

void PieceFactory::destroyAll(b2World& world) {
  b2Body* body = world.GetBodyList();
  while (body) {
    b2Body* next = body->GetNext();
    destroy(world, body);
    body = next;
  }
}
