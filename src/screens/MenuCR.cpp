/*
 * Lays out thirteen level buttons in a grid, with a lock picture for each, and leaves open those
 * the player has reached. A press stores the level in State first and then sends the screen
 * change, so the choice is already made when the message is handled.
 */
#include "screens/MenuCR.h"

#include <vector>

#include "engine/Log.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/PackBar.h"
#include "shell/Screen.h"

MenuCR::MenuCR() {
  std::string name = engine::format("%smenu_cross_bg.jpg", State::nameFront.c_str());
  initWithFile(name);
  setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));
  initMenu();

  auto back = engine::MenuItem::create("btn_back.png", "btn_back.png",
                                       [this](engine::MenuItem*) { backToMainMenu(); });
  back->setPosition(508, 147);
  auto backMenu = engine::Menu::create(back);
  backMenu->setPosition(0, 0);
  addChild(backMenu);

  // Below the grid while the level's pictures arrive (in the browser).
  auto bar = PackBar::forLevel(State::nowMissionNum);
  bar->setPosition(static_cast<float>(State::sWidth / 2), 92);
  addChild(bar);

  eventManager = EventManager::instance();
}

// Buttons and locks are built in one pass but go to separate parents; lockLayer is added after the
// menu so that the locks lie over the buttons. With passCrossNum 2, levels 1 to 3 are enabled and
// 4 to 13 keep their lock.
void MenuCR::initMenu() {
  lockLayer = engine::Sprite::create();
  std::vector<engine::Ref<engine::MenuItem>> items;
  float x = 215, y = 316;
  for (int i = 1; i <= 13; ++i) {
    const std::string name = engine::format("btn_menu_cross_item%i.png", i);
    auto item = engine::MenuItem::create(name, name,
                                         [this](engine::MenuItem* pressed) { menuClick(pressed); });
    item->setPosition(x, y);
    item->setTag(i);
    items.push_back(item);

    auto lock = engine::Sprite::create("lock.png");
    lock->setPosition(x + 25, y - 8);
    lockLayer->addChild(lock);

    // The passed levels and the first unpassed one are open.
    if (i > State::passCrossNum + 1)
      item->setEnabled(false);
    else
      lock->setVisible(false);

    // Five to a row: level 5 stands at x 535, level 6 starts again at 215 with y 236, and level 13
    // ends the third row at (375, 156), which leaves room for the back button to its right.
    if (i % 5 == 0) {
      x = 215;
      y -= 80;
    } else {
      x += 80;
    }
  }
  levelMenu = engine::Menu::createWithArray(items);
  levelMenu->setPosition(0, 0);
  addChild(levelMenu);
  lockLayer->setPosition(0, 0);
  addChild(lockLayer);
}

void MenuCR::menuClick(engine::MenuItem* item) {
  State::chooseLevel(item->getTag());
  eventManager->send(event::ChangeMain, screenPayload(Screen::SelectBottle), event::kToLayers);
}

void MenuCR::backToMainMenu() {
  eventManager->send(event::ChangeMain, screenPayload(Screen::MissionMenu), event::kToLayers);
}
