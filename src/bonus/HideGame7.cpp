/*
 * Builds a board whose monsters and tap items hang under a windmill sprite. initOther must come
 * before initEgges, which needs the windmill and its anchor.
 */
#include "bonus/HideGame7.h"

#include "bonus/HideGameBoards.h"
#include "progress/State.h"
#include "shell/Score.h"

HideGame7::HideGame7() {
  initOther();
  initEgges();
}

void HideGame7::initOther() {
  windmill = engine::Sprite::create("hide_cross3_1fengche.png");
  windmill->setPosition(static_cast<float>(400 - State::sWidth / 2),
                        static_cast<float>(240 - State::sHeight / 2));
  addChild(windmill);
  eggAnchor = engine::Sprite::create();
  // Cancels the half screen that addEgg takes off, so table positions count straight in the
  // windmill's space.
  eggAnchor->setPosition(static_cast<float>(State::sWidth / 2),
                         static_cast<float>(State::sHeight / 2));
  windmill->addChild(eggAnchor);
}

void HideGame7::initEgges() {
  addEggsFromTable(7, eggAnchor.get());
  initEggMenu();
}

void HideGame7::initEggMenu() {
  auto menu = engine::Menu::createWithArray(eggesArray);
  // The items carry the same half-screen shift as the sprites, so their menu needs the same
  // offset.
  menu->setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));
  windmill->addChild(menu);
}

// On an 800 wide screen the spot at x 76 arrives as -324; adding 230 gives -94 on the board, which
// is 306 on the screen, or 230 + 76.
void HideGame7::addScore(engine::Vec2 point, int value) {
  // From the windmill's space to the board's: the picture's lower-left corner
  // lies at screen (230, 140) for a 340 x 200 windmill.
  auto popup = engine::make<Score>();
  popup->init();
  popup->show({point.x + 230, point.y + 140}, value);
  addChild(popup);
}
