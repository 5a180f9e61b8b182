#include "bonus/HideGameCR.h"

#include <cstdlib>

#include "bonus/HideGameBoards.h"
#include "bonus/HideGameResult.h"
#include "progress/State.h"
#include "shell/EventManager.h"

HideGameCR::HideGameCR() {
  init();
  eventManager = EventManager::instance();
  eventManager->addReg("showHideResult", this);
}

void HideGameCR::get(const std::string& text) {
  showResult(std::atoi(text.c_str()));
}

void HideGameCR::showHideGame() {
  auto board = createHideGame(boardNumberFor(State::nowMissionNum, State::nowCrossNum));
  if (!board) return;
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

void HideGameCR::clear() {
  eventManager->removeReg("showHideResult", this);
}
