/*
 * Turns the current level's table text into sprites and Box2D bodies. initTarget cuts the text
 * into entries, createFromEntry decodes the comma-separated fields of one, and createTarget builds
 * its sprite, body and fixture, with PieceFactory joining sprite and body. Monster bodies start
 * disabled and stay listed in baffleArray until they leave; Bodies::remove calls back into
 * forget(), so the list holds no body that is gone. Wood and door sprites are looked up by frame
 * name, so the level's frames must be in the cache before initTarget runs.
 */
#include "level/TargetCR.h"

#include <box2d/box2d.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/Texture.h"
#include "level/GameState.h"
#include "pieces/LevelRules.h"
#include "pieces/PieceFactory.h"
#include "pieces/PieceKind.h"
#include "pieces/Units.h"
#include "progress/State.h"

namespace {

// The table's integers; a field that is not a number reads as 0.
int intField(std::string_view field) {
  // from_chars leaves the value alone when it fails, so empty, non-numeric and overflowing fields
  // all give 0; "12x" gives 12.
  int value = 0;
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

double numberField(std::string_view field) {
  // strtod needs a terminated string, which a view into the table does not provide, hence the
  // copy.
  return std::strtod(std::string(field).c_str(), nullptr);
}

// Field i (0-based) of an entry; the last field runs to the end.
std::string_view field(std::string_view entry, int index) {
  for (int i = 0; i < index; ++i) {
    const auto comma = entry.find(',');
    // Too few fields give an empty view, which later reads as 0 or as "not 1".
    if (comma == std::string_view::npos) return {};
    entry.remove_prefix(comma + 1);
  }
  return index < 6 ? entry.substr(0, entry.find(',')) : entry;
}

}  // namespace

void TargetCR::clear() {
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
  isPaoRemoved = true;
  // Both pointers stay null until a "pao.png" entry is built, so a level without a cannon passes
  // through here unharmed.
  if (paoBodySprite) paoBodySprite->setVisible(false);
  if (pao) pao->removeFromParent(true);
}

void TargetCR::clearBaffle(Bodies& bodies) {
  // Each request drops the body from this list, so walk a copy.
  const std::vector<b2Body*> monsters = std::move(baffleArray);
  // A moved-from vector has no guaranteed content; clearing makes it surely empty, and the
  // forget() calls made by remove() then find nothing to erase.
  baffleArray.clear();
  for (b2Body* body : monsters) bodies.remove(body);
}

void TargetCR::forget(b2Body* body) {
  std::erase(baffleArray, body);
}

void TargetCR::initTarget(b2World* world, engine::Node* playField) {
  const int count = intField(GameState::getNowCrosst(1));
  std::string_view text = GameState::getNowCrosst(2);
  maxDestoryNum = 0;
  // The smaller of the count and the entries present wins: a count of 3 with "A?B" builds two
  // pieces.
  for (int i = 0; i < count && !text.empty(); ++i) {
    const auto mark = text.find('?');
    const std::string_view entry = text.substr(0, mark);
    text = mark == std::string_view::npos ? std::string_view() : text.substr(mark + 1);
    createFromEntry(world, playField, entry);
  }
}

void TargetCR::createFromEntry(b2World* world, engine::Node* playField, std::string_view entry) {
  const std::string_view image = field(entry, 0);
  // Cows are counted by picture name, not by the kind field.
  if (image.find("cow") != std::string_view::npos) ++maxDestoryNum;
  const std::string_view where = field(entry, 1);
  // The first dash parts x from y, so x cannot be negative but y can: "300--20" gives y = -20.
  const auto dash = where.find('-');
  const double x = numberField(where.substr(0, dash));
  const double y = dash == std::string_view::npos ? 0.0 : numberField(where.substr(dash + 1));
  // Table coordinates are shifted into play-field points: "300-250" becomes (20, 150).
  const engine::Vec2 position(static_cast<float>(x - 280.0), static_cast<float>(y - 100.0));
  const bool isCircle = field(entry, 2) == "1";
  const bool isStatic = field(entry, 3) == "1";
  const int kind = intField(field(entry, 4));
  const float angle = static_cast<float>(intField(field(entry, 5)));

  const b2Vec2* vertices = nullptr;
  int vertexCount = 0;
  const std::string_view outline = field(entry, 6);
  // Outlines are numbered from 1, so "0" is free to mean none. A missing field is not equal to "0"
  // and takes the logged box path.
  if (outline != "0") {
    const int k = intField(outline);
    if (k >= 1 && k <= static_cast<int>(GameState::verticesArray.size())) {
      vertices = GameState::verticesArray[static_cast<std::size_t>(k - 1)].data();
      vertexCount = GameState::verticesCountArray[static_cast<std::size_t>(k - 1)];
    } else {
      // No such outline: the piece keeps its picture's box.
      engine::logf("level entry with unknown outline %d, built as a box: %.*s", k,
                   static_cast<int>(entry.size()), entry.data());
    }
  }
  createTarget(world, playField, image, position, angle, isCircle, isStatic, kind, vertices,
               vertexCount);
}

void TargetCR::createTarget(b2World* world, engine::Node* playField, std::string_view image,
                            engine::Vec2 position, float angle, bool isCircle, bool isStatic,
                            int kind, const b2Vec2* vertices, int vertexCount) {
  engine::Ref<engine::Sprite> sprite;
  // The kind decides where the picture comes from: the frame cache, nothing at all for the cannon,
  // or an image file.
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
    pao->initPao(position, sprite.get());
    paoBodySprite = sprite;
  }

  sprite->setTag(kind);
  // A door keeps its kind on bonus levels only; elsewhere it is tagged as wood, and
  // PieceFactory::kindOf then reports wood.
  if (kind == piece::Door) {
    if (rules::isBonusLevel(State::nowCrossNum)) {
      sprite->setOpacity(80);
    } else {
      sprite->setTag(piece::Wood);
    }
  } else if (kind == piece::HiddenDoor) {
    sprite->setOpacity(0);
  }
  const bool isGround = image == "ban.jpg";
  if (isGround) sprite->setVisible(false);

  b2BodyDef def;
  def.type = isStatic ? b2_staticBody : b2_dynamicBody;
  const float bodyX = isGround ? position.x + 70.0f : position.x;
  def.position = units::toMeters({bodyX, position.y});
  // The body takes radians counter-clockwise; PieceFactory negates the angle for the sprite.
  def.angle = angle * units::kRadiansPerDegree;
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
    // Only the width sets the radius; the height is ignored.
    circle.m_radius = halfW;
    fixture.shape = &circle;
    fixture.density = 0.5f;
    // Box2D accepts 3 to b2_maxPolygonVertices corners, so other counts fall through to the box.
    // An outline does not use the picture's size, so hasExtent stays true.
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
    // Box2D clones the shape here, so the local circle and polygon may go out of scope.
    body->CreateFixture(&fixture);
  } else {
    engine::logf("piece without a picture size, no shape: %.*s", static_cast<int>(image.size()),
                 image.data());
  }

  if (kind == piece::Monster) {
    // A disabled body neither moves nor collides until something enables it.
    body->SetEnabled(false);
    baffleArray.push_back(body);
  }
}
