/*
 * Builds the result screen of a bonus round and closes it again. showScore stacks a touch catcher,
 * the background, the close button and then the digits or the tool, all placed relative to the
 * screen's centre. close tells the layers that the round is over and then removes the screen.
 */
#include "bonus/HideGameResult.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

HideGameResult::HideGameResult() {
  init();
}

void HideGameResult::showScore(int prize) {
  std::string name = engine::format("%shelp_bg.png", State::nameFront.c_str());
  // Catches every touch no button takes, so the paused level stays untouched.
  auto catcher = engine::MenuItem::create(name, name, [this](engine::MenuItem*) { click(); });
  catcher->setPosition(0, 0);
  auto catcherMenu = engine::Menu::create(catcher);
  catcherMenu->setPosition(0, 0);
  addChild(catcherMenu);

  name = engine::format(prize != 0 ? "%swinHide_bg.jpg" : "%swinHide_bg2.jpg",
                        State::nameFront.c_str());
  auto background = engine::Sprite::create(name);
  background->setPosition(0, 0);
  addChild(background);

  auto closeItem =
      engine::MenuItem::create("btn_fail_close.png", "btn_fail_close.png", "btn_fail_close.png",
                               [this](engine::MenuItem*) { close(); });
  closeItem->setPosition(230, -160);
  auto menu = engine::Menu::create(closeItem);
  menu->setPosition(0, 0);
  addChild(menu);

  eventManager = EventManager::instance();

  if (prize != 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", prize);
    // x runs in screen coordinates and y is already relative to the centre, so only x is shifted
    // below. Each digit moves x on by its own drawn width: after one 30 wide, the next stands at
    // 320.
    int x = 290;
    const int y = 255 - State::sHeight / 2;
    for (const char* c = digits; *c; ++c) {
      const int d = (*c >= '0' && *c <= '9') ? *c - '0' : 0;
      char picture[24];
      std::snprintf(picture, sizeof picture, "hide_p%i.png", d);
      x += addNum({static_cast<float>(x - State::sWidth / 2), static_cast<float>(y)}, picture);
    }
  } else {
    // A prize of 0 means a tool was won, and the mission decides which picture shows it.
    name = engine::format("tool_big%i.png", State::nowMissionNum);
    auto tool = engine::Sprite::create(name);
    tool->setPosition(0, 0);
    addChild(tool);
  }
}

void HideGameResult::click() {}

void HideGameResult::close() {
  // Removal may drop the last other reference, so this one keeps the object alive until close
  // returns.
  engine::Ref<HideGameResult> keep(this);
  eventManager->send(event::CloseHideGame, payload::CloseHideGame, event::kToLayers);
  removeFromParent(true);
}

// Returns the width after scaling, cut to whole points, as the step to the next digit.
int HideGameResult::addNum(engine::Vec2 point, std::string_view name) {
  auto digit = engine::Sprite::create(name);
  digit->setPosition(point);
  addChild(digit);
  return static_cast<int>(digit->getContentSize().width * digit->getScaleX());
}
