// What the game screen does when the bus calls: the contact rules' reports,
// the cannon's shots, the overlays' answers; and pausing and resuming.

#include <charconv>

#include "actors/Bao.h"
#include "actors/BulletsCR.h"
#include "actors/Pao.h"
#include "bonus/HideGameCR.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game/GameCR.h"
#include "game/GameUpSprite.h"
#include "game/PageScrollLayer.h"
#include "game/ScoreShow.h"
#include "level/TargetCR.h"
#include "pieces/LevelRules.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Score.h"
#include "shell/Screen.h"

void GameCR::get(const std::string& text) {
  int code = -1;
  if (std::from_chars(text.data(), text.data() + text.size(), code).ec != std::errc()) return;
  switch (code) {
    case event::number(payload::Restart):
      resetGame();
      break;
    case event::number(payload::Continue):
      continues();
      break;
    case event::number(payload::CloseHideGame):
      hideGameCR->closeHideGame();
      continues();
      break;
    case event::number(payload::ShowHide):
      if (rules::isBonusLevel(State::nowCrossNum)) showHideGame();
      break;
    case event::number(payload::WoodHit):
      bulletsCR->stopShowLine();
      if (engine::Sprite* bottle = bottleSprite()) addScore(bottle->getPosition(), 999);
      break;
    case event::number(payload::BottleDone):
      flight.isBottleGone = true;
      break;
    case event::number(payload::SplitOneDone):
      flight.isSplitOneLanded = true;
      break;
    case event::number(payload::SplitTwoDone):
      flight.isSplitTwoLanded = true;
      break;
    case event::number(payload::CannonHit):
      if (!flight.isPaoHit) {
        flight.isPaoHit = true;
        if (engine::Sprite* bottle = bottleSprite()) addScore(bottle->getPosition(), 9500);
      }
      break;
    case event::number(payload::StoneHit):
      if (!flight.isBottleGone) {
        if (engine::Sprite* bottle = bottleSprite()) {
          const engine::Vec2 p = bottle->getPosition();
          auto burst = engine::make<Bao>();
          burst->initBao(p);
          playField->addChild(burst);
          addScore(p, -1000);
        }
        flight.isBottleGone = true;
      }
      break;
    case event::number(payload::CannonDown):
      attempt.removePaoPending = true;
      break;
    case event::number(payload::CannonShot):
      shot();
      break;
    default:
      break;
  }
}

void GameCR::addScore(engine::Vec2 point, int n) {
  score += n;
  auto popup = engine::make<Score>();
  popup->init();
  popup->show(point, n);
  worldLayer->addChild(popup);
  scoreShow->changeScore(n);
}

void GameCR::pause() {
  if (!holdLevel()) return;
  gameUpSprite->showPause();
}

void GameCR::offerStopWatching() {
  // A decided level's overlays keep their own buttons; a bonus board on the
  // way belongs to the run.
  if (stopOffer || verdict.isOver || attempt.isPaused) return;
  // The whole game holds rather than the level: the level's own pause would
  // start its settle checks afresh and step the run differently from the
  // recording.
  auto& director = engine::Director::getInstance();
  director.pause();
  const float w = static_cast<float>(State::sWidth), h = static_cast<float>(State::sHeight);
  auto offer = engine::Node::create();
  auto panel = engine::Sprite::create("tool_tip_bg.png");
  panel->setPosition(w / 2, h / 2 + 60);
  auto text = engine::Label::create("停止观看回放？", "Hei", 19);
  text->setColor({87, 36, 9});
  text->setPosition(134, 30);
  panel->addChild(text);
  offer->addChild(panel);
  auto stop =
      engine::MenuItem::create("btn_stop_menu.png", "btn_stop_menu.png", [this](engine::MenuItem*) {
        engine::Director::getInstance().resume();
        eventManager->send(event::SetSound, sound::Title, event::kToSprites);
        eventManager->send(event::ChangeMain, screenPayload(Screen::LevelMenu), event::kToLayers);
      });
  stop->setPosition(w / 2 - 60, h / 2 - 30);
  auto goOn = engine::MenuItem::create("btn_stop_close.png", "btn_stop_close.png",
                                       [this](engine::MenuItem*) {
                                         engine::Director::getInstance().resume();
                                         stopOffer->removeFromParent(true);
                                         stopOffer = nullptr;
                                       });
  goOn->setPosition(w / 2 + 60, h / 2 - 30);
  auto menu = engine::Menu::create(stop, goOn);
  menu->setPosition(0, 0);
  offer->addChild(menu);
  stopOffer = offer;
  addChild(offer, 100);
}

bool GameCR::holdLevel() {
  if (verdict.isOver || attempt.isPaused) return false;
  attempt.isPaused = true;
  unscheduleUpdate();
  if (flight.isFlying) stopSettleChecks();
  setInput(false);
  if (isPaoPresent()) targetCR->pao->pause();
  return true;
}

void GameCR::setHeadUpEnabled(bool on) {
  stopMenu->setEnabled(on);
  if (toolMenu) toolMenu->setEnabled(on);
}

void GameCR::continues() {
  attempt.isPaused = false;
  showToolCount();
  gameUpSprite->clearSprite();
  scheduleUpdate();
  if (flight.isFlying) startSettleChecks();
  setInput(true);
  if (flight.isFlying) bulletsCR->continueShowLine();
  // The cannon fires again as play goes on, unless the tool bottle that
  // silenced it is still in the air.
  if (isPaoPresent() && !flight.isToolFlying) targetCR->pao->continues();
}

void GameCR::showHideGame() {
  // A decided level keeps its result screen in front.
  if (attempt.isHideGameShown || verdict.isOver) return;
  attempt.isHideGameShown = true;
  // The board stands over the held level by itself: no pause screen under it.
  if (!holdLevel()) return;
  hideGameCR->showHideGame();
}
