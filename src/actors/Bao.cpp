/*
 * Plays a four-frame burst at a point and takes itself off its parent on a timer. The constructor
 * only sets up the node; initBao starts both. Leaving the screen early cancels the timer.
 */
#include "actors/Bao.h"

#include <cstdio>
#include <vector>

#include "engine/Texture.h"

Bao::Bao() {
  init();
}

void Bao::initBao(engine::Vec2 point) {
  auto& frames = engine::SpriteFrameCache::getInstance();
  frames.addSpriteFramesWithFile("bao.plist", "bao.png");
  std::vector<engine::Ref<engine::SpriteFrame>> burstFrames;
  for (int i = 1; i <= 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "bao%i.png", i);
    // A frame missing from the sheet is skipped, which shortens the burst.
    if (auto frame = frames.getSpriteFrameByName(name)) burstFrames.push_back(frame);
  }
  baoAnimate = engine::Animate::create(engine::Animation::create(std::move(burstFrames), 0.1f));
  auto burst = engine::Sprite::create();
  burst->setPosition(point);
  addChild(burst);
  burst->runAction(baoAnimate);
  schedule(
      "clear", [this] { clear(); }, 0.5f);
}

void Bao::clear() {
  removeFromParent(true);
}

void Bao::onExitTransitionDidStart() {
  unscheduleAllCallbacks();
  engine::Sprite::onExitTransitionDidStart();
}
