// The frame loop: the step, the pieces that leave the level, the struck
// bodies, the camera, the settle checks of a flight and the verdict.

#include <algorithm>
#include <cmath>

#include "actors/BulletsCR.h"
#include "actors/MyContactListener.h"
#include "actors/ReleaseCow.h"
#include "game/GameCR.h"
#include "game/GameTuning.h"
#include "game/GameUpSprite.h"
#include "game/PageScrollLayer.h"
#include "game/ScoreShow.h"
#include "level/TargetCR.h"
#include "pieces/Bodies.h"
#include "pieces/PieceFactory.h"
#include "pieces/Units.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

using namespace tuning;

void GameCR::update(float /*dt*/) {
  ++stepsRun;
  world->Step(kStep, 8, 1);
  // Whatever asked to leave inside the step goes now, before anything reads the world.
  bodies->sweep();

  const float farRight = 2.0f * static_cast<float>(State::sWidth);
  b2Body* next = nullptr;
  // The body may leave in its turn, so the next one is read first.
  for (b2Body* body = world->GetBodyList(); body; body = next) {
    next = body->GetNext();
    engine::Sprite* sprite = PieceFactory::spriteOf(body);
    if (!sprite) continue;
    sprite->setPosition(units::toPoints(body->GetPosition()));
    sprite->setRotation(-(body->GetAngle() * units::kDegreesPerRadian));
    const engine::Vec2 p = sprite->getPosition();
    switch (sprite->getTag()) {
      case piece::OldCow:
      case piece::Cow:
        if (p.x > farRight || p.y < 0) {
          destroyPiece(body);
          targetCR->nowDestoryNum += 1;
          checkResult();
        }
        break;
      case piece::Wood:
      case piece::Health:
        if (p.x > farRight || p.y < -100) destroyPiece(body);
        break;
      case piece::Stone:
        if (p.x < -60 || p.y < -100) destroyPiece(body);
        break;
      case piece::SplitHalfOne:
      case piece::SplitHalfTwo:
        // Split halves leave the level as bottles do.
        if (p.x > kLevelRight || p.y < 0) destroyPiece(body);
        break;
      case piece::Cannon:
        if (attempt.removePaoPending) {
          attempt.removePaoPending = false;
          targetCR->removePao();
          destroyPiece(body);
        }
        break;
      default:
        break;
    }
  }

  if (!flight.isFlying && flight.hasThrown) takeStruck(false);

  engine::Sprite* bottle = bottleSprite();
  if (!verdict.isFailing && flight.isToolFlying && bottle && !targetCR->baffleArray.empty()) {
    const engine::Rect bottleBox = bottle->getBoundingBox();
    for (b2Body* monster : targetCR->baffleArray) {
      engine::Sprite* monsterSprite = PieceFactory::spriteOf(monster);
      if (!monsterSprite || !monsterSprite->getBoundingBox().intersectsRect(bottleBox)) continue;
      const engine::Vec2 p = monsterSprite->getPosition();
      destroyPiece(monster);
      addScore(p, score + levelBonus(bulletsCR->usedBottleNum));
      targetCR->clearBaffle(*bodies);
      break;
    }
  }

  if (flight.isFlying && bottle) {
    const engine::Vec2 b = bottle->getPosition();
    if (!flight.hasApex && b.y > static_cast<float>(State::sWidth / 2) &&
        b.y < flight.lastBottlePoint.y) {
      flight.hasApex = true;
      flight.apexPoint = b;
      view.zoomStep = 0.01f;
      view.liftStep = 4;
    }
    if (flight.hasApex && flight.apexPoint.x > 200) {
      view.targetScale = view.targetScale >= 1 ? 1 : view.targetScale + view.zoomStep;
      view.targetY = view.targetY <= -200 ? -200 : view.targetY - view.liftStep;
      // Past the structure side the bottle is kept in the middle of the
      // screen at the zoom the view is heading for.
      if (b.x > flight.apexPoint.x) {
        view.targetX =
            std::min(static_cast<float>(State::sWidth) - view.targetScale * b.x,
                     (1600 - 1600 * view.targetScale) - static_cast<float>(State::sWidth / 2));
      }
    }
    flight.lastBottlePoint = b;
  }

  // Between throws no settle check runs: halves that land after their throw
  // ended (a stone took the bottle) go here.
  if (!flight.isFlying) takeLandedHalves();

  view.viewX += (view.targetX - view.viewX) / 10;
  view.viewY += (view.targetY - view.viewY) / 10;
  view.viewScale += (view.targetScale - view.viewScale) / 10;
  // A lob climbing past the top of the view lifts it, so its apex is seen.
  if (flight.isFlying && bottle) {
    const float highest = static_cast<float>(State::sHeight) - kTopMargin;
    view.viewY = std::min(view.viewY, highest - view.viewScale * bottle->getPosition().y);
  }
  keepViewOnPicture();
  scrollLayer->setPosition(view.viewX, view.viewY);
  worldLayer->setScale(view.viewScale);

  scoreShow->addScore();
}

void GameCR::checkMove() {
  if (!flight.isFlying) return;
  b2Body* bottle = bulletsCR->currentBody;
  if (!bottle) return;
  const b2Vec2 q = bottle->GetPosition();

  takeStruck(true);

  const bool settled = std::abs(static_cast<double>(q.x) - view.lastCheckX) <= kSettleDistance &&
                       std::abs(static_cast<double>(q.y) - view.lastCheckY) <= kSettleDistance;
  const bool ended = flight.isBottleGone || q.x > 60 || q.y < 0 || settled;
  if (ended) {
    flight.isFlying = false;
    scrollLayer->restX = static_cast<int>(scrollLayer->getPositionX());
    if (PieceFactory::kindOf(bottle) != piece::ToolBottle) bulletsCR->usedBottleNum += 1;
    destroyPiece(bottle);
    checkResult();
    bulletsCR->usedNum += 1;
    // A win found by the first check is final; checking again would save and
    // show it a second time.
    if (bulletsCR->usedNum >= bulletsCR->maxNum && !verdict.isOver) checkResult();
    if (!verdict.isOver && bulletsCR->currentBullet < bulletsCR->maxNum) {
      readyThrow();
      scheduleOnce(
          "back", [this] { back(); }, kReturnAfterThrow);
    }
  }

  takeLandedHalves();

  if (!ended && bulletsCR->currentBody) {
    view.lastCheckX = bulletsCR->currentBody->GetPosition().x;
    view.lastCheckY = bulletsCR->currentBody->GetPosition().y;
  }
}

void GameCR::takeLandedHalves() {
  if (!flight.isSplitOneLanded && !flight.isSplitTwoLanded) return;
  flight.isSplitOneLanded = flight.isSplitTwoLanded = false;
  landed.assign(contactListener->landedHalves.begin(), contactListener->landedHalves.end());
  contactListener->landedHalves.clear();
  for (b2Body* half : landed) destroyPiece(half);
}

void GameCR::takeStruck(bool inFlight) {
  struck.assign(contactListener->hitBodies.begin(), contactListener->hitBodies.end());
  contactListener->hitBodies.clear();
  for (b2Body* hit : struck) {
    const int kind = PieceFactory::kindOf(hit);
    if (piece::isCow(kind)) {
      freeCow(hit);
      if (!inFlight) checkResult();
    } else if (!inFlight) {
      continue;
    } else if (piece::isHealth(kind)) {
      const engine::Vec2 p = PieceFactory::spriteOf(hit)->getPosition();
      destroyPiece(hit);
      addScore(p, 5000);
      eventManager->send(event::SetSound, sound::HealthHit, event::kToSprites);
    } else if (kind == piece::Wood) {
      eventManager->send(event::SetSound, sound::Hit, event::kToSprites);
    }
  }
}

void GameCR::freeCow(b2Body* cow) {
  const engine::Vec2 p = PieceFactory::spriteOf(cow)->getPosition();
  auto freed = engine::make<ReleaseCow>();
  freed->initCow(p, {p.x, p.y + 30});
  playField->addChild(freed);
  destroyPiece(cow);
  targetCR->nowDestoryNum += 1;
}

void GameCR::startSettleChecks() {
  schedule(
      "checkMove", [this] { checkMove(); }, kSettleInterval);
}

void GameCR::stopSettleChecks() {
  unschedule("checkMove");
}

void GameCR::win(int bonus) {
  verdict.isOver = true;
  setHeadUpEnabled(false);
  verdict.isWinPending = false;
  score += bonus;
  unscheduleAllCallbacks();
  setInput(false);
  if (State::winLevel(score)) {
    gameUpSprite->showWin2();
  } else {
    gameUpSprite->showWin(score);
  }
  bulletsCR->stopShowLine();
  stopPao();
}

void GameCR::checkResult() {
  bulletsCR->stopShowLine();

  if (verdict.isWinPending) {
    win(levelBonus(bulletsCR->usedBottleNum));
    return;
  }

  const bool allFreed = targetCR->nowDestoryNum >= targetCR->maxDestoryNum;
  if (bulletsCR->usedNum >= bulletsCR->maxNum) {
    if (allFreed) {
      if (attempt.isToolUsed && attempt.isToolLevel) {
        // No bottle is left to bring another verdict check, so show it now.
        verdict.isWinPending = true;
        checkResult();
      } else {
        win(0);
      }
    } else {
      if (attempt.isToolUsed) enablePiecesExcept(kKeptByTool, true);
      if (!verdict.isFailing) {
        verdict.isOver = true;
        verdict.isFailing = true;
        setHeadUpEnabled(false);
        scheduleOnce(
            "goFail", [this] { goFail(); }, kFailDelay);
      }
      bulletsCR->stopShowLine();
      stopPao();
    }
  } else if (allFreed) {
    if (attempt.isToolUsed && attempt.isToolLevel) {
      verdict.isWinPending = true;
    } else {
      win(levelBonus(bulletsCR->usedBottleNum));
    }
  }

  // A verdict that leaves the level open must not end a flight's settle
  // checks, or nothing would ever end that flight.
  if (!flight.isFlying || verdict.isOver) stopSettleChecks();
}

void GameCR::goFail() {
  setInput(false);
  unscheduleAllCallbacks();
  State::failLevel();
  gameUpSprite->showFail(score - kStartScore);
}
