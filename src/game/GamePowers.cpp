// The bottles' powers (split, speed-up, steering), the tool bottle and its
// button, and the cannon's stones.

#include <algorithm>
#include <cmath>

#include "actors/BulletsCR.h"
#include "actors/Pao.h"
#include "engine/Label.h"
#include "engine/PortableMath.h"
#include "game/GameCR.h"
#include "game/GameUpSprite.h"
#include "level/TargetCR.h"
#include "pieces/Bodies.h"
#include "pieces/PieceFactory.h"
#include "pieces/Units.h"
#include "progress/State.h"

namespace {

// A box of the sprite's size; a sprite without a picture still gets a body
// that Box2D accepts.
// The box fixture of split bottles and stones: the picture's size, density
// 1, the default friction and restitution.
void giveBox(b2Body& body, const engine::Sprite& sprite) {
  const engine::Size size = sprite.getContentSize();
  b2PolygonShape box;
  box.SetAsBox(std::max(size.width / 2 / units::kPointsPerMetre, b2_linearSlop),
               std::max(size.height / 2 / units::kPointsPerMetre, b2_linearSlop));
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.density = 1.0f;
  fixture.friction = 0.2f;
  fixture.restitution = 0;
  body.CreateFixture(&fixture);
}

// Half the offset across the flight (to the left of `heading`, degrees) that
// separates two upright boxes of `size` whose centres are 1 m ahead along
// headings 10 degrees apart, plus a point of air.
b2Vec2 splitSideStep(engine::Size size, float heading) {
  const float a = heading * b2_pi / 180;
  const b2Vec2 across(-engine::pmath::sin(a), engine::pmath::cos(a));
  const float spread = engine::pmath::sin(10 * b2_pi / 180);  // each half's own drift, metres
  const float w = size.width / units::kPointsPerMetre, h = size.height / units::kPointsPerMetre;
  const float sx = std::abs(across.x), sy = std::abs(across.y);
  const float need = std::min(sx > 1e-4f ? w / (2 * sx) : 1e9f, sy > 1e-4f ? h / (2 * sy) : 1e9f);
  const float step = std::max(0.0f, need - spread) + 1.0f / units::kPointsPerMetre;
  return step * across;
}

}  // namespace

void GameCR::enablePiecesExcept(std::span<const int> kept, bool enabled) {
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    const int kind = PieceFactory::kindOf(body);
    if (kind == piece::None) continue;
    if (std::find(kept.begin(), kept.end(), kind) != kept.end()) continue;
    body->SetEnabled(enabled);
  }
}

bool GameCR::isPaoPresent() const {
  return targetCR && targetCR->hasPao && !targetCR->isPaoRemoved && targetCR->pao;
}

void GameCR::stopPao() {
  if (isPaoPresent()) targetCR->pao->stopShot();
}

void GameCR::showToolCount() {
  // Tools are spent by the button and bought on the exchange, which resumes
  // the level when it closes: both pass through here.
  if (toolCount) toolCount->setString(std::to_string(State::getTool(State::nowMissionNum - 1)));
}

void GameCR::addToolBullet(engine::MenuItem* /*button*/) {
  if (bulletsCR->currentBullet == bulletsCR->maxNum && attempt.isToolLevel) return;
  if (State::getTool(State::nowMissionNum - 1) > 0) {
    if (toolMenu) toolMenu->setVisible(false);
    bulletsCR->addToolBullet(world.get(), playField.get());
    attempt.isToolUsed = true;
    State::spendTool(State::nowMissionNum - 1);
    showToolCount();
  } else {
    pause();
    gameUpSprite->showToolExchange();
  }
}

void GameCR::bottleSeparate() {
  b2Body* bottle = bulletsCR->currentBody;
  if (!bottle) return;
  const b2Vec2 v = bottle->GetLinearVelocity();
  const float speed = v.Length();
  const float heading = engine::pmath::atan2(v.y, v.x) * 180 / b2_pi;
  const int kinds[2] = {piece::SplitHalfOne, piece::SplitHalfTwo};
  const float turns[2] = {-10, 10};
  for (int i = 0; i < 2; ++i) {
    const float a = (heading + turns[i]) * b2_pi / 180;
    const b2Vec2 vi(speed * engine::pmath::cos(a), speed * engine::pmath::sin(a));
    auto sprite = engine::Sprite::create("bottle4.png");
    sprite->setTag(kinds[i]);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.angle = 0;
    def.position = bottle->GetPosition();
    if (vi.Length() > 0) def.position += (1.0f / vi.Length()) * vi;
    // Each half moves off to its own side of the flight far enough that the
    // two upright boxes do not overlap (Box2D would push them apart and
    // turn them).
    def.position += (i == 0 ? -1.0f : 1.0f) * splitSideStep(sprite->getContentSize(), heading);
    b2Body* extra = bodies->make(*playField, sprite, def);
    giveBox(*extra, *sprite);
    extra->SetLinearVelocity(vi);
    (i == 0 ? bulletsCR->separateBody1 : bulletsCR->separateBody2) = extra;
  }
  bulletsCR->isSeparated = true;
}

void GameCR::bottleUpgrade() {
  if (b2Body* bottle = bulletsCR->currentBody)
    bottle->SetLinearVelocity(2.0f * bottle->GetLinearVelocity());
}

void GameCR::bottleGoPoint(engine::Vec2 point) {
  b2Body* body = bulletsCR->currentBody;
  engine::Sprite* bottle = bottleSprite();
  if (!body || !bottle) return;
  const engine::Vec2 v = point - bottle->getPosition();
  const float length = v.length();
  if (length > 0) {
    // 8 newtons per point toward the tap.
    const engine::Vec2 force = v / length * (length / 125 * 1000);
    body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  }
  bulletsCR->showSpecialLine();
}

void GameCR::shot() {
  engine::Sprite* cannon = nullptr;
  for (b2Body* body = world->GetBodyList(); body && !cannon; body = body->GetNext())
    if (PieceFactory::kindOf(body) == piece::Cannon) cannon = PieceFactory::spriteOf(body);
  if (!cannon) return;
  launchStone(*world, *playField, cannon->getPosition());
}

b2Body* GameCR::launchStone(b2World& world, engine::Node& playField, engine::Vec2 cannon) {
  auto sprite = engine::Sprite::create("pao_stone.png");
  sprite->setTag(piece::Stone);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = units::toMeters({cannon.x - 100, cannon.y + 30});
  def.angle = 0;
  b2Body* stone = PieceFactory::create(world, playField, sprite, def);
  giveBox(*stone, *sprite);
  const engine::Vec2 aim =
      engine::Vec2(cannon.x - 300, cannon.y + 95) - engine::Vec2(cannon.x - 100, cannon.y + 30);
  const float length = aim.length();
  const engine::Vec2 force = aim / length * (length / 125 * 1300);
  stone->SetEnabled(true);
  stone->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  return stone;
}
