/*
 * Runs a bonus board from its background to the report of its prize. The base constructor lays the
 * background; a derived constructor then calls addEgg for its monsters, which collects their tap
 * items in eggesArray, and initEggMenu makes the menu from that list, so the items have to be
 * added first. A tap reaches checkPrize, which draws, records and shows the prize and schedules
 * close, and close sends the number on as text.
 */
#include "bonus/HideGame.h"

#include <cstdio>

#include "bonus/HideGameBoards.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "pieces/LevelRules.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Score.h"

// Virtual calls made here run this class's own versions, even for a derived board. That is why
// initEgges is left to the derived constructors: from here it would reach the empty body below.
HideGame::HideGame() {
  init();
  prizeTaken = false;
  eventManager = EventManager::instance();
  initEggesArray();
  initBg();
}

// Of the 100 draws, 1 to 30 pay 6666, 31 to 60 pay 5555 and the other 40 pay no points, which
// checkPrize turns into a tool.
int HideGame::prizeForDraw(int r) {
  if (r <= 30) return 6666;
  if (r <= 60) return 5555;
  return 0;
}

int HideGame::slotOfCross(int cross) {
  return rules::bonusSlot(cross);
}

void HideGame::initEgges() {}

void HideGame::initBg() {
  std::string name = engine::format("%shide_cross_bg%i_%i.jpg", State::nameFront.c_str(),
                                    State::nowMissionNum, slotOfCross(State::nowCrossNum));
  addChild(engine::Sprite::create(name));
}

void HideGame::initEggesArray() {
  eggesArray.clear();
}

void HideGame::addEgg(std::string_view spritePicture, std::string_view itemPicture,
                      engine::Vec2 position, float scale, int rotation, engine::Node* parent) {
  auto egg = engine::Sprite::create(spritePicture);
  egg->setTag(kEggTag);
  egg->setScale(scale);
  if (rotation != 0) egg->setRotation(static_cast<float>(rotation));
  // Moves the origin from the screen's corner to its centre, so (sWidth / 2, sHeight / 2) becomes
  // (0, 0). The shift applies with a parent too.
  const engine::Vec2 local(position.x - static_cast<float>(State::sWidth / 2),
                           position.y - static_cast<float>(State::sHeight / 2));
  egg->setPosition(local);
  if (parent)
    parent->addChild(egg);
  else
    addChild(egg);

  // Unscaled and unrotated, so the whole picture around the monster reacts.
  auto item = engine::MenuItem::create(itemPicture, itemPicture,
                                       [this](engine::MenuItem* tapped) { checkPrize(tapped); });
  item->setPosition(local);
  if (!parent) item->setOpacity(0);
  eggesArray.push_back(item);
}

void HideGame::addEggsFromTable(int board, engine::Node* parent) {
  const BoardLayout* layout = boardLayout(board);
  if (!layout) return;
  for (std::size_t i = 0; i < layout->spots.size(); ++i) {
    const EggSpot& spot = layout->spots[i];
    addEgg(layout->pictures[i], layout->pictures[i], {spot.x, spot.y}, spot.scale, spot.rotation,
           parent);
  }
}

void HideGame::initEggMenu() {
  // Bushes and clouds in front of the monsters: they are hidden, not shown.
  addChild(engine::Sprite::create(engine::format("%shide_cross_front%i_%i.png",
                                                 State::nameFront.c_str(), State::nowMissionNum,
                                                 slotOfCross(State::nowCrossNum))));
  auto menu = engine::Menu::createWithArray(eggesArray);
  menu->setPosition(0, 0);
  addChild(menu);
}

void HideGame::checkPrize(engine::MenuItem* item) {
  if (prizeTaken) return;
  // Set before the draw, because the menu stays up for kCloseDelay and a second tap must not pay
  // again.
  prizeTaken = true;
  // The remainder is 0 to 99, so adding 1 gives 1 to 100: 259 becomes 60 and pays 5555.
  const int r = engine::Random::getInstance().next() % 100 + 1;
  prize = prizeForDraw(r);
  // Tools are indexed from 0 and missions from 1.
  if (prize == 0) State::awardTool(State::nowMissionNum - 1);
  addScore(item->getPosition(), prize);
  State::setHideScore(prize);
  scheduleOnce(
      "close", [this] { close(); }, kCloseDelay);
}

void HideGame::addScore(engine::Vec2 point, int value) {
  auto popup = engine::make<Score>();
  popup->init();
  popup->show(point, value);
  addChild(popup);
}

void HideGame::close() {
  // The host's result screen is built inside the send below; the board must
  // outlive its removal until then.
  engine::Ref<HideGame> keep(this);
  unscheduleAllCallbacks();
  for (const auto& child : getChildren())
    if (child->getTag() == kEggTag) child->stopAllActions();
  eggesArray.clear();
  removeFromParent(true);
  char text[16];
  std::snprintf(text, sizeof text, "%i", prize);
  eventManager->send(event::ShowHideResult, text, event::kToSprites);
}
