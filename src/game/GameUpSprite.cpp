/*
 * Shows one overlay at a time over the game and turns a matching page-close event into a continue
 * event. Each show path empties the layer before it adds a child, so overlays replace one another
 * and never stack. initUp has to run before events arrive, because get sends through the manager
 * stored there; clear undoes that registration.
 */
#include "game/GameUpSprite.h"

#include <charconv>

#include "game/GameCR.h"
#include "game/PauseCR.h"
#include "results/FailCR.h"
#include "results/WinCross.h"
#include "results/WinMission.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shop/ToolExchangeCR.h"

GameUpSprite::GameUpSprite() = default;

void GameUpSprite::initUp(GameCR* gameScreen) {
  game = gameScreen;
  eventManager = EventManager::instance();
  eventManager->addReg(event::HelpClose, this);
}

void GameUpSprite::get(const std::string& text) {
  // from_chars leaves this untouched when the text does not start with a number, so such text is
  // compared as -1.
  int code = -1;
  std::from_chars(text.data(), text.data() + text.size(), code);
  if (code != event::number(payload::PageClosed)) return;
  clearSprite();
  eventManager->send(event::GameContinue, payload::Continue, event::kToLayers);
}

void GameUpSprite::showPause() {
  clearSprite();
  addChild(engine::make<PauseCR>());
}

void GameUpSprite::showToolExchange() {
  clearSprite();
  auto exchange = engine::make<ToolExchangeCR>();
  exchange->unshowCanntExchange();
  addChild(exchange);
}

void GameUpSprite::showWin(int score) {
  showWinCross(score);
}

void GameUpSprite::showWinCross(int score) {
  clearSprite();
  auto win = engine::make<WinCross>();
  win->initScore(score);
  // Without initUp there is no game, and the overlay goes up without a link.
  if (game) win->setShareLink(game->shareLink());
  addChild(win);
}

void GameUpSprite::showWin2() {
  showWinMission();
}

void GameUpSprite::showWinMission() {
  clearSprite();
  auto win = engine::make<WinMission>();
  if (game) win->setShareLink(game->shareLink());
  addChild(win);
}

void GameUpSprite::showFail(int n) {
  clearSprite();
  auto fail = engine::make<FailCR>();
  fail->showScore(n);
  addChild(fail);
}

void GameUpSprite::clearSprite() {
  removeAllChildren(true);
}

void GameUpSprite::clear() {
  if (eventManager) eventManager->removeReg(event::HelpClose, this);
  clearSprite();
}
