/*
 * Builds one playable level, restarts it in place and takes it apart. The constructor makes the
 * layers, the physics world and the actors once; startLevel fills them with pieces and bottles,
 * and resetGame empties them and calls startLevel again, so state that a level changes has to be
 * put back in one of those two. A recorded run comes in through requestWatch before its screen
 * exists, and a played one leaves through shareLink. The view is steered by target values, while
 * keepViewOnPicture limits the values shown.
 */
#include "game/GameCR.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "actors/Baby.h"
#include "actors/BulletsCR.h"
#include "actors/MyContactListener.h"
#include "bonus/HideGameCR.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "game/GameTuning.h"
#include "game/GameUpSprite.h"
#include "game/PageScrollLayer.h"
#include "game/ReplayWatch.h"
#include "game/ScoreShow.h"
#include "level/TargetCR.h"
#include "pieces/Bodies.h"
#include "pieces/LevelRules.h"
#include "pieces/PieceFactory.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"

using namespace tuning;

namespace {

void sendMissionMusic(EventManager* bus) {
  char mission[16];
  std::snprintf(mission, sizeof mission, "%i", State::nowMissionNum);
  bus->send(event::SetSound, mission, event::kToSprites);
}

}  // namespace

// The order matters: initBg makes the worldLayer that initOther fills, initOther makes the
// bottleLayer that takes bulletsCR, and initPhysics makes the bodies and the listener used further
// down. startLevel comes last because it uses all of them.
GameCR::GameCR() {
  setTouchEnabled(true);
  setAccelerometerEnabled(true);

  score = kStartScore;
  view.baseY = -200;
  view.targetX = static_cast<float>(-(State::sWidth / 2));
  view.targetY = view.baseY;
  view.targetScale = 1.0f;
  // The shown view starts equal to its target, so nothing glides until back() sets a new target.
  view.viewX = view.targetX;
  view.viewY = view.targetY;
  view.viewScale = view.targetScale;
  flight.lastBottlePoint = {0, 0};

  eventManager = EventManager::instance();
  initBg();
  initPhysics();
  if (rules::isToolLevel(State::nowCrossNum)) initTool();
  initOther();

  scoreShow = engine::make<ScoreShow>();
  scoreShow->setPosition(static_cast<float>(State::sWidth - 150),
                         static_cast<float>(State::sHeight - 25));
  scoreShow->setEdge(engine::Node::Edge::Right);
  addChild(scoreShow);

  bulletsCR = engine::make<BulletsCR>();
  bottleLayer->addChild(bulletsCR);

  targetCR = engine::make<TargetCR>();
  targetCR->initCache();

  gameUpSprite = engine::make<GameUpSprite>();
  gameUpSprite->init();
  gameUpSprite->initUp(this);
  addChild(gameUpSprite);
  hideGameCR = engine::make<HideGameCR>();
  hideGameCR->init();
  addChild(hideGameCR);

  // Added once only: resetGame keeps the same Bodies object and the same four holders.
  bodies->addHolder(contactListener.get());
  bodies->addHolder(bulletsCR.get());
  bodies->addHolder(baby.get());
  bodies->addHolder(targetCR.get());

  // clear() walks the same list to remove these registrations, so a name added to the list is
  // covered at both ends.
  for (std::string_view name : event::kGameEvents) eventManager->addReg(name, this);
  startLevel();
}

GameCR::~GameCR() {
  // The watch was made with a reference to this screen, so it goes while the screen is still
  // whole. After bodies is reset, destroyPiece finds it null and does nothing.
  watch.reset();
  // The sprites may outlive the screen for a moment; the bodies must not.
  bodies.reset();
  world.reset();
}

namespace {

// The run the next game screen plays instead of the player's touches.
std::optional<replay::Run>& pendingWatch() {
  // Lives outside any screen because the run is set before the screen that plays it is built.
  // startLevel empties it on taking the run, so one request serves one screen; a second request
  // before that replaces the first.
  static std::optional<replay::Run> run;
  return run;
}

}  // namespace

void GameCR::requestWatch(replay::Run run) {
  pendingWatch() = std::move(run);
}

std::string GameCR::shareLink() const {
  if (attempt.isToolUsed) return {};
  // Works on a copy, so the score is filled in without touching the recording. A watched run keeps
  // the score it came with, and a run for which check returns anything but an empty answer yields
  // no link.
  replay::Run shared = run;
  if (!watch) shared.score = score;
  return replay::check(shared).empty() ? replay::linkFor(shared) : std::string();
}

void GameCR::startLevel() {
  stepsRun = 0;
  lastMoveStep = 0;
  // A restart while watching keeps its watch, so the same run is loaded again and a pending
  // request is left alone.
  if (!watch && pendingWatch()) {
    watch = std::make_unique<ReplayWatch>(*this, std::move(*pendingWatch()));
    pendingWatch().reset();
  }
  if (watch) {
    run = watch->run();
  } else {
    run = replay::Run{};
    run.mission = State::nowMissionNum;
    run.level = State::nowCrossNum;
    for (int i = 0; i < 3; ++i) run.bottles[i] = State::at(State::selectedArray, i);
  }
  targetCR->initTarget(world.get(), playField.get());
  bulletsCR->createBullets(world.get(), playField.get(), 3);
  attempt.isToolLevel = rules::isToolLevel(State::nowCrossNum);
  // Null on levels where the constructor built no tool button.
  if (toolMenu) toolMenu->setVisible(true);
  readyThrow();
  sendMissionMusic(eventManager);
  // A watcher's taps on the buttons only offer to stop watching.
  if (watch) setHeadUpEnabled(false);
  attempt.isSetUp = true;
  scheduleUpdate();
  // The level opens on the far side from where back() leads: targetX goes from -(sWidth / 2) to
  // sWidth / 2 once this delay is over.
  scheduleOnce(
      "back", [this] { back(); }, kOpeningGlide);
}

std::vector<std::string> GameCR::backdropPictures() {
  // initBg relies on this order: the background first, the sky second.
  return {engine::format("%smission%i_bg.jpg", State::nameFront.c_str(), State::nowMissionNum),
          engine::format("mission%i_sky.png", State::nowMissionNum)};
}

void GameCR::initBg() {
  const std::vector<std::string> backdrop = backdropPictures();
  auto background = engine::Sprite::create(backdrop[0]);
  background->setPosition(static_cast<float>(State::sWidth), static_cast<float>(State::sHeight));
  worldLayer = engine::Sprite::create();
  worldLayer->setPosition(static_cast<float>(-State::sWidth), 0);
  worldLayer->addChild(background);
  // The background is a direct child of worldLayer, so its box is already in the worldLayer points
  // that keepViewOnPicture needs.
  painted = background->getBoundingBox();
  // The sky goes on above the picture as high as a strong lob climbs, as
  // wide as the picture is drawn (past its box, for a wide screen).
  auto sky = engine::Sprite::create(backdrop[1]);
  const engine::Size skySize = sky->getContentSize();
  const engine::SpriteFrame* frame = background->getSpriteFrame().get();
  const float drawnWidth = frame ? frame->getRect().size.width : painted.size.width;
  // An empty size would mean dividing by zero; the sky is then left out and the painted area stays
  // as high as the background.
  if (skySize.width > 0 && skySize.height > 0 && painted.size.width > 0) {
    sky->setScaleX(std::max(drawnWidth, painted.size.width) / skySize.width);
    sky->setScaleY(kSkyHeight / skySize.height);
    sky->setPosition(painted.getMidX(), painted.getMaxY() + kSkyHeight / 2);
    worldLayer->addChild(sky);
    // Grown only after the sky is placed, since its position is taken from the old top edge. The
    // bottom edge stays where it was.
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
  // every edge of the design area over the painted world. A wide screen's
  // view aims the same, so a throw, a tap and a recorded run land alike on
  // every screen; the picture reaches on past its box for the width beside.
  const float w = static_cast<float>(State::sWidth), h = static_cast<float>(State::sHeight);
  const float s = view.viewScale;
  // Solved from the drawing formula: the left edge is covered while viewX <= left, the right edge
  // while viewX >= right. With w = 800 and a picture from 0 to 1600, scale 1 allows -400 to 400
  // and scale 0.5 allows only 400.
  const float left = w / 2 - s * painted.getMinX(), right = 1.5f * w - s * painted.getMaxX();
  const float bottom = -s * painted.getMinY(), top = h - s * painted.getMaxY();
  // When the picture is too small to cover the screen the limits cross, and clamp must not be
  // given a low bound above its high one; the middle centres the picture instead. In the example
  // above, scale 0.4 gives limits 400 and 560, so viewX is 480 with 80 points free on each side.
  view.viewX = right <= left ? std::clamp(view.viewX, right, left) : (left + right) / 2;
  view.viewY = top <= bottom ? std::clamp(view.viewY, top, bottom) : (top + bottom) / 2;
}

void GameCR::initPhysics() {
  world = std::make_unique<b2World>(b2Vec2(0, -8));
  world->SetAllowSleeping(true);
  world->SetContinuousPhysics(true);
  bodies = std::make_unique<Bodies>(*world);
  contactListener = std::make_unique<MyContactListener>();
  // Box2D keeps just the raw pointer, so contactListener has to stay alive for as long as the
  // world is stepped.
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
  toolMenu->setEdge(engine::Node::Edge::Left);
  addChild(toolMenu);
}

void GameCR::initOther() {
  baby = engine::make<Baby>();
  baby->setVisible(true);
  baby->setPosition(260, 350);
  worldLayer->addChild(baby);
  playField = engine::Sprite::create();
  worldLayer->addChild(playField);
  // Kept apart from playField, whose children resetGame removes, so bulletsCR stays in the tree
  // through a restart.
  bottleLayer = engine::Sprite::create();
  worldLayer->addChild(bottleLayer);
  auto stop = engine::MenuItem::create("btn_stop.png", "btn_stop.png",
                                       [this](engine::MenuItem*) { pause(); });
  stopMenu = engine::Menu::create(stop);
  stopMenu->setPosition(55, static_cast<float>(State::sHeight - 55));
  stopMenu->setEdge(engine::Node::Edge::Left);
  addChild(stopMenu);
}

// The viewX that brings the right edge of a world 2 * sWidth wide to the right edge of the screen,
// at the scale the view is heading for. With sWidth = 800, scale 1 gives -400 and scale 0.9 gives
// -240.
float GameCR::structureSideX() const {
  const float w = static_cast<float>(State::sWidth);
  return static_cast<float>(-(State::sWidth / 2)) + (2 * w - 2 * w * view.targetScale);
}

engine::Sprite* GameCR::bottleSprite() const {
  return bulletsCR ? PieceFactory::spriteOf(bulletsCR->currentBody) : nullptr;
}

void GameCR::setInput(bool on) {
  setTouchEnabled(on);
  setAccelerometerEnabled(on);
}

void GameCR::destroyPiece(b2Body* body) {
  if (bodies) bodies->remove(body);
}

void GameCR::back() {
  view.targetX = static_cast<float>(State::sWidth / 2);
  view.targetScale = 1.0f;
  view.targetY = view.baseY;
  // Lets a direct call also cancel the opening glide still waiting under this name.
  unschedule("back");
}

void GameCR::readyThrow() {
  if (State::nowMissionNum > 2) {
    b2Body* next = nullptr;
    for (b2Body* body = world->GetBodyList(); body; body = next) {
      // Read before the body may be removed, because its link in the world's list goes with it.
      next = body->GetNext();
      if (piece::isSplitHalf(PieceFactory::kindOf(body))) destroyPiece(body);
    }
  }
  // Comes before setBottle, which passes on the currentBody of bulletsCR.
  bulletsCR->attachBullet();
  bulletsCR->isSeparated = false;
  baby->setBottle(bulletsCR->currentBody);
  baby->first();
  contactListener->isHitWood = true;
  flight.isBottleGone = false;
  if (flight.isToolFlying) {
    // Cleared at once, so the cannon and the stilled pieces are set going a single time after a
    // tool throw.
    flight.isToolFlying = false;
    if (isPaoPresent()) targetCR->pao->continues();
    enablePiecesExcept(kKeptByTool, true);
  }
}

void GameCR::resetGame() {
  // Goes first so that no callback of the old attempt runs on the emptied level; startLevel
  // schedules the update and the opening glide anew.
  unscheduleAllCallbacks();
  bodies->removeAll();
  playField->removeAllChildren(true);
  gameUpSprite->clearSprite();
  targetCR->nowDestoryNum = 0;
  targetCR->isPaoRemoved = false;
  // Only the targets are put back; the shown view keeps its present place and scale.
  view.targetY = -200;
  view.targetX = static_cast<float>(-(State::sWidth / 2));
  bulletsCR->clearLine();
  bulletsCR->isSeparated = false;
  bulletsCR->usedNum = 0;
  bulletsCR->usedBottleNum = 0;

  score = kStartScore;
  view.targetScale = 1.0f;
  attempt.removePaoPending = verdict.isFailing = flight.isBottleGone = flight.isFlying =
      verdict.isOver = attempt.isPaused = false;
  flight.hasThrown = flight.isToolFlying = attempt.isToolUsed = false;
  flight.isSeparateDone = flight.isUpgradeDone = flight.isSplitOneLanded = flight.isSplitTwoLanded =
      false;
  attempt.isHideGameShown = flight.isPaoHit = verdict.isWinPending = false;

  scoreShow->reset();
  hideGameCR->closeHideGame();
  // Has to precede startLevel, which switches the buttons off again when a run is being watched.
  setHeadUpEnabled(true);
  scrollLayer->moveToFirst();
  setInput(true);
  startLevel();
}

void GameCR::clear() {
  // The watcher's record comes back before the next screen reads it.
  watch.reset();
  unscheduleAllCallbacks();
  gameUpSprite->clear();
  hideGameCR->clear();
  if (bodies) bodies->removeAll();
  baby->clear();
  for (std::string_view name : event::kGameEvents) eventManager->removeReg(name, this);
}

void GameCR::onExit() {
  clear();
  LayerContainer::onExit();
}

// Draws nothing of its own; the picture comes from the child nodes.
void GameCR::draw(engine::RenderContext&, const engine::Affine&) {}

// Reports the first clash in the order below: with isFailing and isWinPending set but not isOver,
// the answer is "isFailing without isOver".
const char* GameCR::flagClash() const {
  // The bottle leaves the hand as it flies; a failed level is decided; a win
  // waits only while no fail was found. Every other pair may hold together.
  if (input.isAiming && flight.isFlying) return "isAiming with isFlying";
  if (verdict.isFailing && !verdict.isOver) return "isFailing without isOver";
  if (verdict.isWinPending && verdict.isFailing) return "isWinPending with isFailing";
  return nullptr;
}
