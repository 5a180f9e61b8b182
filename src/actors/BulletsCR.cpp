/*
 * Runs the bottle queue: bulletArray holds the bodies and currentBullet is the index of the next
 * one to go into the hand. createBullets fills the queue with disabled bodies, attachBullet takes
 * one and moves the rest up, and addToolBullet puts the tool bottle in front of those still
 * waiting. Bodies and sprites are moved separately here, so each shift has to change both by the
 * same distance. A repeating timer drops trail dots at the thrown bottle, and at both halves once
 * isSeparated is set.
 */
#include "actors/BulletsCR.h"

#include <algorithm>
#include <cstdio>

#include "engine/Action.h"
#include "pieces/PieceFactory.h"
#include "pieces/PieceKind.h"
#include "pieces/Units.h"
#include "progress/State.h"

namespace {
constexpr float kQueueScale = 0.7f;
// Box2D takes radians; this is pi / 4, or 45 degrees.
constexpr float kQuarterTurn = 0.7853982f;
// The trail's dots are no pieces, though tagged like health pictures.
constexpr int kDotTag = 10;
}  // namespace

BulletsCR::BulletsCR() {
  init();
}

float BulletsCR::queueY() {
  return State::nameFront == "p_" ? 339.0f : 275.0f;
}

b2Body* BulletsCR::makeBottle(b2World& world, engine::Node& playField, const char* picture,
                              int kind, float x, const rules::BottlePhysics& physics) {
  auto sprite = engine::Sprite::create(picture);
  sprite->setTag(kind);
  sprite->setScale(kQueueScale);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  // Asks Box2D for continuous collision against other moving bodies too, so that a fast bottle
  // doesn't pass through a thin piece between two steps.
  def.bullet = true;
  def.position = units::toMeters({x, queueY()});
  def.angle = 0;
  // A disabled body neither falls nor collides, which keeps the bottle standing in the queue until
  // it is enabled.
  def.enabled = false;
  sprite->setPosition(x, queueY());
  b2Body* body = PieceFactory::create(world, playField, sprite, def);
  b2CircleShape circle;
  circle.m_radius = physics.radius;
  b2FixtureDef fixture;
  fixture.shape = &circle;
  fixture.density = physics.density;
  fixture.friction = physics.friction;
  fixture.restitution = physics.restitution;
  body->CreateFixture(&fixture);
  return body;
}

void BulletsCR::createBullets(b2World* world, engine::Node* playField, int n) {
  currentBullet = 0;
  maxNum = n;
  if (n < 1 || !world || !playField) return;
  for (int i = 0; i < n; ++i) {
    const int v = State::at(State::selectedArray, i);
    char picture[32];
    if (v == 1) {
      std::snprintf(picture, sizeof picture, "bottle.png");
    } else {
      std::snprintf(picture, sizeof picture, "bottle%i.png", v);
    }
    // The first bottle gets the largest x, 40 points from the next: with n = 3 they stand at 160,
    // 120 and 80.
    bulletArray.push_back(makeBottle(*world, *playField, picture, piece::bottleForChoice(v),
                                     static_cast<float>((n - i + 1) * 40), rules::kBottle));
  }
}

void BulletsCR::attachBullet() {
  // With the queue used up nothing changes, and currentBody keeps its last value.
  if (currentBullet < 0 || currentBullet >= static_cast<int>(bulletArray.size())) return;
  currentBody = bulletArray[currentBullet];
  if (engine::Sprite* sprite = PieceFactory::spriteOf(currentBody)) {
    sprite->setScale(1.0f);
    sprite->stopAllActions();
    // Only the sprite glides; the body stays in the queue for these 0.4 s and aliveSelfTouch then
    // brings it to the hand.
    sprite->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.4f, throwPoint),
                                 engine::CallFunc::create([this] { aliveSelfTouch(); })));
  }
  // Advanced before the loop, so the bottle just taken isn't shifted with the waiting ones.
  currentBullet += 1;
  for (std::size_t i = currentBullet; i < bulletArray.size(); ++i) {
    b2Body* body = bulletArray[i];
    if (!body) continue;
    // Read before the body moves, since both new places are worked out from the old centre. The
    // circle is centred on its body, so the centre can serve as the position in SetTransform.
    const b2Vec2 centre = body->GetWorldCenter();
    if (engine::Sprite* sprite = PieceFactory::spriteOf(body)) {
      sprite->setScale(kQueueScale);
      sprite->setPosition(units::toPoints(centre) + engine::Vec2(20, 0));
    }
    // The same step as the sprite's 20 points, at 32 points to the metre: 20 / 32 = 0.625.
    body->SetTransform(centre + b2Vec2(0.625f, 0), 0);
  }
}

void BulletsCR::aliveSelfTouch() {
  // A bottle thrown before its move into the hand ended must not be pulled back.
  if (currentBody && !currentBody->IsEnabled() && !isHeld)
    currentBody->SetTransform(units::toMeters(throwPoint), kQuarterTurn);
}

void BulletsCR::addToolBullet(b2World* world, engine::Node* playField) {
  if (!world || !playField) return;
  char picture[32];
  std::snprintf(picture, sizeof picture, "tool%i.png", State::nowMissionNum);
  b2Body* tool =
      makeBottle(*world, *playField, picture, piece::ToolBottle, 160, rules::kToolBottle);
  // Inserting at the current index makes the tool bottle the next one attachBullet takes, and
  // bottles already used keep their indices.
  const int at = std::clamp(currentBullet, 0, static_cast<int>(bulletArray.size()));
  bulletArray.insert(bulletArray.begin() + at, tool);
  maxNum += 1;
  for (std::size_t i = at + 1; i < bulletArray.size(); ++i) {
    b2Body* body = bulletArray[i];
    if (!body) continue;
    const b2Vec2 centre = body->GetWorldCenter();
    if (engine::Sprite* sprite = PieceFactory::spriteOf(body)) {
      sprite->setScale(kQueueScale);
      sprite->setPosition(units::toPoints(centre) - engine::Vec2(35, 0));
    }
    // 35 points back, in metres: 35 / 32 = 1.09375.
    body->SetTransform(centre - b2Vec2(1.09375f, 0), 0);
  }
}

void BulletsCR::forget(b2Body* body) {
  if (currentBody == body) currentBody = nullptr;
  if (separateBody1 == body) separateBody1 = nullptr;
  if (separateBody2 == body) separateBody2 = nullptr;
  std::replace(bulletArray.begin(), bulletArray.end(), body, static_cast<b2Body*>(nullptr));
}

void BulletsCR::forgetAll() {
  bulletArray.clear();
  currentBody = separateBody1 = separateBody2 = nullptr;
}

void BulletsCR::addPoint() {
  auto dot = [this](b2Body* body) {
    const engine::Sprite* sprite = PieceFactory::spriteOf(body);
    if (!sprite) return;
    auto point = engine::Sprite::create("point.png");
    point->setTag(kDotTag);
    point->setPosition(sprite->getPosition());
    addChild(point);
  };
  dot(currentBody);
  if (isSeparated) {
    dot(separateBody1);
    dot(separateBody2);
  }
}

void BulletsCR::startShowLine() {
  clearLine();
  continueShowLine();
}

void BulletsCR::continueShowLine() {
  // A plain bottle starts no timer here and so leaves no trail by this path.
  if (currentBody && PieceFactory::kindOf(currentBody) != piece::PlainBottle)
    schedule(
        "addPoint", [this] { addPoint(); }, 0.07f);
}

void BulletsCR::showSpecialLine() {
  // The slower trail timer has to go first; this one then drops dots seven times as often.
  unscheduleAllCallbacks();
  schedule(
      "addPoint", [this] { addPoint(); }, 0.01f);
}

void BulletsCR::stopShowLine() {
  // Only stops new dots; those already dropped stay until clearLine.
  unscheduleAllCallbacks();
}

void BulletsCR::clearLine() {
  removeAllChildren(true);
}
