// Touches on the game screen: the pull that aims and throws, the swipe and
// pinch that move the view, and the tap that uses a flying bottle's power.

#include <algorithm>
#include <cmath>

#include "actors/Baby.h"
#include "actors/BulletsCR.h"
#include "actors/MyContactListener.h"
#include "engine/PortableMath.h"
#include "game/Aiming.h"
#include "game/GameCR.h"
#include "game/PageScrollLayer.h"
#include "game/ReplayWatch.h"
#include "level/TargetCR.h"
#include "pieces/PieceFactory.h"
#include "pieces/Units.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

engine::Vec2 GameCR::shoulder() const {
  return baby->getShoulder(worldLayer.get());
}

engine::Vec2 GameCR::aimForPull(engine::Vec2 pull) const {
  if (!baby) return aiming::clampAim(kAimCentre);
  return aiming::aimForPull(pull, shoulder());
}

engine::Vec2 GameCR::tipForAim(engine::Vec2 aim) const {
  if (!baby) return aim;
  return aiming::tipForAim(aim, shoulder());
}

engine::Vec2 GameCR::pullForAim(engine::Vec2 aim) const {
  return aiming::pullForTip(tipForAim(aim));
}

void GameCR::aimAt(engine::Vec2 p) {
  b2Body* body = bulletsCR->currentBody;
  if (!body) return;
  bulletsCR->throwPoint = p;
  const aiming::ArmPose pose = aiming::armPoseFor(p);
  baby->setHandRotation(pose.degrees);
  baby->setHandScale(pose.stretch);
  const engine::Vec2 tip = baby->getPoint(worldLayer.get());
  body->SetTransform(units::toMeters(tip), (90 - pose.degrees) * b2_pi / 180);
  // The release reads the sprite, so it must not lag a frame behind the arm.
  if (engine::Sprite* bottle = bottleSprite()) bottle->setPosition(tip);
}

void GameCR::restBottle() {
  input.isAiming = false;
  input.isPulling = false;
  bulletsCR->isHeld = false;
  bulletsCR->throwPoint = kRestPoint;
  baby->first();
  if (b2Body* body = bulletsCR->currentBody) body->SetTransform(units::toMeters(kRestPoint), 0);
  if (engine::Sprite* bottle = bottleSprite()) {
    bottle->setPosition(kRestPoint);
    bottle->setRotation(0);
  }
}

engine::Rect GameCR::grabArea(const engine::Sprite& bottle) const {
  const engine::Rect b = bottle.getBoundingBox();
  // The grab area reaches 20 points further to the left and below only,
  // where the finger pulls from.
  const engine::Rect grab(b.getMinX() - 20, b.getMinY() - 20, b.size.width + 20,
                          b.size.height + 20);
  const float scale = view.viewScale > 0 ? view.viewScale : 1;
  const float ahead = (view.targetX - view.viewX) / scale;
  if (ahead <= 1) return grab;
  // The view glides to the thrower (the level's opening, the return after a
  // throw) faster than a finger can follow: the bottle is taken where the
  // player sees it, saw it a moment ago (toward the screen's left edge) or
  // knows it comes to rest.
  const float rise = (view.targetY - view.viewY) / scale;
  const float left = std::min(grab.getMinX(), worldLayer->convertToNodeSpace({0, 0}).x);
  const float bottom = std::min(grab.getMinY(), grab.getMinY() + rise);
  const float top = std::max(grab.getMaxY(), grab.getMaxY() + rise);
  return {left, bottom, grab.getMaxX() + ahead - left, top - bottom};
}

int GameCR::noteFingers(const std::vector<engine::Touch*>& touches, bool down) {
  for (const engine::Touch* t : touches) {
    auto known = std::find_if(input.fingers.begin(), input.fingers.end(),
                              [&](const Input::Finger& f) { return f.id == t->getID(); });
    if (known == input.fingers.end() && down)
      known = std::find_if(input.fingers.begin(), input.fingers.end(),
                           [](const Input::Finger& f) { return f.id < 0; });
    if (known == input.fingers.end()) continue;
    known->id = t->getID();
    known->at = touchAt(*t);
  }
  return fingersDown();
}

int GameCR::fingersDown() const {
  return static_cast<int>(std::count_if(input.fingers.begin(), input.fingers.end(),
                                        [](const Input::Finger& f) { return f.id >= 0; }));
}

void GameCR::forgetFingers(const std::vector<engine::Touch*>& touches) {
  for (const engine::Touch* t : touches)
    for (Input::Finger& f : input.fingers)
      if (f.id == t->getID()) f.id = -1;
}

float GameCR::fingerGap() const {
  return (input.fingers[0].at / units::kPointsPerMetre)
      .distance(input.fingers[1].at / units::kPointsPerMetre);
}

engine::Vec2 GameCR::touchAt(const engine::Touch& t) {
  return replay::snap(t.getLocation());
}

void GameCR::noteTouch(const engine::Touch& t, replay::Phase phase) {
  if (watch) return;
  // A finger that goes down during a flight may steer the bottle.
  const bool exact = phase == replay::Phase::Down && flight.isFlying;
  for (std::size_t slot = 0; slot < input.fingers.size(); ++slot) {
    if (input.fingers[slot].id != t.getID()) continue;
    if (run.events.size() < replay::kMaxEvents)
      run.events.push_back(
          {stepsRun, static_cast<int>(slot), phase, exact ? t.getLocation() : touchAt(t), exact});
    return;
  }
}

void GameCR::playTouch(const replay::TouchEvent& e) {
  engine::Touch touch(e.finger, e.at);
  const std::vector<engine::Touch*> touches{&touch};
  switch (e.phase) {
    case replay::Phase::Down:
      takeBegan(touches);
      break;
    case replay::Phase::Move:
      takeMoved(touches);
      break;
    case replay::Phase::Up:
      takeEnded(touches);
      break;
    case replay::Phase::Cancel:
      takeCancelled(touches);
      break;
  }
}

void GameCR::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
  if (watch) {
    if (attempt.isSetUp) offerStopWatching();
    return;
  }
  takeBegan(touches);
}

void GameCR::ccTouchesMoved(const std::vector<engine::Touch*>& touches) {
  if (!watch) takeMoved(touches);
}

void GameCR::ccTouchesEnded(const std::vector<engine::Touch*>& touches) {
  if (!watch) takeEnded(touches);
}

void GameCR::ccTouchesCancelled(const std::vector<engine::Touch*>& touches) {
  if (!watch) takeCancelled(touches);
}

void GameCR::takeBegan(const std::vector<engine::Touch*>& touches) {
  if (!attempt.isSetUp) return;
  const int before = fingersDown();
  const int now = before < 2 ? noteFingers(touches, true) : before;
  // A pinch starts from where the other finger is now, which its moves that
  // a run leaves out may have changed: the run gets that place first.
  if (before == 1 && now == 2 && !watch)
    for (std::size_t slot = 0; slot < input.fingers.size(); ++slot)
      if (input.fingers[slot].id >= 0 && input.fingers[slot].id != touches[0]->getID() &&
          run.events.size() < replay::kMaxEvents)
        run.events.push_back(
            {stepsRun, static_cast<int>(slot), replay::Phase::Move, input.fingers[slot].at, false});
  for (const engine::Touch* t : touches) noteTouch(*t, replay::Phase::Down);
  if (before < 2 && now == 2) {
    input.pinchStartDistance = fingerGap();
    // The finger already down gives up its pull or swipe: lifting it after
    // the pinch neither throws nor scrolls.
    if (before == 1) {
      if (input.isAiming) restBottle();
      input.touchMode = 0;
    }
    return;
  }
  if (before == 2 || touches.size() != 1) return;
  const engine::Vec2 l = touchAt(*touches[0]);
  if (verdict.isFailing) {
    input.touchStartX = static_cast<int>(l.x);
    input.touchMode = 2;
    return;
  }
  const engine::Vec2 p = worldLayer->convertToNodeSpace(l);
  if (!flight.isFlying) {
    if (engine::Sprite* bottle = bottleSprite()) {
      if (grabArea(*bottle).containsPoint(p)) {
        input.isAiming = true;
        bulletsCR->isHeld = true;
        input.touchMode = 1;
        input.touchDownPoint = convertToNodeSpace(l);
        input.touchDownScale = view.viewScale > 0 ? view.viewScale : 1;
        input.isPulling = false;
        return;
      }
    }
    input.touchStartX = static_cast<int>(l.x);
    input.touchMode = 2;
    return;
  }
  const int kind = PieceFactory::kindOf(bulletsCR->currentBody);
  if (kind == piece::SplitBottle && !flight.isSeparateDone) {
    flight.isSeparateDone = true;
    bottleSeparate();
  } else if (kind == piece::FastBottle && !flight.isUpgradeDone) {
    flight.isUpgradeDone = true;
    bottleUpgrade();
  }
  if (flight.canGoPoint) {
    flight.canGoPoint = false;
    // The steering tap is taken where the finger is, off the grid: a run
    // keeps its place exactly.
    bottleGoPoint(worldLayer->convertToNodeSpace(replay::keepInBounds(touches[0]->getLocation())));
  }
}

void GameCR::takeMoved(const std::vector<engine::Touch*>& touches) {
  if (!attempt.isSetUp) return;
  if (noteFingers(touches, false) == 2) {
    // Every step of a pinch counts: each one zooms.
    for (const engine::Touch* t : touches) noteTouch(*t, replay::Phase::Move);
    input.pinchDistance = fingerGap();
    const float half = static_cast<float>(State::sWidth / 2);
    if (input.pinchStartDistance > input.pinchDistance) {
      view.targetScale =
          view.targetScale > 0.5f ? static_cast<float>(view.targetScale - 0.025) : 0.5f;
      view.targetX = view.targetX < half ? view.targetX + 48 : half;
      view.targetY = view.targetY < 0 ? view.targetY + 20 : 0;
    } else if (input.pinchDistance > input.pinchStartDistance) {
      view.targetScale = view.targetScale < 1 ? static_cast<float>(view.targetScale + 0.025) : 1.0f;
      view.targetX = scrollLayer->restX < 0 ? structureSideX() : half;
      view.targetY = view.targetY > view.baseY ? view.targetY - 20 : view.baseY;
    }
    input.pinchStartDistance = input.pinchDistance;
    return;
  }
  if (touches.size() != 1 || input.touchMode != 1 || !input.isAiming) return;
  if (!bulletsCR->currentBody) return;
  const engine::Vec2 pull = convertToNodeSpace(touchAt(*touches[0])) - input.touchDownPoint;
  // Until the finger leaves a tap's slop the bottle stays in the resting hand.
  if (!input.isPulling && pull.length() <= kTapSlop) return;
  // The first move of a pull starts the zoom-out and one that finds the view
  // elsewhere moves it again; the others only turn the arm until the release
  // aims anew, so a run keeps a few of them to show the pull.
  if (!input.isPulling || view.targetScale != 0.5f || view.targetY != 0 ||
      stepsRun - lastMoveStep >= kMoveSpacing) {
    noteTouch(*touches[0], replay::Phase::Move);
    lastMoveStep = stepsRun;
  }
  input.isPulling = true;
  view.targetScale = 0.5f;
  view.targetY = 0;
  aimAt(aimForPull(pull / input.touchDownScale));
}

void GameCR::takeCancelled(const std::vector<engine::Touch*>& touches) {
  for (const engine::Touch* t : touches) noteTouch(*t, replay::Phase::Cancel);
  forgetFingers(touches);
  if (!attempt.isSetUp) return;
  // The system took the finger (a gesture, a notification): the player did
  // not let go, so the pull ends as a tap does, the bottle back in the hand,
  // and a swipe moves nothing.
  if (input.isAiming) restBottle();
  input.touchMode = 0;
}

void GameCR::takeEnded(const std::vector<engine::Touch*>& touches) {
  const bool pinching = fingersDown() == 2;
  for (const engine::Touch* t : touches) noteTouch(*t, replay::Phase::Up);
  forgetFingers(touches);
  if (!attempt.isSetUp) return;
  if (pinching) {
    scrollLayer->restX = static_cast<int>(view.targetX);
    return;
  }
  if (touches.size() != 1) return;
  const engine::Vec2 l = touchAt(*touches[0]);
  if (input.touchMode == 2) {
    const int swipe = static_cast<int>(l.x) - input.touchStartX;
    if (swipe < -20) {
      view.targetX = structureSideX();
      scrollLayer->restX = static_cast<int>(view.targetX);
    } else if (swipe > 20) {
      view.targetX = static_cast<float>(State::sWidth / 2);
      scrollLayer->restX = static_cast<int>(view.targetX);
    }
    return;
  }
  if (input.touchMode != 1 || !input.isAiming) return;
  b2Body* body = bulletsCR->currentBody;
  engine::Sprite* bottle = bottleSprite();
  if (!body || !bottle) return;
  const engine::Vec2 finger = convertToNodeSpace(l) - input.touchDownPoint;
  // A tap, or a finger brought back to where it went down, throws nothing.
  if (finger.length() <= kTapSlop) {
    restBottle();
    return;
  }
  aimAt(aimForPull(finger / input.touchDownScale));
  flight.hasThrown = true;
  contactListener->isHitWood = false;
  const engine::Vec2 pull = kReleaseCentre - bottle->getPosition();
  const float length = pull.length();
  if (length <= 3) {
    bulletsCR->isHeld = false;
    body->SetTransform(units::toMeters(bulletsCR->throwPoint), 0);
    return;
  }
  view.lastCheckX = view.lastCheckY = 0;
  flight.lastBottlePoint = {0, 0};
  flight.hasApex = flight.isSeparateDone = flight.isUpgradeDone = flight.isPaoHit = false;
  // 10 newtons per point of pull.
  const engine::Vec2 force = pull / length * (length / 125 * 1250);
  const int kind = PieceFactory::kindOf(body);
  if (kind == piece::ToolBottle) {
    flight.isToolFlying = true;
    if (isPaoPresent()) targetCR->pao->pause();
    enablePiecesExcept(kStillUnderTool, false);
  }
  flight.canGoPoint = kind == piece::SteerBottle;
  body->SetEnabled(true);
  body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  bulletsCR->throwPoint = kRestPoint;
  contactListener->hitBodies.clear();
  input.isAiming = false;
  bulletsCR->isHeld = false;
  flight.isFlying = true;
  bulletsCR->startShowLine();
  startSettleChecks();
  baby->throwOut();
  eventManager->send(event::SetSound, sound::Throw, event::kToSprites);
}
