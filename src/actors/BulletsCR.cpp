#include "actors/BulletsCR.h"

#include <algorithm>
#include <cstdio>

#include "engine/Action.h"
#include "game/PieceFactory.h"
#include "progress/State.h"

namespace {
constexpr float kQueueScale = 0.7f;
constexpr float kQuarterTurn = 0.7853982f;
}  // namespace

BulletsCR::BulletsCR() {
  init();
}

float BulletsCR::queueY() {
  return State::nameFront == "p_" ? 339.0f : 275.0f;
}

b2Body* BulletsCR::makeBottle(b2World& world, engine::Node& playField, const char* picture,
                              int kind, float x, float density) {
  auto sprite = engine::Sprite::create(picture);
  sprite->setTag(kind);
  sprite->setScale(kQueueScale);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.bullet = true;
  def.position.Set(x / 32, queueY() / 32);
  def.angle = 0;
  def.enabled = false;
  sprite->setPosition(x, queueY());
  b2Body* body = PieceFactory::create(world, playField, sprite, def);
  b2CircleShape circle;
  circle.m_radius = kRadius;
  b2FixtureDef fixture;
  fixture.shape = &circle;
  fixture.density = density;
  fixture.friction = 0.99f;
  fixture.restitution = 0.2f;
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
    int kind = 30;
    if (v == 1) {
      std::snprintf(picture, sizeof picture, "bottle.png");
    } else {
      std::snprintf(picture, sizeof picture, "bottle%i.png", v);
      kind = v + 29;
    }
    bulletArray.push_back(
        makeBottle(*world, *playField, picture, kind, static_cast<float>((n - i + 1) * 40), 2.5f));
  }
}

void BulletsCR::attachBullet() {
  if (currentBullet < 0 || currentBullet >= static_cast<int>(bulletArray.size())) return;
  currentBody = bulletArray[currentBullet];
  if (engine::Sprite* sprite = PieceFactory::spriteOf(currentBody)) {
    sprite->setScale(1.0f);
    sprite->stopAllActions();
    sprite->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.4f, throwPoint),
                                 engine::CallFunc::create([this] { aliveSelfTouch(); })));
  }
  currentBullet += 1;
  for (std::size_t i = currentBullet; i < bulletArray.size(); ++i) {
    b2Body* body = bulletArray[i];
    if (!body) continue;
    const b2Vec2 centre = body->GetWorldCenter();
    if (engine::Sprite* sprite = PieceFactory::spriteOf(body)) {
      sprite->setScale(kQueueScale);
      sprite->setPosition(toPixels(centre) + engine::Vec2(20, 0));
    }
    body->SetTransform(centre + b2Vec2(0.625f, 0), 0);
  }
}

void BulletsCR::aliveSelfTouch() {
  // A bottle thrown before its move into the hand ended must not be pulled back.
  if (currentBody && !currentBody->IsEnabled() && !isHeld)
    currentBody->SetTransform(toMeters(throwPoint), kQuarterTurn);
}

void BulletsCR::addToolBullet(b2World* world, engine::Node* playField) {
  if (!world || !playField) return;
  char picture[32];
  std::snprintf(picture, sizeof picture, "tool%i.png", State::nowMissionNum);
  b2Body* tool = makeBottle(*world, *playField, picture, 34, 160, 2.0f);
  const int at = std::clamp(currentBullet, 0, static_cast<int>(bulletArray.size()));
  bulletArray.insert(bulletArray.begin() + at, tool);
  maxNum += 1;
  for (std::size_t i = at + 1; i < bulletArray.size(); ++i) {
    b2Body* body = bulletArray[i];
    if (!body) continue;
    const b2Vec2 centre = body->GetWorldCenter();
    if (engine::Sprite* sprite = PieceFactory::spriteOf(body)) {
      sprite->setScale(kQueueScale);
      sprite->setPosition(toPixels(centre) - engine::Vec2(35, 0));
    }
    body->SetTransform(centre - b2Vec2(1.09375f, 0), 0);
  }
}

b2Vec2 BulletsCR::toMeters(engine::Vec2 point) const {
  return {point.x / 32, point.y / 32};
}

engine::Vec2 BulletsCR::toPixels(b2Vec2 v) const {
  return {v.x * 32, v.y * 32};
}

void BulletsCR::addPoint() {
  auto dot = [this](b2Body* body) {
    const engine::Sprite* sprite = PieceFactory::spriteOf(body);
    if (!sprite) return;
    auto point = engine::Sprite::create("point.png");
    point->setTag(10);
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
  if (currentBody && PieceFactory::kindOf(currentBody) != 30)
    schedule(
        "addPoint", [this] { addPoint(); }, 0.07f);
}

void BulletsCR::showSpecialLine() {
  unscheduleAllCallbacks();
  schedule(
      "addPoint", [this] { addPoint(); }, 0.01f);
}

void BulletsCR::stopShowLine() {
  unscheduleAllCallbacks();
}

void BulletsCR::clearLine() {
  removeAllChildren(true);
}
