#pragma once
// Bodies and their sprites are made and unmade together here, so the world
// never holds a body without its picture and no sprite outlives its body.
// The world owns the body; the play-field node owns the sprite; the body's
// user data points at the sprite and its tag is the piece kind. During play
// bodies leave through Bodies (pieces/Bodies.h), which calls destroy here.

#include <box2d/box2d.h>

#include "engine/Sprite.h"
#include "pieces/PieceKind.h"

class PieceFactory {
 public:
  PieceFactory() = delete;

  // Adds `sprite` to `playField` and creates the body that carries it.
  static b2Body* create(b2World& world, engine::Node& playField, engine::Ref<engine::Sprite> sprite,
                        const b2BodyDef& def);
  // Removes the body's sprite from its parent (with clean-up) and destroys the
  // body. Must not be called inside the world's step.
  static void destroy(b2World& world, b2Body* body);
  // Destroys every body of the world and removes their sprites.
  static void destroyAll(b2World& world);

  static engine::Sprite* spriteOf(b2Body* body) {
    return body ? reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer) : nullptr;
  }
  // The piece kind, or piece::None when the body carries no sprite.
  static constexpr int kNoKind = piece::None;
  static int kindOf(b2Body* body) {
    const engine::Sprite* s = spriteOf(body);
    return s ? s->getTag() : kNoKind;
  }
};
