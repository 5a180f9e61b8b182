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

class b2World;
class b2Body;
struct b2Vec2;

// Piece kinds as stored in sprite tags.
namespace PieceKind {
inline constexpr int Ground = -1;
inline constexpr int Wood = 0;
inline constexpr int Cow = 2;
inline constexpr int Health = 10;
inline constexpr int Monster = 20;
inline constexpr int Door = 50;
inline constexpr int HiddenDoor = 60;
inline constexpr int Cannon = 100;
}  // namespace PieceKind

class TargetCR : public engine::Sprite {
 public:
  TargetCR() = default;

  // Empties baffleArray only; used on restart after every body is gone.
  virtual void clear();
  // Loads "wood<M>_<L>.plist" with its texture into the shared frame cache.
  virtual void initCache();
  // Marks the cannon removed, hides its body sprite and takes the Pao node
  // off the play field (stopping its timers). The caller destroys the body.
  virtual void removePao();
  // Removes every flying monster's sprite and body, in table order.
  virtual void clearBaffle(b2World* world);
  // Builds every entry of the current level's table.
  virtual void initTarget(b2World* world, engine::Node* playField);
  // Reads one table entry (7 fields) and builds it with createTarget.
  void createFromEntry(b2World* world, engine::Node* playField, std::string_view entry);
  // Builds one piece. `position` is in play-field points, `angle` in degrees
  // (counter-clockwise); `vertices` is an outline in metres or null.
  virtual void createTarget(b2World* world, engine::Node* playField, std::string_view image,
                            engine::Vec2 position, float angle, bool isCircle, bool isStatic,
                            int kind, const b2Vec2* vertices, int vertexCount);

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
