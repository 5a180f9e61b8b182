/*
 * Hosts the bonus round over the paused level. showHideGame puts the level's board above a touch
 * catcher, the board's event brings the prize as text to get, and the result screen follows. The
 * catcher stays through both and marks the round as open until closeHideGame.
 */
#include "bonus/HideGameCR.h"

#include <cstdlib>

#include "bonus/HideGameBoards.h"
#include "bonus/HideGameResult.h"
#include "engine/Menu.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

HideGameCR::HideGameCR() {
  init();
  eventManager = EventManager::instance();
  eventManager->addReg(event::ShowHideResult, this);
}

void HideGameCR::get(const std::string& text) {
  showResult(std::atoi(text.c_str()));
}

void HideGameCR::showHideGame() {
  auto board = createHideGame(boardNumberFor(State::nowMissionNum, State::nowCrossNum));
  // Leaving before the catcher is made keeps a level without a board open to touches.
  if (!board) return;
  if (!catcher) {
    const engine::Vec2 centre(static_cast<float>(State::sWidth / 2),
                              static_cast<float>(State::sHeight / 2));
    auto item = engine::MenuItem::create("help_bg.png", "help_bg.png", [](engine::MenuItem*) {});
    item->setOpacity(0);
    item->setPosition(centre);
    auto menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    catcher = menu;
    // Added before the board, so that the board lies above it.
    addChild(menu);
  }
  board->setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));
  addChild(board);
}

void HideGameCR::showResult(int prize) {
  auto result = engine::make<HideGameResult>();
  result->setPosition(static_cast<float>(State::sWidth / 2),
                      static_cast<float>(State::sHeight / 2));
  result->showScore(prize);
  addChild(result);
}

void HideGameCR::closeHideGame() {
  // A repeated call does nothing, so a restart may call this whether or not a round is open.
  if (!catcher) return;
  catcher->removeFromParent(true);
  catcher = nullptr;
}

void HideGameCR::clear() {
  eventManager->removeReg(event::ShowHideResult, this);
  closeHideGame();
}
