#pragma once
// Builds the current level's pieces: for every table entry a sprite on the
// play field and a Box2D body that carries it (user data = the sprite; the
// sprite's tag is the piece kind). Counts the cows, lists the flying monsters
// and keeps the cannon while it stands. Owned by the game screen; it draws
// nothing and is not added to the scene.

#include <string_view>
#include <vector>

#include "actors/Pao.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "pieces/Bodies.h"

class b2World;
class b2Body;
struct b2Vec2;

class TargetCR : public engine::Sprite, public BodyHolder {
 public:
  TargetCR() = default;

  // Empties baffleArray only; used on restart after every body is gone.
  virtual void clear();
  // Loads "wood<M>_<L>.plist" with its texture into the shared frame cache.
  virtual void initCache();
  // Marks the cannon removed, hides its body sprite and takes the Pao node
  // off the play field (stopping its timers). The caller destroys the body.
  virtual void removePao();
  // Asks every flying monster to leave, in table order.
  virtual void clearBaffle(Bodies& bodies);
  // Builds every entry of the current level's table.
  virtual void initTarget(b2World* world, engine::Node* playField);
  // Reads one table entry (7 fields) and builds it with createTarget.
  void createFromEntry(b2World* world, engine::Node* playField, std::string_view entry);
  // Builds one piece. `position` is in play-field points, `angle` in degrees
  // (counter-clockwise); `vertices` is an outline in metres or null.
  virtual void createTarget(b2World* world, engine::Node* playField, std::string_view image,
                            engine::Vec2 position, float angle, bool isCircle, bool isStatic,
                            int kind, const b2Vec2* vertices, int vertexCount);

  // A monster leaves the list with its body.
  void forget(b2Body* body) override;
  void forgetAll() override { baffleArray.clear(); }

  int nowDestoryNum = 0;
  int maxDestoryNum = 0;
  bool hasPao = false;
  bool isPaoRemoved = false;
  // Owned by the play field; held here so removePao can reach it.
  engine::Ref<Pao> pao;
  std::vector<b2Body*> baffleArray;

 private:
  engine::Ref<engine::Sprite> paoBodySprite;
};
