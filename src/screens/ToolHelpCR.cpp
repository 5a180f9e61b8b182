/*
 * Shows the tool picture on a background with a close button. The button sends HelpClose and
 * leaves the page in place, so a receiver of that event has to take it down.
 */
#include "screens/ToolHelpCR.h"

#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

ToolHelpCR::ToolHelpCR() {
  std::string name = engine::format("%sstop_bg.jpg", State::nameFront.c_str());
  initWithFile(name);
  setPosition(400, 240);

  auto tools = engine::Sprite::create("tool_help.png");
  tools->setPosition(400, 240);
  addChild(tools);

  auto closeItem = engine::MenuItem::create("btn_stop_close.png", "btn_stop_close.png",
                                            [this](engine::MenuItem*) { close(); });
  // Set 60 points in from the far edges: (740, 420) for a State size of 800 by 480.
  closeItem->setPosition(static_cast<float>(State::sWidth - 60),
                         static_cast<float>(State::sHeight - 60));
  auto menu = engine::Menu::create(closeItem);
  menu->setPosition(0, 0);
  addChild(menu);

  eventManager = EventManager::instance();
}

void ToolHelpCR::close() {
  eventManager->send(event::HelpClose, payload::PageClosed, event::kToSprites);
}
