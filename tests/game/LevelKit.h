#pragma once
// A game screen on a running headless stage, with helpers that aim and throw
// through real touches at the screen points the player would use.

#include <cmath>
#include <functional>

#include "PlayKit.h"
#include "actors/Baby.h"
#include "actors/BulletsCR.h"
#include "actors/MyContactListener.h"
#include "actors/ReleaseCow.h"
#include "game/GameCR.h"
#include "game/GameUpSprite.h"
#include "game/PageScrollLayer.h"
#include "level/TargetCR.h"
#include "pieces/PieceFactory.h"

namespace playkit {

class Level {
 public:
  explicit Level(int mission = 1, int cross = 1, std::vector<int> bottles = {1, 1, 1})
      : stage(mission, cross, std::move(bottles)) {
    game = engine::make<GameCR>();
    stage.scene().addChild(game);
  }
  ~Level() {
    game->clear();
    game->removeFromParent(true);
  }

  // The view glides to the thrower 1.5 s after opening; let it arrive.
  void waitForThrower() { stage.seconds(3.0); }

  engine::Vec2 screenOf(engine::Vec2 field) const {
    return game->worldLayer->convertToWorldSpace(field);
  }
  engine::Sprite* bottle() const { return PieceFactory::spriteOf(game->bulletsCR->currentBody); }
  engine::Vec2 bottleOnScreen() const { return screenOf(bottle()->getPosition()); }

  void grab() { touchDown(bottleOnScreen()); }
  // Drags the held bottle so the finger is at `field` (play-field points).
  void pullTo(engine::Vec2 field) { touchMove(screenOf(field)); }
  void release(engine::Vec2 field) { touchUp(screenOf(field)); }
  void throwAt(engine::Vec2 field) {
    grab();
    pullTo(field);
    release(field);
  }
  // Puts a finger on the bottle and moves it by `by` (design points) in a few
  // steps, one frame apart, as a hand would; `release` lets go there.
  engine::Vec2 drag(engine::Vec2 by, bool letGo = true) {
    const engine::Vec2 down = bottleOnScreen();
    touchDown(down);
    for (int i = 1; i <= 4; ++i) {
      touchMove(down + by * (static_cast<float>(i) / 4));
      stage.frames(1);
    }
    if (letGo) touchUp(down + by);
    return down;
  }
  // Down and to the right: the bottle lands on the ground board beside the
  // thrower, touching nothing else.
  void throwToGround() { throwAt({400, 500}); }

  // Runs frames until `done` holds, at most `limit` seconds; returns whether it held.
  bool runUntil(const std::function<bool()>& done, double limit) {
    const int frames = static_cast<int>(limit * 60);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      stage.frames(1);
    }
    return done();
  }
  bool waitForThrowEnd(double limit = 6.0) {
    return runUntil([this] { return !game->flight.isFlying; }, limit);
  }

  std::vector<b2Body*> bodiesOfKind(std::initializer_list<int> kinds) const {
    std::vector<b2Body*> found;
    for (b2Body* b = game->world->GetBodyList(); b; b = b->GetNext()) {
      const int kind = PieceFactory::kindOf(b);
      if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) found.push_back(b);
    }
    return found;
  }
  // Queues every cow as struck hard, as the contact rules would.
  void strikeEveryCow() {
    for (b2Body* cow : bodiesOfKind({1, 2})) game->contactListener->hitBodies.insert(cow);
  }
  template <class T>
  T* overlay() const {
    if (game->gameUpSprite->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<T*>(game->gameUpSprite->getChildren().front().get());
  }

  Stage stage;
  engine::Ref<GameCR> game;
};

}  // namespace playkit
