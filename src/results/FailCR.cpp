/*
 * Builds the screen for a lost level: a background chosen by mission, an invisible touch catcher
 * and two buttons, with the score drawn later by showScore. State must already hold the mission,
 * the picture prefix and the layout area, since the constructor reads them. Button presses leave
 * as events through the shared EventManager.
 */
#include "results/FailCR.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"

namespace {
constexpr int kReplayTag = 1;
constexpr int kCloseTag = 2;
}  // namespace

FailCR::FailCR() {
  // Each season loses in its own landscape.
  const int season = std::clamp(State::nowMissionNum, 1, 4);
  // Mission 3 picks fail_bg3.jpg behind the prefix; the clamp gives a mission still at 0 the first
  // picture.
  std::string background = engine::format("%sfail_bg%i.jpg", State::nameFront.c_str(), season);
  initWithFile(background);
  const engine::Vec2 centre(static_cast<float>(State::sWidth / 2),
                            static_cast<float>(State::sHeight / 2));
  setPosition(centre);

  // Takes every touch that no button takes, so the level beneath stays still.
  auto catcher = engine::MenuItem::create("help_bg.png", "help_bg.png",
                                          [this](engine::MenuItem*) { click(); });
  catcher->setOpacity(0);
  catcher->setPosition(centre);
  auto catcherMenu = engine::Menu::create(catcher);
  catcherMenu->setPosition(0, 0);
  addChild(catcherMenu);

  // Called from the constructor, so FailCR's own initBtn runs even if a derived class overrides
  // it.
  initBtn();
  eventManager = EventManager::instance();
  eventManager->send(event::SetSound, sound::Fail, event::kToSprites);
}

// Negative values show as 0, so the text holds digits only. With digits 20 wide, 305 is drawn at x
// 612, 632 and 652. Earlier digits are not removed, so call it once per screen.
void FailCR::showScore(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", std::max(value, 0));
  int x = 614;
  for (const char* c = text; *c; ++c) {
    char name[16];
    std::snprintf(name, sizeof name, "wp%i.png", *c - '0');
    x += addNum({static_cast<float>(x - 2), 166}, name);
  }
}

// Returns the scaled width, cut to whole points, by which showScore moves on.
int FailCR::addNum(engine::Vec2 point, std::string_view name) {
  auto digit = engine::Sprite::create(name);
  digit->setPosition(point);
  addChild(digit);
  return static_cast<int>(digit->getContentSize().width * digit->getScaleX());
}

void FailCR::initBtn() {
  const float w = static_cast<float>(State::sWidth);
  auto onPress = [this](engine::MenuItem* item) { menuClick(item); };
  auto replay = engine::MenuItem::create("btn_fail_replay.png", "btn_fail_replay.png", onPress);
  replay->setPosition(w - 135, 70);
  replay->setTag(kReplayTag);
  auto back = engine::MenuItem::create("btn_fail_close.png", "btn_fail_close.png", onPress);
  back->setPosition(w - 55, 70);
  back->setTag(kCloseTag);
  auto menu = engine::Menu::create(replay, back);
  menu->setPosition(0, 0);
  addChild(menu);
}

// Anything but the replay tag, a null item included, leads to the level menu.
void FailCR::menuClick(engine::MenuItem* item) {
  if (item && item->getTag() == kReplayTag) {
    eventManager->send(event::GameRestart, payload::Restart, event::kToLayers);
    return;
  }
  eventManager->send(event::SetSound, sound::Title, event::kToSprites);
  eventManager->send(event::ChangeMain, screenPayload(Screen::LevelMenu), event::kToLayers);
}

// Empty because the catcher only has to take the touch.
void FailCR::click() {}
