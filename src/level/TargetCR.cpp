/*
 * Builds the current level's pieces from its table text and keeps track of the cannon and the
 * monsters. initTarget walks the entries, createFromEntry resolves position and outline, and
 * createTarget makes the sprite, the body and the fixture. The level's sprite sheet must be in the
 * frame cache and the outline lists filled before initTarget, since both are looked up while
 * building. Monster bodies are listed in baffleArray, which must drop a body once it is destroyed;
 * forget does that for a single one.
 */
#include "level/TargetCR.h"

#include <box2d/box2d.h>

#include <charconv>
#include <string>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "level/GameState.h"
#include "level/LevelEntry.h"
#include "pieces/LevelRules.h"
#include "pieces/PieceFactory.h"
#include "pieces/PieceKind.h"
#include "pieces/Units.h"
#include "progress/State.h"

void TargetCR::clear() {
  // Only the list is emptied; the bodies stay in the world.
  baffleArray.clear();
}

void TargetCR::initCache() {
  const int mission = State::nowMissionNum;
  const int level = State::getNowMainCross();
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
      engine::format("wood%i_%i.plist", mission, level),
      engine::format("wood%i_%i.png", mission, level));
}

void TargetCR::removePao() {
  // The flag records the removal for code that checks for a cannon. The cannon's body stays in the
  // world with its sprite hidden.
  isPaoRemoved = true;
  if (paoBodySprite) paoBodySprite->setVisible(false);
  if (pao) pao->removeFromParent(true);
}

void TargetCR::clearBaffle(Bodies& bodies) {
  // Each request drops the body from this list, so walk a copy.
  const std::vector<b2Body*> monsters = std::move(baffleArray);
  baffleArray.clear();
  for (b2Body* body : monsters) bodies.remove(body);
}

void TargetCR::forget(b2Body* body) {
  // A body that is not listed changes nothing, so this can be called for pieces of other kinds.
  std::erase(baffleArray, body);
}

void TargetCR::initTarget(b2World* world, engine::Node* playField) {
  int count = 0;
  const std::string_view countText = GameState::getNowCrosst(1);
  std::from_chars(countText.data(), countText.data() + countText.size(), count);
  const std::string_view text = GameState::getNowCrosst(2);
  // Reset before the early return, so a level without text ends with 0 and not with the previous
  // level's number.
  maxDestoryNum = 0;
  if (text.empty()) return;
  auto entries = splitLevelTable(text);
  // A '?' closing the text starts no entry.
  if (entries.size() > 1 && entries.back().empty()) entries.pop_back();
  // The smaller of the stated count and the entries present wins: a count of 5 with "a?b?" builds
  // two pieces.
  for (int i = 0; i < count && i < static_cast<int>(entries.size()); ++i)
    createFromEntry(world, playField, entries[static_cast<std::size_t>(i)]);
}

void TargetCR::createFromEntry(b2World* world, engine::Node* playField, std::string_view entry) {
  const LevelEntry e = readLevelEntry(entry);
  // Counted by picture name, not by kind, so renaming a picture changes this total.
  if (e.image.find("cow") != std::string_view::npos) ++maxDestoryNum;
  const engine::Vec2 position = e.fieldPosition();

  const b2Vec2* vertices = nullptr;
  int vertexCount = 0;
  if (e.hasOutline) {
    const int k = e.outline;
    // Outline numbers start at 1, so number 3 reads index 2. With the lists still empty, every
    // number ends in the box branch.
    if (k >= 1 && k <= static_cast<int>(GameState::verticesArray.size())) {
      vertices = GameState::verticesArray[static_cast<std::size_t>(k - 1)].data();
      vertexCount = GameState::verticesCountArray[static_cast<std::size_t>(k - 1)];
    } else {
      // No such outline: the piece keeps its picture's box.
      engine::logf("level entry with unknown outline %d, built as a box: %.*s", k,
                   static_cast<int>(entry.size()), entry.data());
    }
  }
  createTarget(world, playField, e.image, position, static_cast<float>(e.angle), e.isCircle,
               e.isStatic, e.kind, vertices, vertexCount);
}

void TargetCR::createTarget(b2World* world, engine::Node* playField, std::string_view image,
                            engine::Vec2 position, float angle, bool isCircle, bool isStatic,
                            int kind, const b2Vec2* vertices, int vertexCount) {
  engine::Ref<engine::Sprite> sprite;
  // Wood and door pictures are frames of the level's sheet; other pictures are loaded by their own
  // name, and the cannon's sprite starts without one.
  if (kind == piece::Wood || kind == piece::Door) {
    sprite = engine::Sprite::createWithSpriteFrameName(image);
  } else if (kind == piece::Cannon) {
    sprite = engine::Sprite::create();
  } else {
    sprite = engine::Sprite::create(image);
  }

  if (image == "pao.png") {
    hasPao = true;
    pao = engine::make<Pao>();
    playField->addChild(pao);
    // Runs before the sprite's size is read below, so a picture given to the sprite here would
    // count for the fixture.
    pao->initPao(position, sprite.get());
    paoBodySprite = sprite;
  }

  sprite->setTag(kind);
  if (kind == piece::Door) {
    if (rules::isBonusLevel(State::nowCrossNum)) {
      sprite->setOpacity(80);
    } else {
      // Outside bonus levels a door is tagged as plain wood. The tag is settled before the body is
      // created from this sprite.
      sprite->setTag(piece::Wood);
    }
  } else if (kind == piece::HiddenDoor) {
    sprite->setOpacity(0);
  }
  const bool isGround = image == "ban.jpg";
  if (isGround) sprite->setVisible(false);

  b2BodyDef def;
  def.type = isStatic ? b2_staticBody : b2_dynamicBody;
  // The ground's body stands 70 points to the right of its table position.
  const float bodyX = isGround ? position.x + 70.0f : position.x;
  def.position = units::toMeters({bodyX, position.y});
  def.angle = angle * units::kRadiansPerDegree;
  // This also adds the sprite to the play field and ties it to the body, so neither is done here.
  b2Body* body = PieceFactory::create(*world, *playField, sprite, def);

  const engine::Size size = sprite->getContentSize();
  const float halfW = size.width / 2.0f / units::kPointsPerMetre;
  const float halfH = size.height / 2.0f / units::kPointsPerMetre;
  b2FixtureDef fixture;
  b2CircleShape circle;
  b2PolygonShape polygon;
  // A picture that failed to load has no size, and Box2D cannot build a
  // shape of zero extent: such a piece keeps a body without a fixture.
  bool hasExtent = true;
  if (isCircle) {
    // Only the width counts: at 32 points per metre, a picture 64 points wide gives a radius of 1
    // m.
    circle.m_radius = halfW;
    fixture.shape = &circle;
    fixture.density = 0.5f;
    hasExtent = halfW > b2_linearSlop;
  } else if (vertices != nullptr && vertexCount >= 3 && vertexCount <= b2_maxPolygonVertices) {
    polygon.Set(vertices, vertexCount);
    fixture.shape = &polygon;
    fixture.density = 1.0f;
  } else {
    polygon.SetAsBox(halfW, halfH);
    fixture.shape = &polygon;
    fixture.density = 1.0f;
    hasExtent = halfW > b2_linearSlop && halfH > b2_linearSlop;
  }
  if (hasExtent) {
    body->CreateFixture(&fixture);
  } else {
    engine::logf("piece without a picture size, no shape: %.*s", static_cast<int>(image.size()),
                 image.data());
  }

  if (kind == piece::Monster) {
    // A disabled body takes no part in the simulation, so a monster neither falls nor collides
    // until something enables it.
    body->SetEnabled(false);
    baffleArray.push_back(body);
  }
}
