/*
 * Shows the won-level screen and leads back to the level menu. The constructor sets up the
 * background, buttons and sound from State's prefix and layout area; the score and the optional
 * share button are added afterwards through initScore and setShareLink. Both replay and close end
 * in the same two events, sent through the shared EventManager.
 */
#include "results/WinCross.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "results/ShareLinkButton.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"

WinCross::WinCross() {
  std::string background = engine::format("%swin_cross_bg.jpg", State::nameFront.c_str());
  initWithFile(background);
  setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));
  initBtn();
  eventManager = EventManager::instance();
  eventManager->send(event::SetSound, sound::Success, event::kToSprites);
}

// Draws one picture per character from left to right, each placed after the width of the one
// before: 740 uses wp7, wp4 and wp0. It adds to what is there, so call it once per screen.
void WinCross::initScore(int score) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", score);
  int x = 620;
  for (const char* c = text; *c; ++c) {
    // A character that is no digit, such as a minus sign, falls back to wp0 so that the name stays
    // one of the ten digit pictures.
    const int digit = (*c >= '0' && *c <= '9') ? *c - '0' : 0;
    char name[16];
    std::snprintf(name, sizeof name, "wp%i.png", digit);
    x += addNum({static_cast<float>(x - 2), 182}, name);
  }
}

int WinCross::addNum(engine::Vec2 point, std::string_view name) {
  auto digit = engine::Sprite::create(name);
  digit->setPosition(point);
  addChild(digit);
  return static_cast<int>(digit->getContentSize().width * digit->getScaleX());
}

// Positions count back from the right edge, so the buttons keep their corner at any layout width.
void WinCross::initBtn() {
  const float w = static_cast<float>(State::sWidth);
  auto replay = engine::MenuItem::create("btn_fail_replay.png", "btn_fail_replay.png",
                                         [this](engine::MenuItem*) { restart(); });
  replay->setPosition(w - 135, 70);
  auto back = engine::MenuItem::create("btn_fail_close.png", "btn_fail_close.png",
                                       [this](engine::MenuItem*) { close(); });
  back->setPosition(w - 55, 70);
  auto menu = engine::Menu::create(replay, back);
  menu->setPosition(0, 0);
  addChild(menu);
}

void WinCross::close() {
  eventManager->send(event::SetSound, sound::Title, event::kToSprites);
  eventManager->send(event::ChangeMain, screenPayload(Screen::LevelMenu), event::kToLayers);
}

// The player picks the level again from the level menu.
void WinCross::restart() {
  close();
}

void WinCross::weibo() {}

void WinCross::setShareLink(std::string link) {
  // Without a link there is nothing to hand over, so no button is added.
  if (link.empty()) return;
  // Left of the replay and close buttons, the same size, on the same row.
  linkButton = engine::make<ShareLinkButton>(
      std::move(link), engine::Vec2(static_cast<float>(State::sWidth) - 215, 70),
      engine::Vec2(static_cast<float>(State::sWidth / 2), 40));
  addChild(linkButton);
}
