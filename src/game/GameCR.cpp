#include "game/GameCR.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "actors/Baby.h"
#include "actors/Bao.h"
#include "actors/BulletsCR.h"
#include "actors/MyContactListener.h"
#include "actors/Pao.h"
#include "actors/ReleaseCow.h"
#include "bonus/HideGameCR.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "game/GameUpSprite.h"
#include "game/PageScrollLayer.h"
#include "game/PieceFactory.h"
#include "game/Score.h"
#include "game/ScoreShow.h"
#include "level/TargetCR.h"
#include "progress/State.h"
#include "shell/EventManager.h"

namespace {

constexpr const char* kEvents[] = {"gameRestart",  "gameContinue",  "readyShowHide",
                                   "addWoodScore", "closeHideGame", "removeBullet",
                                   "paoShot",      "hitPao",        "stopPao"};

constexpr float kSettleInterval = 0.3f;
constexpr float kOpeningGlide = 1.5f;
constexpr float kReturnAfterThrow = 1.0f;
constexpr float kFailDelay = 5.0f;
constexpr int kStartScore = 10000;
constexpr double kSettleDistance = 0.2;
// A bottle past this (60 m) has left the level.
constexpr float kLevelRight = 1920;

bool isToolLevelNumber(int cross) {
  return cross == 3 || cross == 5 || cross == 6 || cross == 8 || cross == 9;
}

bool isBonusLevelNumber(int cross) {
  return cross == 4 || cross == 7 || cross == 10;
}

int levelBonus(int usedBottles) {
  return 30000 - 10000 * usedBottles;
}

void sendMissionMusic(EventManager* bus) {
  char mission[16];
  std::snprintf(mission, sizeof mission, "%i", State::nowMissionNum);
  bus->send("setSound", mission, 1);
}

// A box of the sprite's size; a sprite without a picture still gets a body
// that Box2D accepts.
// The box fixture of split bottles and stones: the picture's size, density
// 1, the default friction and restitution.
void giveBox(b2Body& body, const engine::Sprite& sprite) {
  const engine::Size size = sprite.getContentSize();
  b2PolygonShape box;
  box.SetAsBox(std::max(size.width / 2 / 32, b2_linearSlop),
               std::max(size.height / 2 / 32, b2_linearSlop));
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.density = 1.0f;
  fixture.friction = 0.2f;
  fixture.restitution = 0;
  body.CreateFixture(&fixture);
}

// Half the offset across the flight (to the left of `heading`, degrees) that
// separates two upright boxes of `size` whose centres are 1 m ahead along
// headings 10 degrees apart, plus a point of air.
b2Vec2 splitSideStep(engine::Size size, float heading) {
  const float a = heading * b2_pi / 180;
  const b2Vec2 across(-std::sin(a), std::cos(a));
  const float spread = std::sin(10 * b2_pi / 180);  // each half's own drift, metres
  const float w = size.width / 32, h = size.height / 32;
  const float sx = std::abs(across.x), sy = std::abs(across.y);
  const float need = std::min(sx > 1e-4f ? w / (2 * sx) : 1e9f, sy > 1e-4f ? h / (2 * sy) : 1e9f);
  const float step = std::max(0.0f, need - spread) + 1.0f / 32;
  return step * across;
}

}  // namespace

GameCR::GameCR() {
  setTouchEnabled(true);
  setAccelerometerEnabled(true);

  score = kStartScore;
  baseY = -200;
  targetX = static_cast<float>(-(State::sWidth / 2));
  targetY = baseY;
  targetScale = 1.0f;
  viewX = targetX;
  viewY = targetY;
  viewScale = targetScale;
  lastBottlePoint = {0, 0};

  eventManager = EventManager::instance();
  initBg();
  initPhysics();
  if (isToolLevelNumber(State::nowCrossNum)) {
    isToolLevel = true;
    initTool();
  }
  initOther();

  scoreShow = engine::make<ScoreShow>();
  scoreShow->setPosition(static_cast<float>(State::sWidth - 150),
                         static_cast<float>(State::sHeight - 25));
  addChild(scoreShow);

  bulletsCR = engine::make<BulletsCR>();
  bottleLayer->addChild(bulletsCR);

  targetCR = engine::make<TargetCR>();
  targetCR->initCache();
  targetCR->initTarget(world.get(), playField.get());

  if (!isSetUp) {
    gameUpSprite = engine::make<GameUpSprite>();
    gameUpSprite->init();
    gameUpSprite->initUp(this);
    addChild(gameUpSprite);
    hideGameCR = engine::make<HideGameCR>();
    hideGameCR->init();
    addChild(hideGameCR);
  }
  isSetUp = true;

  bulletsCR->createBullets(world.get(), playField.get(), 3);
  readyThrow();

  for (const char* name : kEvents) eventManager->addReg(name, this);
  sendMissionMusic(eventManager);

  scheduleUpdate();
  scheduleOnce(
      "back", [this] { back(); }, kOpeningGlide);
}

GameCR::~GameCR() {
  // The sprites may outlive the screen for a moment; the bodies must not.
  world.reset();
}

void GameCR::initBg() {
  std::string picture =
      engine::format("%smission%i_bg.jpg", State::nameFront.c_str(), State::nowMissionNum);
  auto background = engine::Sprite::create(picture);
  background->setPosition(static_cast<float>(State::sWidth), static_cast<float>(State::sHeight));
  worldLayer = engine::Sprite::create();
  worldLayer->setPosition(static_cast<float>(-State::sWidth), 0);
  worldLayer->addChild(background);
  painted = background->getBoundingBox();
  // The sky goes on above the picture as high as a strong lob climbs.
  auto sky = engine::Sprite::create(engine::format("mission%i_sky.png", State::nowMissionNum));
  const engine::Size skySize = sky->getContentSize();
  if (skySize.width > 0 && skySize.height > 0 && painted.size.width > 0) {
    sky->setScaleX(painted.size.width / skySize.width);
    sky->setScaleY(kSkyHeight / skySize.height);
    sky->setPosition(painted.getMidX(), painted.getMaxY() + kSkyHeight / 2);
    worldLayer->addChild(sky);
    painted.size.height += kSkyHeight;
  }
  scrollContent = engine::Sprite::create();
  scrollContent->addChild(worldLayer);
  scrollLayer = PageScrollLayer::create();
  scrollLayer->addChild(scrollContent);
  addChild(scrollLayer, -1);
  scrollLayer->restX = State::sWidth / 2;
  scrollContent->setPosition(static_cast<float>(State::sWidth / 2), 0);
  scrollLayer->setPosition(static_cast<float>(State::sWidth / 2), 0);
}

void GameCR::keepViewOnPicture() {
  if (painted.size.width <= 0) return;
  // A world point W is drawn at (viewX - w/2 + s W.x, viewY + s W.y); keep
  // every screen edge over the painted world.
  const float w = static_cast<float>(State::sWidth), h = static_cast<float>(State::sHeight);
  const float s = viewScale;
  const float left = w / 2 - s * painted.getMinX(), right = 1.5f * w - s * painted.getMaxX();
  const float bottom = -s * painted.getMinY(), top = h - s * painted.getMaxY();
  viewX = right <= left ? std::clamp(viewX, right, left) : (left + right) / 2;
  viewY = top <= bottom ? std::clamp(viewY, top, bottom) : (top + bottom) / 2;
}

void GameCR::initPhysics() {
  world = std::make_unique<b2World>(b2Vec2(0, -8));
  world->SetAllowSleeping(true);
  world->SetContinuousPhysics(true);
  contactListener = std::make_unique<MyContactListener>();
  world->SetContactListener(contactListener.get());
}

void GameCR::initTool() {
  // A plate that presses, with the season's tool on it and the count owned
  // on its badge; the count follows spending and buying as they happen.
  auto button = engine::MenuItem::create("tool_plate.png", "tool_plate_down.png",
                                         [this](engine::MenuItem* item) { addToolBullet(item); });
  auto tool = engine::Sprite::create(engine::format("tool%i.png", State::nowMissionNum));
  tool->setPosition(36, 42);
  tool->setScale(1.6f);
  button->addChild(tool);
  toolCount = engine::Label::create("", "Arial Rounded MT Bold", 18);
  toolCount->setColor({74, 38, 12});
  toolCount->setPosition(56, 20);
  button->addChild(toolCount);
  showToolCount();
  toolMenu = engine::Menu::create(button);
  toolMenu->setPosition(150, 430);
  addChild(toolMenu);
}

void GameCR::initOther() {
  baby = engine::make<Baby>();
  baby->setVisible(true);
  baby->setPosition(260, 350);
  worldLayer->addChild(baby);
  playField = engine::Sprite::create();
  worldLayer->addChild(playField);
  bottleLayer = engine::Sprite::create();
  worldLayer->addChild(bottleLayer);
  auto stop = engine::MenuItem::create("btn_stop.png", "btn_stop.png",
                                       [this](engine::MenuItem*) { pause(); });
  stopMenu = engine::Menu::create(stop);
  stopMenu->setPosition(55, static_cast<float>(State::sHeight - 55));
  addChild(stopMenu);
}

b2Vec2 GameCR::toMeters(engine::Vec2 point) const {
  return {point.x / 32, point.y / 32};
}

engine::Vec2 GameCR::toPixels(b2Vec2 v) const {
  return {v.x * 32, v.y * 32};
}

float GameCR::structureSideX() const {
  const float w = static_cast<float>(State::sWidth);
  return static_cast<float>(-(State::sWidth / 2)) + (2 * w - 2 * w * targetScale);
}

engine::Sprite* GameCR::bottleSprite() const {
  return bulletsCR ? PieceFactory::spriteOf(bulletsCR->currentBody) : nullptr;
}

engine::Vec2 GameCR::clampAim(engine::Vec2 p) const {
  return {std::clamp(p.x, kClampMinX, kClampMaxX), std::clamp(p.y, kClampMinY, kClampMaxY)};
}

engine::Vec2 GameCR::aimForPull(engine::Vec2 pull) const {
  const float length = pull.length();
  if (length <= 0 || !baby) return clampAim(kAimCentre);
  const float reach = std::max(0.0f, (length - kPullStart) / (kPullFull - kPullStart));
  const engine::Vec2 held =
      kReleaseCentre + pull / length * (kHoldNear + (kHoldFar - kHoldNear) * reach);
  // The aiming formulas turn the arm toward the aim point and stretch it by
  // the aim point's distance from the aim centre; undo both.
  const engine::Vec2 arm = baby->getShoulder(worldLayer.get()) - held;
  const float r = arm.length();
  if (r <= 0) return clampAim(kAimCentre);
  // armPoseFor, solved for the aim point's distance from the aim centre.
  const float distance = std::max(0.0f, r / Baby::kArmLength - 0.6f) * 2.6f * 32;
  return clampAim(kAimCentre - arm / r * distance);
}

GameCR::ArmPose GameCR::armPoseFor(engine::Vec2 aim) {
  const float degrees = 90 - std::atan2(kAimCentre.y - aim.y, kAimCentre.x - aim.x) * 180 / b2_pi;
  return {degrees, (kAimCentre / 32).distance(aim / 32) / 2.6f + 0.6f};
}

engine::Vec2 GameCR::tipForAim(engine::Vec2 aim) const {
  if (!baby) return aim;
  const ArmPose pose = armPoseFor(aim);
  const float a = pose.degrees * b2_pi / 180;
  // The arm hangs down from the shoulder and turns clockwise.
  return baby->getShoulder(worldLayer.get()) -
         engine::Vec2(std::sin(a), std::cos(a)) * (Baby::kArmLength * pose.stretch);
}

engine::Vec2 GameCR::pullForAim(engine::Vec2 aim) const {
  const engine::Vec2 held = tipForAim(aim) - kReleaseCentre;
  const float length = held.length();
  if (length <= 0) return {};
  const float reach = std::max(0.0f, (length - kHoldNear) / (kHoldFar - kHoldNear));
  return held / length * (kPullStart + (kPullFull - kPullStart) * reach);
}

void GameCR::aimAt(engine::Vec2 p) {
  b2Body* body = bulletsCR->currentBody;
  if (!body) return;
  bulletsCR->throwPoint = p;
  const ArmPose pose = armPoseFor(p);
  baby->setHandRotation(pose.degrees);
  baby->setHandScale(pose.stretch);
  const engine::Vec2 tip = baby->getPoint(worldLayer.get());
  body->SetTransform(toMeters(tip), (90 - pose.degrees) * b2_pi / 180);
  // The release reads the sprite, so it must not lag a frame behind the arm.
  if (engine::Sprite* bottle = bottleSprite()) bottle->setPosition(tip);
}

void GameCR::restBottle() {
  isAiming = false;
  isPulling = false;
  bulletsCR->isHeld = false;
  bulletsCR->throwPoint = kRestPoint;
  baby->first();
  if (b2Body* body = bulletsCR->currentBody) body->SetTransform(toMeters(kRestPoint), 0);
  if (engine::Sprite* bottle = bottleSprite()) {
    bottle->setPosition(kRestPoint);
    bottle->setRotation(0);
  }
}

bool GameCR::isPaoPresent() const {
  return targetCR && targetCR->hasPao && !targetCR->isPaoRemoved && targetCR->pao;
}

void GameCR::stopPao() {
  if (isPaoPresent()) targetCR->pao->stopShot();
}

void GameCR::setInput(bool on) {
  setTouchEnabled(on);
  setAccelerometerEnabled(on);
}

void GameCR::startSettleChecks() {
  schedule(
      "checkMove", [this] { checkMove(); }, kSettleInterval);
}

void GameCR::stopSettleChecks() {
  unschedule("checkMove");
}

void GameCR::destroyPiece(b2Body* body) {
  if (!body || !world) return;
  contactListener->hitBodies.erase(body);
  if (bulletsCR) {
    if (bulletsCR->currentBody == body) bulletsCR->currentBody = nullptr;
    if (bulletsCR->separateBody1 == body) bulletsCR->separateBody1 = nullptr;
    if (bulletsCR->separateBody2 == body) bulletsCR->separateBody2 = nullptr;
    // Thrown bottles keep their place in the queue so the indices hold.
    std::replace(bulletsCR->bulletArray.begin(), bulletsCR->bulletArray.end(), body,
                 static_cast<b2Body*>(nullptr));
  }
  if (baby && baby->heldBottle == body) baby->heldBottle = nullptr;
  if (targetCR) {
    auto& monsters = targetCR->baffleArray;
    monsters.erase(std::remove(monsters.begin(), monsters.end(), body), monsters.end());
  }
  PieceFactory::destroy(*world, body);
}

void GameCR::freeCow(b2Body* cow) {
  const engine::Vec2 p = PieceFactory::spriteOf(cow)->getPosition();
  auto freed = engine::make<ReleaseCow>();
  freed->initCow(p, {p.x, p.y + 30});
  playField->addChild(freed);
  destroyPiece(cow);
  targetCR->nowDestoryNum += 1;
}

void GameCR::enablePiecesExcept(std::initializer_list<int> kept, bool enabled) {
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    const int kind = PieceFactory::kindOf(body);
    if (kind == PieceFactory::kNoKind) continue;
    if (std::find(kept.begin(), kept.end(), kind) != kept.end()) continue;
    body->SetEnabled(enabled);
  }
}

void GameCR::back() {
  targetX = static_cast<float>(State::sWidth / 2);
  targetScale = 1.0f;
  targetY = targetScale == 0.5f ? 0 : baseY;
  unschedule("back");
}

void GameCR::get(const std::string& text) {
  int code = -1;
  if (std::from_chars(text.data(), text.data() + text.size(), code).ec != std::errc()) return;
  switch (code) {
    case 0:
      resetGame();
      break;
    case 1:
      continues();
      break;
    case 5:
      hideGameCR->closeHideGame();
      continues();
      break;
    case 2:
      if (isBonusLevelNumber(State::nowCrossNum)) showHideGame();
      break;
    case 4:
      bulletsCR->stopShowLine();
      if (engine::Sprite* bottle = bottleSprite()) addScore(bottle->getPosition(), 999);
      break;
    case 6:
      isBottleGone = true;
      break;
    case 7:
      isSplitOneLanded = true;
      break;
    case 8:
      isSplitTwoLanded = true;
      break;
    case 9:
      if (!isPaoHit) {
        isPaoHit = true;
        if (engine::Sprite* bottle = bottleSprite()) addScore(bottle->getPosition(), 9500);
      }
      break;
    case 10:
      if (!isBottleGone) {
        if (engine::Sprite* bottle = bottleSprite()) {
          const engine::Vec2 p = bottle->getPosition();
          auto burst = engine::make<Bao>();
          burst->initBao(p);
          playField->addChild(burst);
          addScore(p, -1000);
        }
        isBottleGone = true;
      }
      break;
    case 11:
      removePaoPending = true;
      break;
    case 100:
      shot();
      break;
    default:
      break;
  }
}

void GameCR::update(float /*dt*/) {
  world->Step(kStep, 8, 1);

  const float farRight = 2.0f * static_cast<float>(State::sWidth);
  b2Body* body = world->GetBodyList();
  while (body) {
    b2Body* next = body->GetNext();
    engine::Sprite* sprite = PieceFactory::spriteOf(body);
    if (!sprite) {
      body = next;
      continue;
    }
    sprite->setPosition(toPixels(body->GetPosition()));
    sprite->setRotation(-(body->GetAngle() * 57.29578f));
    const engine::Vec2 p = sprite->getPosition();
    switch (sprite->getTag()) {
      case 1:
      case 2:
        if (p.x > farRight || p.y < 0) {
          destroyPiece(body);
          targetCR->nowDestoryNum += 1;
          checkResult();
        }
        break;
      case 0:
      case 10:
        if (p.x > farRight || p.y < -100) destroyPiece(body);
        break;
      case 101:
        if (p.x < -60 || p.y < -100) destroyPiece(body);
        break;
      case 331:
      case 332:
        // Split halves leave the level as bottles do.
        if (p.x > kLevelRight || p.y < 0) destroyPiece(body);
        break;
      case 100:
        if (removePaoPending) {
          removePaoPending = false;
          targetCR->removePao();
          destroyPiece(body);
        }
        break;
      default:
        break;
    }
    body = next;
  }

  if (!isFlying && hasThrown) {
    struck.assign(contactListener->hitBodies.begin(), contactListener->hitBodies.end());
    contactListener->hitBodies.clear();
    for (b2Body* hit : struck) {
      const int kind = PieceFactory::kindOf(hit);
      if (kind != 1 && kind != 2) continue;
      freeCow(hit);
      checkResult();
    }
  }

  engine::Sprite* bottle = bottleSprite();
  if (!isFailing && isToolFlying && bottle && !targetCR->baffleArray.empty()) {
    const engine::Rect bottleBox = bottle->getBoundingBox();
    for (b2Body* monster : targetCR->baffleArray) {
      engine::Sprite* monsterSprite = PieceFactory::spriteOf(monster);
      if (!monsterSprite || !monsterSprite->getBoundingBox().intersectsRect(bottleBox)) continue;
      const engine::Vec2 p = monsterSprite->getPosition();
      destroyPiece(monster);
      addScore(p, score + levelBonus(bulletsCR->usedBottleNum));
      targetCR->clearBaffle(world.get());
      break;
    }
  }

  if (isFlying && bottle) {
    const engine::Vec2 b = bottle->getPosition();
    if (!hasApex && b.y > static_cast<float>(State::sWidth / 2) && b.y < lastBottlePoint.y) {
      hasApex = true;
      apexPoint = b;
      zoomStep = 0.01f;
      liftStep = 4;
    }
    if (hasApex && apexPoint.x > 200) {
      targetScale = targetScale >= 1 ? 1 : targetScale + zoomStep;
      targetY = targetY <= -200 ? -200 : targetY - liftStep;
      // Past the structure side the bottle is kept in the middle of the
      // screen at the zoom the view is heading for.
      if (b.x > apexPoint.x) {
        targetX = std::min(static_cast<float>(State::sWidth) - targetScale * b.x,
                           (1600 - 1600 * targetScale) - static_cast<float>(State::sWidth / 2));
      }
    }
    lastBottlePoint = b;
  }

  viewX += (targetX - viewX) / 10;
  viewY += (targetY - viewY) / 10;
  viewScale += (targetScale - viewScale) / 10;
  // A lob climbing past the top of the view lifts it, so its apex is seen.
  if (isFlying && bottle) {
    const float highest = static_cast<float>(State::sHeight) - kTopMargin;
    viewY = std::min(viewY, highest - viewScale * bottle->getPosition().y);
  }
  keepViewOnPicture();
  scrollLayer->setPosition(viewX, viewY);
  worldLayer->setScale(viewScale);

  scoreShow->addScore();
}

void GameCR::checkMove() {
  if (!isFlying) return;
  b2Body* bottle = bulletsCR->currentBody;
  if (!bottle) return;
  const b2Vec2 q = bottle->GetPosition();

  struck.assign(contactListener->hitBodies.begin(), contactListener->hitBodies.end());
  contactListener->hitBodies.clear();
  for (b2Body* hit : struck) {
    const int kind = PieceFactory::kindOf(hit);
    if (kind == 1 || kind == 2) {
      freeCow(hit);
    } else if (kind >= 10 && kind <= 19) {
      const engine::Vec2 p = PieceFactory::spriteOf(hit)->getPosition();
      destroyPiece(hit);
      addScore(p, 5000);
      eventManager->send("setSound", "22", 1);
    } else if (kind == 0) {
      eventManager->send("setSound", "21", 1);
    }
  }

  const bool settled = std::abs(static_cast<double>(q.x) - lastCheckX) <= kSettleDistance &&
                       std::abs(static_cast<double>(q.y) - lastCheckY) <= kSettleDistance;
  const bool ended = isBottleGone || q.x > 60 || q.y < 0 || settled;
  if (ended) {
    isFlying = false;
    scrollLayer->restX = static_cast<int>(scrollLayer->getPositionX());
    if (PieceFactory::kindOf(bottle) != 34) bulletsCR->usedBottleNum += 1;
    destroyPiece(bottle);
    checkResult();
    bulletsCR->usedNum += 1;
    // A win found by the first check is final; checking again would save and
    // show it a second time.
    if (bulletsCR->usedNum >= bulletsCR->maxNum && !isOver) checkResult();
    if (!isOver && bulletsCR->currentBullet < bulletsCR->maxNum) {
      readyThrow();
      scheduleOnce(
          "back", [this] { back(); }, kReturnAfterThrow);
    }
  }

  if (isSplitOneLanded) {
    isSplitOneLanded = false;
    destroyPiece(bulletsCR->separateBody1);
  }
  if (isSplitTwoLanded) {
    isSplitTwoLanded = false;
    destroyPiece(bulletsCR->separateBody2);
  }

  if (!ended && bulletsCR->currentBody) {
    lastCheckX = bulletsCR->currentBody->GetPosition().x;
    lastCheckY = bulletsCR->currentBody->GetPosition().y;
  }
}

void GameCR::win(int bonus) {
  isOver = true;
  setHeadUpEnabled(false);
  isWinPending = false;
  score += bonus;
  unscheduleAllCallbacks();
  setInput(false);
  bool passed = false;
  {
    const State::SaveGroup save;
    State::setCrossScore(score);
    passed = State::countPassCross();
    State::getMissionScore();
  }
  if (passed) {
    gameUpSprite->showWin2();
  } else {
    gameUpSprite->showWin(score);
  }
  bulletsCR->stopShowLine();
  stopPao();
}

void GameCR::checkResult() {
  bulletsCR->stopShowLine();

  if (isWinPending) {
    win(levelBonus(bulletsCR->usedBottleNum));
    return;
  }

  const bool allFreed = targetCR->nowDestoryNum >= targetCR->maxDestoryNum;
  if (bulletsCR->usedNum >= bulletsCR->maxNum) {
    if (allFreed) {
      if (isToolUsed && isToolLevel) {
        // No bottle is left to bring another verdict check, so show it now.
        isWinPending = true;
        checkResult();
      } else {
        win(0);
      }
    } else {
      if (isToolUsed) enablePiecesExcept({20, 30, 31, 32, 33, 34, -1}, true);
      if (!isFailing) {
        isOver = true;
        isFailing = true;
        setHeadUpEnabled(false);
        scheduleOnce(
            "goFail", [this] { goFail(); }, kFailDelay);
      }
      bulletsCR->stopShowLine();
      stopPao();
    }
  } else if (allFreed) {
    if (isToolUsed && isToolLevel) {
      isWinPending = true;
    } else {
      win(levelBonus(bulletsCR->usedBottleNum));
    }
  }

  // A verdict that leaves the level open must not end a flight's settle
  // checks, or nothing would ever end that flight.
  if (!isFlying || isOver) stopSettleChecks();
}

void GameCR::goFail() {
  setInput(false);
  unscheduleAllCallbacks();
  gameUpSprite->showFail(score - kStartScore);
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

bool GameCR::holdLevel() {
  if (isOver || isPaused) return false;
  isPaused = true;
  unscheduleUpdate();
  if (isFlying) stopSettleChecks();
  setInput(false);
  if (isPaoPresent()) targetCR->pao->pause();
  return true;
}

void GameCR::showToolCount() {
  // Tools are spent by the button and bought on the exchange, which resumes
  // the level when it closes: both pass through here.
  if (toolCount) toolCount->setString(std::to_string(State::getTool(State::nowMissionNum - 1)));
}

void GameCR::setHeadUpEnabled(bool on) {
  stopMenu->setEnabled(on);
  if (toolMenu) toolMenu->setEnabled(on);
}

void GameCR::continues() {
  isPaused = false;
  showToolCount();
  gameUpSprite->clearSprite();
  scheduleUpdate();
  if (isFlying) startSettleChecks();
  setInput(true);
  if (isFlying) bulletsCR->continueShowLine();
  // The cannon fires again as play goes on, unless the tool bottle that
  // silenced it is still in the air.
  if (isPaoPresent() && !isToolFlying) targetCR->pao->continues();
}

void GameCR::showHideGame() {
  // A decided level keeps its result screen in front.
  if (isHideGameShown || isOver) return;
  isHideGameShown = true;
  // The board stands over the held level by itself: no pause screen under it.
  if (!holdLevel()) return;
  hideGameCR->showHideGame();
}

void GameCR::readyThrow() {
  if (State::nowMissionNum > 2) {
    b2Body* body = world->GetBodyList();
    while (body) {
      b2Body* next = body->GetNext();
      const int kind = PieceFactory::kindOf(body);
      if (kind == 331 || kind == 332) destroyPiece(body);
      body = next;
    }
  }
  bulletsCR->attachBullet();
  bulletsCR->isSeparated = false;
  baby->setBottle(bulletsCR->currentBody);
  baby->first();
  contactListener->isHitWood = true;
  isBottleGone = false;
  if (isToolFlying) {
    isToolFlying = false;
    if (isPaoPresent()) targetCR->pao->continues();
    enablePiecesExcept({20, 30, 31, 32, 33, 34, -1}, true);
  }
}

void GameCR::resetGame() {
  unscheduleAllCallbacks();
  contactListener->hitBodies.clear();
  PieceFactory::destroyAll(*world);
  playField->removeAllChildren(true);
  gameUpSprite->clearSprite();
  targetCR->nowDestoryNum = 0;
  targetY = -200;
  targetX = static_cast<float>(-(State::sWidth / 2));
  bulletsCR->bulletArray.clear();
  bulletsCR->currentBody = nullptr;
  bulletsCR->separateBody1 = nullptr;
  bulletsCR->separateBody2 = nullptr;
  baby->heldBottle = nullptr;
  bulletsCR->clearLine();
  bulletsCR->isSeparated = false;
  targetCR->clear();
  targetCR->isPaoRemoved = false;
  bulletsCR->usedNum = 0;
  bulletsCR->usedBottleNum = 0;

  score = kStartScore;
  targetScale = 1.0f;
  removePaoPending = isFailing = isBottleGone = isFlying = isOver = isPaused = false;
  hasThrown = isToolFlying = isToolUsed = isToolLevel = false;
  isSeparateDone = isUpgradeDone = isSplitOneLanded = isSplitTwoLanded = false;
  isHideGameShown = isPaoHit = isWinPending = false;
  isSetUp = false;

  scoreShow->reset();
  hideGameCR->closeHideGame();
  setHeadUpEnabled(true);
  targetCR->initTarget(world.get(), playField.get());
  scrollLayer->moveToFirst();
  setInput(true);
  sendMissionMusic(eventManager);
  isSetUp = true;
  bulletsCR->createBullets(world.get(), playField.get(), 3);
  if (isToolLevelNumber(State::nowCrossNum)) {
    isToolLevel = true;
    if (toolMenu) toolMenu->setVisible(true);
  }
  readyThrow();
  scheduleUpdate();
  scheduleOnce(
      "back", [this] { back(); }, kOpeningGlide);
}

void GameCR::clear() {
  unscheduleAllCallbacks();
  gameUpSprite->clear();
  hideGameCR->clear();
  if (world) {
    contactListener->hitBodies.clear();
    PieceFactory::destroyAll(*world);
  }
  bulletsCR->bulletArray.clear();
  bulletsCR->currentBody = nullptr;
  bulletsCR->separateBody1 = nullptr;
  bulletsCR->separateBody2 = nullptr;
  baby->heldBottle = nullptr;
  baby->clear();
  targetCR->clear();
  for (const char* name : kEvents) eventManager->removeReg(name, this);
}

void GameCR::draw(engine::RenderContext&, const engine::Affine&) {}

void GameCR::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
  if (!isSetUp) return;
  if (touches.size() == 2) {
    const engine::Vec2 a = touches[0]->getLocation() / 32;
    const engine::Vec2 b = touches[1]->getLocation() / 32;
    pinchStartDistance = a.distance(b);
    return;
  }
  if (touches.size() != 1) return;
  const engine::Vec2 l = touches[0]->getLocation();
  if (isFailing) {
    touchStartX = static_cast<int>(l.x);
    touchMode = 2;
    return;
  }
  const engine::Vec2 p = worldLayer->convertToNodeSpace(l);
  if (!isFlying) {
    if (engine::Sprite* bottle = bottleSprite()) {
      const engine::Rect b = bottle->getBoundingBox();
      // The grab area reaches 20 points further to the left and below only,
      // where the finger pulls from.
      const engine::Rect grab(b.getMinX() - 20, b.getMinY() - 20, b.size.width + 20,
                              b.size.height + 20);
      if (grab.containsPoint(p)) {
        isAiming = true;
        bulletsCR->isHeld = true;
        touchMode = 1;
        touchDownPoint = convertToNodeSpace(l);
        touchDownScale = viewScale > 0 ? viewScale : 1;
        isPulling = false;
        return;
      }
    }
    touchStartX = static_cast<int>(l.x);
    touchMode = 2;
    return;
  }
  const int kind = PieceFactory::kindOf(bulletsCR->currentBody);
  if (kind == 33 && !isSeparateDone) {
    isSeparateDone = true;
    bottleSeparate();
  } else if (kind == 32 && !isUpgradeDone) {
    isUpgradeDone = true;
    bottleUpgrade();
  }
  if (canGoPoint) {
    canGoPoint = false;
    bottleGoPoint(p);
  }
}

void GameCR::ccTouchesMoved(const std::vector<engine::Touch*>& touches) {
  if (!isSetUp) return;
  if (touches.size() == 2) {
    const engine::Vec2 a = touches[0]->getLocation() / 32;
    const engine::Vec2 b = touches[1]->getLocation() / 32;
    pinchDistance = a.distance(b);
    const float half = static_cast<float>(State::sWidth / 2);
    if (pinchStartDistance > pinchDistance) {
      targetScale = targetScale > 0.5f ? static_cast<float>(targetScale - 0.025) : 0.5f;
      targetX = targetX < half ? targetX + 48 : half;
      targetY = targetY < 0 ? targetY + 20 : 0;
    } else if (pinchDistance > pinchStartDistance) {
      targetScale = targetScale < 1 ? static_cast<float>(targetScale + 0.025) : 1.0f;
      targetX = scrollLayer->restX < 0 ? structureSideX() : half;
      targetY = targetY > baseY ? targetY - 20 : baseY;
    }
    pinchStartDistance = pinchDistance;
    return;
  }
  if (touches.size() != 1 || touchMode != 1 || !isAiming) return;
  if (!bulletsCR->currentBody) return;
  const engine::Vec2 pull = convertToNodeSpace(touches[0]->getLocation()) - touchDownPoint;
  // Until the finger leaves a tap's slop the bottle stays in the resting hand.
  if (!isPulling && pull.length() <= kTapSlop) return;
  isPulling = true;
  targetScale = 0.5f;
  targetY = 0;
  aimAt(aimForPull(pull / touchDownScale));
}

void GameCR::ccTouchesEnded(const std::vector<engine::Touch*>& touches) {
  if (!isSetUp) return;
  if (touches.size() == 2) {
    scrollLayer->restX = static_cast<int>(targetX);
    return;
  }
  if (touches.size() != 1) return;
  const engine::Vec2 l = touches[0]->getLocation();
  if (touchMode == 2) {
    const int swipe = static_cast<int>(l.x) - touchStartX;
    if (swipe < -20) {
      targetX = structureSideX();
      scrollLayer->restX = static_cast<int>(targetX);
    } else if (swipe > 20) {
      targetX = static_cast<float>(State::sWidth / 2);
      scrollLayer->restX = static_cast<int>(targetX);
    }
    return;
  }
  if (touchMode != 1 || !isAiming) return;
  b2Body* body = bulletsCR->currentBody;
  engine::Sprite* bottle = bottleSprite();
  if (!body || !bottle) return;
  const engine::Vec2 finger = convertToNodeSpace(l) - touchDownPoint;
  // A tap, or a finger brought back to where it went down, throws nothing.
  if (finger.length() <= kTapSlop) {
    restBottle();
    return;
  }
  aimAt(aimForPull(finger / touchDownScale));
  hasThrown = true;
  contactListener->isHitWood = false;
  const engine::Vec2 pull = kReleaseCentre - bottle->getPosition();
  const float length = pull.length();
  if (length <= 3) {
    bulletsCR->isHeld = false;
    body->SetTransform(toMeters(bulletsCR->throwPoint), 0);
    return;
  }
  lastCheckX = lastCheckY = 0;
  lastBottlePoint = {0, 0};
  hasApex = isSeparateDone = isUpgradeDone = isPaoHit = false;
  // 10 newtons per point of pull.
  const engine::Vec2 force = pull / length * (length / 125 * 1250);
  const int kind = PieceFactory::kindOf(body);
  if (kind == 34) {
    isToolFlying = true;
    if (isPaoPresent()) targetCR->pao->pause();
    enablePiecesExcept({20, 30, 31, -1}, false);
  }
  canGoPoint = kind == 31;
  body->SetEnabled(true);
  body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  bulletsCR->throwPoint = kRestPoint;
  contactListener->hitBodies.clear();
  isAiming = false;
  bulletsCR->isHeld = false;
  isFlying = true;
  bulletsCR->startShowLine();
  startSettleChecks();
  baby->throwOut();
  eventManager->send("setSound", "20", 1);
}

void GameCR::addToolBullet(engine::MenuItem* /*button*/) {
  if (bulletsCR->currentBullet == bulletsCR->maxNum && isToolLevel) return;
  if (State::getTool(State::nowMissionNum - 1) > 0) {
    if (toolMenu) toolMenu->setVisible(false);
    bulletsCR->addToolBullet(world.get(), playField.get());
    isToolUsed = true;
    State::setToolNum(State::nowMissionNum - 1, -1);
    showToolCount();
  } else {
    pause();
    gameUpSprite->showToolExchange();
  }
}

void GameCR::bottleSeparate() {
  b2Body* bottle = bulletsCR->currentBody;
  if (!bottle) return;
  const b2Vec2 v = bottle->GetLinearVelocity();
  const float speed = v.Length();
  const float heading = std::atan2(v.y, v.x) * 180 / b2_pi;
  const int kinds[2] = {331, 332};
  const float turns[2] = {-10, 10};
  for (int i = 0; i < 2; ++i) {
    const float a = (heading + turns[i]) * b2_pi / 180;
    const b2Vec2 vi(speed * std::cos(a), speed * std::sin(a));
    auto sprite = engine::Sprite::create("bottle4.png");
    sprite->setTag(kinds[i]);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.angle = 0;
    def.position = bottle->GetPosition();
    if (vi.Length() > 0) def.position += (1.0f / vi.Length()) * vi;
    // Each half moves off to its own side of the flight far enough that the
    // two upright boxes do not overlap (Box2D would push them apart and
    // turn them).
    def.position += (i == 0 ? -1.0f : 1.0f) * splitSideStep(sprite->getContentSize(), heading);
    b2Body* extra = PieceFactory::create(*world, *playField, sprite, def);
    giveBox(*extra, *sprite);
    extra->SetLinearVelocity(vi);
    (i == 0 ? bulletsCR->separateBody1 : bulletsCR->separateBody2) = extra;
  }
  bulletsCR->isSeparated = true;
}

void GameCR::bottleUpgrade() {
  if (b2Body* bottle = bulletsCR->currentBody)
    bottle->SetLinearVelocity(2.0f * bottle->GetLinearVelocity());
}

void GameCR::bottleGoPoint(engine::Vec2 point) {
  b2Body* body = bulletsCR->currentBody;
  engine::Sprite* bottle = bottleSprite();
  if (!body || !bottle) return;
  const engine::Vec2 v = point - bottle->getPosition();
  const float length = v.length();
  if (length > 0) {
    // 8 newtons per point toward the tap.
    const engine::Vec2 force = v / length * (length / 125 * 1000);
    body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  }
  bulletsCR->showSpecialLine();
}

void GameCR::shot() {
  engine::Sprite* cannon = nullptr;
  for (b2Body* body = world->GetBodyList(); body && !cannon; body = body->GetNext())
    if (PieceFactory::kindOf(body) == 100) cannon = PieceFactory::spriteOf(body);
  if (!cannon) return;
  launchStone(*world, *playField, cannon->getPosition());
}

b2Body* GameCR::launchStone(b2World& world, engine::Node& playField, engine::Vec2 cannon) {
  auto sprite = engine::Sprite::create("pao_stone.png");
  sprite->setTag(101);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set((cannon.x - 100) / 32, (cannon.y + 30) / 32);
  def.angle = 0;
  b2Body* stone = PieceFactory::create(world, playField, sprite, def);
  giveBox(*stone, *sprite);
  const engine::Vec2 aim =
      engine::Vec2(cannon.x - 300, cannon.y + 95) - engine::Vec2(cannon.x - 100, cannon.y + 30);
  const float length = aim.length();
  const engine::Vec2 force = aim / length * (length / 125 * 1300);
  stone->SetEnabled(true);
  stone->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  return stone;
}
