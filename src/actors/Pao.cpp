/*
 * Fires the cannon on a repeating timer. Each shot hides the still picture, plays the firing
 * frames on the cannon's sprite and schedules realShot, which sends the event asking for a stone.
 * Nothing fires until initPao has started the timer, and stopShot or leaving the screen ends it.
 */
#include "actors/Pao.h"

#include <cstdio>
#include <vector>

#include "engine/Texture.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

namespace {
constexpr float kShotPeriod = 2.0f;
// The stone leaves when the muzzle flash shows, not when the shot begins.
constexpr float kStoneDelay = 0.3f;
}  // namespace

Pao::Pao() : eventManager(EventManager::instance()) {
  init();
}

void Pao::initPao(engine::Vec2 /*position*/, engine::Sprite* sprite) {
  paoSprite = sprite;
  auto& frames = engine::SpriteFrameCache::getInstance();
  frames.addSpriteFramesWithFile("pao.plist", "pao.png");
  std::vector<engine::Ref<engine::SpriteFrame>> shotFrames;
  for (int i = 1; i <= 5; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "pao%i.png", i);
    if (auto frame = frames.getSpriteFrameByName(name)) shotFrames.push_back(frame);
  }
  shotAnimate = engine::Animate::create(engine::Animation::create(std::move(shotFrames), 0.1f));
  paoStill = engine::Sprite::create("pao1s.png");
  if (paoSprite) paoSprite->addChild(paoStill);
  schedule(
      "shot", [this] { shot(); }, kShotPeriod);
}

void Pao::clear() {}

void Pao::pause() {
  isPause = true;
}

void Pao::continues() {
  isPause = false;
}

void Pao::stopShot() {
  // Also drops a stone that is still waiting for its delay.
  unscheduleAllCallbacks();
}

void Pao::shot() {
  // The timer runs on through a pause, so after continues the next shot comes at the next tick,
  // not a full period later.
  if (isPause) return;
  if (paoStill) paoStill->setVisible(false);
  if (paoSprite && shotAnimate) {
    paoSprite->stopAllActions();
    // Each shot runs a copy, which leaves shotAnimate as an unused pattern for the next.
    paoSprite->runAction(shotAnimate->clone());
  }
  scheduleOnce(
      "realShot", [this] { realShot(); }, kStoneDelay);
}

void Pao::realShot() {
  eventManager->send(event::PaoShot, payload::CannonShot, event::kToLayers);
}

void Pao::onExitTransitionDidStart() {
  unscheduleAllCallbacks();
  engine::Sprite::onExitTransitionDidStart();
}
