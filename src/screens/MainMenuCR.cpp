/*
 * Builds a wide landscape with four mission buttons on one node, scrollNode, and slides that node
 * sideways so that it comes to rest on one page at a time. The constructor works out the four
 * resting x positions, then glides to the page of the first mission not yet passed. While a finger
 * drags, scrollX keeps the resting x the drag is measured from; the end of the touch picks the
 * page and calls changeP, which sets scrollX anew. Pressing an open button stores the mission in
 * State and asks the layers for the next screen through EventManager.
 */
#include "screens/MainMenuCR.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Log.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"

namespace {

struct MissionButton {
  float x, y;
};
// Positions inside the mission menu, which sits at (-310, 50) in scrollNode.
constexpr MissionButton kMissionButtons[4] = {{150, -25}, {550, -65}, {925, -65}, {1295, -15}};
// How far scrollNode moves left of the screen centre for each page.
constexpr int kPageOffsets[4] = {0, 250, 600, 800};

}  // namespace

MainMenuCR::MainMenuCR() {
  setTouchEnabled(true);

  std::string name = engine::format("%smainmenu_bg.jpg", State::nameFront.c_str());
  auto background = engine::Sprite::create(name);
  background->setPosition(400, 240);
  addChild(background);

  scrollNode = engine::Sprite::create();
  name = engine::format("%smainmenu_part1.png", State::nameFront.c_str());
  auto part1 = engine::Sprite::create(name);
  part1->setPosition(0, 0);
  scrollNode->addChild(part1);
  name = engine::format("%smainmenu_part2.png", State::nameFront.c_str());
  auto part2 = engine::Sprite::create(name);
  part2->setPosition(799, 0);
  scrollNode->addChild(part2);
  scrollNode->setPosition(static_cast<float>(State::sWidth / 2), kScrollY);
  addChild(scrollNode);

  scrollX = static_cast<int>(scrollNode->getPositionX());
  currentPage = 0;

  // The targets are kept as text and parsed again in changeP. With sWidth 800 they are 400, 150,
  // -200 and -400. On page 1 the second button then stands at 150 - 310 + 550 = 390, close to the
  // screen's centre.
  for (int offset : kPageOffsets) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", State::sWidth / 2 - offset);
    pagePositions.emplace_back(text);
  }

  eventManager = EventManager::instance();
  initMenu();

  auto back = engine::MenuItem::create("btn_back.png", "btn_back.png",
                                       [this](engine::MenuItem*) { backToMainMenu(); });
  back->setPosition(70, 70);
  auto backMenu = engine::Menu::create(back);
  backMenu->setPosition(0, 0);
  // In the screen's corner, however wide the screen.
  backMenu->setEdge(engine::Node::Edge::Left);
  addChild(backMenu);

  // All four finished: start again from the first page.
  currentPage = State::passMissionNum == 4 ? 0 : State::passMissionNum;
  changeP();
}

void MainMenuCR::initMenu() {
  std::vector<engine::Ref<engine::MenuItem>> items;
  for (int i = 1; i <= 4; ++i) {
    // One mission past the passed count is open: with passMissionNum 1, missions 1 and 2 can be
    // pressed, while 3 and 4 get the "s" picture and are disabled.
    const bool open = i <= State::passMissionNum + 1;
    const std::string name =
        engine::format(open ? "btn_mainmenu_item%i.png" : "btn_mainmenu_item%is.png", i);
    auto item = engine::MenuItem::create(name, name,
                                         [this](engine::MenuItem* pressed) { menuClick(pressed); });
    item->setTag(i);
    item->setPosition(kMissionButtons[i - 1].x, kMissionButtons[i - 1].y);
    item->setEnabled(open);
    items.push_back(item);
  }
  missionMenu = engine::Menu::createWithArray(items);
  missionMenu->setPosition(-310, 50);
  scrollNode->addChild(missionMenu);
}

void MainMenuCR::menuClick(engine::MenuItem* item) {
  State::chooseMission(item->getTag());
  eventManager->send(event::ChangeMain, screenPayload(Screen::MissionPass), event::kToLayers);
}

void MainMenuCR::backToMainMenu() {
  eventManager->send(event::ChangeMain, screenPayload(Screen::Home), event::kToLayers);
}

void MainMenuCR::changeP() {
  // The index is not checked here, so currentPage has to stay within 0 to 3.
  scrollX = std::atoi(pagePositions[currentPage].c_str());
  // A glide still running is left alone; both move the node until it ends.
  scrollNode->runAction(engine::EaseOut::create(
      engine::MoveTo::create(0.5f, {static_cast<float>(scrollX), kScrollY}), 4));
}

void MainMenuCR::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.size() != 1) return;
  touchStartX = static_cast<int>(touches[0]->getLocation().x);
}

void MainMenuCR::ccTouchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.size() != 1) return;
  const float bound = static_cast<float>(State::sWidth / 2);
  // Measured from the touch's start, not from the previous move, so scrollX must not change during
  // a drag: with scrollX 400, a finger going from 500 to 420 puts the node at 320.
  float newX =
      touches[0]->getLocation().x - static_cast<float>(touchStartX) + static_cast<float>(scrollX);
  if (newX > bound) newX = bound;
  if (newX < -bound) newX = -bound;
  scrollNode->setPosition(newX, kScrollY);
}

void MainMenuCR::ccTouchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.size() != 1) return;
  // A drag turns one page at most, however long it is; -31 goes to the next page, -30 stays.
  const int d = static_cast<int>(touches[0]->getLocation().x) - touchStartX;
  if (d < -kSwipeThreshold && currentPage < 3) ++currentPage;
  if (d > kSwipeThreshold && currentPage > 0) --currentPage;
  // Also after a short drag or a tap, so the landscape settles on a page.
  changeP();
}
