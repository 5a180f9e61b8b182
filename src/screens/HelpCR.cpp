/*
 * Shows the rules one picture at a time over whatever opened it. A page number picks the file, the
 * arrows move it within 1 to 6, and each change rebuilds the content of one layer. Closing
 * detaches the page first and then sends the event that tells listeners it is gone.
 */
#include "screens/HelpCR.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

namespace {
constexpr int kPageCount = 6;
}

HelpCR::HelpCR() {
  init();
  currentPic = 1;

  // Takes every touch no arrow takes, so nothing beneath the page reacts.
  auto blocker = engine::MenuItem::create("help_bg.png", "help_bg.png",
                                          [this](engine::MenuItem*) { click(); });
  blocker->setPosition(400, 240);
  auto blockerMenu = engine::Menu::create(blocker);
  blockerMenu->setPosition(0, 0);
  addChild(blockerMenu);

  // Pages go into a layer of their own, added after the blocker and before the buttons, so a page
  // turn leaves that order alone.
  picLayer = engine::Sprite::create();
  picLayer->setPosition(0, 0);
  addChild(picLayer);

  auto closeItem = engine::MenuItem::create("btn_fail_close.png", "btn_fail_close.png",
                                            [this](engine::MenuItem*) { close(); });
  closeItem->setPosition(648, 379);
  auto leftItem = engine::MenuItem::create("btn_help_left.png", "btn_help_left.png",
                                           [this](engine::MenuItem*) { left(); });
  leftItem->setPosition(79, 242);
  auto rightItem = engine::MenuItem::create("btn_help_right.png", "btn_help_right.png",
                                            [this](engine::MenuItem*) { right(); });
  rightItem->setPosition(745, 242);
  auto menu = engine::Menu::create(closeItem, leftItem, rightItem);
  menu->setPosition(0, 0);
  addChild(menu);

  eventManager = EventManager::instance();
  // Needs picLayer, which it empties and fills.
  setCurrentPic();
}

void HelpCR::click() {}

void HelpCR::setCurrentPic() {
  picLayer->removeAllChildren(true);
  std::string name = engine::format("%shelp%i.jpg", State::nameFront.c_str(), currentPic);
  auto page = engine::Sprite::create(name);
  page->setPosition(400, 240);
  picLayer->addChild(page);
}

void HelpCR::close() {
  // The receivers of "helpClose" may drop every other reference to this page.
  engine::Ref<HelpCR> keep(this);
  // From here the tree no longer holds the page, so keep is what lets the next line read
  // eventManager.
  removeFromParent(true);
  eventManager->send(event::HelpClose, payload::PageClosed, event::kToSprites);
}

void HelpCR::left() {
  // On page 1 this stays 1 and the same picture is loaded again.
  currentPic = std::max(1, currentPic - 1);
  setCurrentPic();
}

void HelpCR::right() {
  // On the last page min(6, 7) stays 6.
  currentPic = std::min(kPageCount, currentPic + 1);
  setCurrentPic();
}
