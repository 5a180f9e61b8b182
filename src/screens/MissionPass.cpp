/*
 * Shows the current mission's picture in the middle of the screen with one button on it, and
 * switches to that mission's tune. The constructor builds it all and sends the tune; the button
 * calls go(), which brings back the title music and asks the layers for the next screen.
 */
#include "screens/MissionPass.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"

MissionPass::MissionPass() {
  std::string name =
      engine::format("%smission_pass%i.jpg", State::nameFront.c_str(), State::nowMissionNum);
  initWithFile(name);
  setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));
  eventManager = EventManager::instance();

  // The final card, after the last mission was continued from its cleared screen.
  const bool finalCard = State::nowMissionNum == 5 && !State::isMainMenuClick;
  const char* picture = finalCard ? "btn_mission_pass_win.png" : "btn_mission_pass_go.png";
  auto button =
      engine::MenuItem::create(picture, picture, picture, [this](engine::MenuItem*) { go(); });
  button->setPosition(635, finalCard ? 125 : 128);
  auto menu = engine::Menu::create(button);
  menu->setPosition(0, 0);
  addChild(menu);

  State::missionPassShown();

  char tune[16];
  // Mission 2 sends "32"; sixteen characters hold any int.
  std::snprintf(tune, sizeof tune, "%i", State::nowMissionNum + sound::kPassTune);
  eventManager->send(event::SetSound, tune, event::kToSprites);
}

void MissionPass::go() {
  eventManager->send(event::SetSound, sound::Title, event::kToSprites);
  // Only the mission number counts here, so mission 5 returns to the mission menu whichever button
  // picture it had.
  if (State::nowMissionNum == 5) {
    eventManager->send(event::ChangeMain, screenPayload(Screen::MissionMenu), event::kToLayers);
    return;
  }
  State::setPassCross();
  eventManager->send(event::ChangeMain, screenPayload(Screen::LevelMenu), event::kToLayers);
}
