/*
 * Moves a cow picture from start to end in one second, then takes the node off its parent; initCow
 * sets it going.
 */
#include "actors/ReleaseCow.h"

#include "engine/Action.h"

ReleaseCow::ReleaseCow() {
  init();
}

void ReleaseCow::initCow(engine::Vec2 start, engine::Vec2 end) {
  cowSprite = engine::Sprite::create("cow_win.png");
  addChild(cowSprite);
  setPosition(start);
  runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, end),
                                     engine::CallFunc::create([this] { completeMove(); })));
}

void ReleaseCow::completeMove() {
  removeFromParent(true);
}
