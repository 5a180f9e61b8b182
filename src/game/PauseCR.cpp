/*
 * Builds the pause panel and wires each picture button to a small handler. The constructor lays
 * out two menus, a backdrop that closes the pause and the buttons proper, and fetches the event
 * manager last; handlers use it only when tapped. Continue, restart, menu and sound are requests
 * sent as events, so the panel never touches the game itself. The three link buttons go to the
 * host through openPage, and the rules page is added as a child on top.
 */
#include "game/PauseCR.h"

#include <string>

#include "engine/Host.h"
#include "engine/Log.h"
#include "progress/State.h"
#include "screens/HelpCR.h"
#include "shell/Config.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"
#include "shell/SoundControl.h"

namespace {

engine::Ref<engine::MenuItem> button(const char* picture, engine::Vec2 at,
                                     std::function<void()> handler) {
  // The same picture serves both button states, and the wrapper drops the item argument so that
  // handlers need no parameters.
  auto item =
      engine::MenuItem::create(picture, picture, [handler](engine::MenuItem*) { handler(); });
  item->setPosition(at);
  return item;
}

void openPage(const std::string& url) {
  auto& host = engine::HostShell::getInstance();
  // On a host that cannot open pages the tap does nothing.
  if (host.canOpenURL()) host.openURL(url);
}

}  // namespace

PauseCR::PauseCR() {
  std::string panel = engine::format("%sstop_bg.jpg", State::nameFront.c_str());
  initWithFile(panel);
  const float w = static_cast<float>(State::sWidth);
  const float h = static_cast<float>(State::sHeight);
  setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));

  auto backdrop = engine::Menu::create(
      button("help_bg.png",
             {static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2)},
             [this] { close(); }));
  backdrop->setPosition(0, 0);
  addChild(backdrop);

  // The picture follows the volume at the time of building and uses the same pair as sound(), so
  // the two must be changed together.
  soundButton =
      button(SoundControl::getVolume() != 0 ? "btn_stop_sound.png" : "btn_stop_sound2.png",
             {100, 182}, [this] { sound(); });
  // In the screen's corner, beside the panels, however wide the screen.
  auto closeButton = button("btn_stop_close.png", {w - 60, h - 60}, [this] { close(); });
  closeButton->setEdge(engine::Node::Edge::Right);
  auto buttons = engine::Menu::create(
      closeButton, button("btn_stop_help.png", {170, 100}, [this] { help(); }), soundButton,
      button("btn_stop_restart.png", {152, 282}, [this] { restart(); }),
      button("btn_stop_menu.png", {214, 202}, [this] { menu(); }),
      button("btn_stop_link1.png", {478, 393}, [this] { product(); }),
      button("btn_stop_link2.png", {478, 237}, [this] { weibo(); }),
      button("btn_stop_link3.png", {478, 79}, [this] { download(); }));
  buttons->setPosition(0, 0);
  addChild(buttons);

  eventManager = EventManager::instance();
}

void PauseCR::close() {
  // The panel does not remove itself here; it stays up until its owner clears it.
  eventManager->send(event::GameContinue, payload::Continue, event::kToLayers);
}

void PauseCR::help() {
  auto rules = engine::make<HelpCR>();
  rules->setPosition(0, 0);
  addChild(rules);
}

void PauseCR::sound() {
  // The volume is read once, before the event goes out, and the picture shows the state being
  // asked for: a volume other than 0 leads to the off picture and MusicOff.
  if (SoundControl::getVolume() != 0) {
    soundButton->setNormalImage("btn_stop_sound2.png");
    eventManager->send(event::SetSound, sound::MusicOff, event::kToSprites);
  } else {
    soundButton->setNormalImage("btn_stop_sound.png");
    eventManager->send(event::SetSound, sound::MusicOn, event::kToSprites);
  }
}

void PauseCR::restart() {
  eventManager->send(event::GameRestart, payload::Restart, event::kToLayers);
}

void PauseCR::menu() {
  eventManager->send(event::SetSound, sound::Title, event::kToSprites);
  eventManager->send(event::ChangeMain, screenPayload(Screen::LevelMenu), event::kToLayers);
}

void PauseCR::product() {
  openPage(Config::productPage());
}

void PauseCR::weibo() {
  openPage(Config::weiboAccountPage());
}

void PauseCR::download() {
  openPage(Config::downloadPage());
}

void PauseCR::click() {}
