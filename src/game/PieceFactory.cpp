#include "game/PieceFactory.h"

b2Body* PieceFactory::create(b2World& world, engine::Node& playField,
                             engine::Ref<engine::Sprite> sprite, const b2BodyDef& def) {
  b2BodyDef bodyDef = def;
  bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(sprite.get());
  // Where the body is from its first frame on, not at the origin until the
  // frame loop has copied it.
  sprite->setPosition(bodyDef.position.x * 32, bodyDef.position.y * 32);
  sprite->setRotation(-bodyDef.angle * 57.29578f);
  playField.addChild(sprite);
  return world.CreateBody(&bodyDef);
}

void PieceFactory::destroy(b2World& world, b2Body* body) {
  if (!body) return;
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
