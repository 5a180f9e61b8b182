#include "app/Main.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "game/GameCR.h"
#include "level/GameState.h"
#include "progress/SavedKeys.h"
#include "progress/State.h"
#include "screens/HomeCR.h"
#include "screens/MainMenuCR.h"
#include "screens/MenuCR.h"
#include "screens/MissionPass.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"
#include "shell/SoundControl.h"
#include "shop/SelectBottleCR.h"

namespace {
constexpr float kSwitchDelay = 0.1f;
constexpr float kLoadInterval = 0.1f;
constexpr const char* kSwitchTimer = "setCurrentPart";
constexpr const char* kLoadTimer = "getData";

// The close buttons of what opens over a screen: the notice, the help pages,
// the pause screen, the result screens, the shop.
constexpr std::string_view kOverlayCloses[] = {
    "btn_home_tip_close.png", "btn_help2.png", "btn_fail_close.png",
    "btn_stop_close.png",     "btn_close.png",
};
// A screen's own way back.
constexpr std::string_view kScreenBacks[] = {"btn_back.png", "btn_close.png"};

template <std::size_t N>
bool named(const engine::MenuItem& item, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), item.getImageName()) != std::end(names);
}

// The button drawn last (on top) among the visible, enabled ones under
// `node` whose picture is one of `names`. `overlays` keeps to buttons inside
// something added over `screen`, leaving out the screen's own menus.
template <std::size_t N>
engine::MenuItem* topButton(engine::Node& node, const engine::Node& screen,
                            const std::string_view (&names)[N], bool overlays) {
  if (!node.isVisible()) return nullptr;
  if (auto* menu = dynamic_cast<engine::Menu*>(&node); menu && !menu->isEnabled()) return nullptr;
  engine::MenuItem* top = nullptr;
  if (auto* item = dynamic_cast<engine::MenuItem*>(&node);
      item && item->isEnabled() && named(*item, names)) {
    const engine::Node* menu = item->getParent();
    const bool own = menu && menu->getParent() == &screen;
    if (own != overlays) top = item;
  }
  for (const auto& child : node.getChildren()) {
    if (engine::MenuItem* found = topButton(*child, screen, names, overlays)) top = found;
  }
  return top;
}
}  // namespace

engine::Ref<engine::Scene> Main::scene(RecordLoaded onRecordLoaded) {
  auto scene = engine::Scene::create();
  auto root = engine::make<Main>(std::move(onRecordLoaded));
  root->setPosition(0, 0);
  scene->addChild(root);
  return scene;
}

void Main::launch(engine::Application& app, RecordLoaded onRecordLoaded) {
  auto& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();
  State::setDesignArea(static_cast<int>(win.width), static_cast<int>(win.height));
  director.setAnimationInterval(1.0 / 60.0);
  installLifecycleHooks(app);
  app.setBackHandler([] {
    Main* main = running();
    return main && main->back();
  });
  director.runWithScene(scene(std::move(onRecordLoaded)));
}

void Main::installLifecycleHooks(engine::Application& app) {
  app.setBackgroundHooks(
      [] {
        engine::Director::getInstance().pause();
        engine::Audio::getInstance().pauseBackgroundMusic();
      },
      [] {
        engine::Director::getInstance().resume();
        engine::Audio::getInstance().resumeBackgroundMusic();
      });
}

Main::Main(RecordLoaded onRecordLoaded) : recordLoaded(std::move(onRecordLoaded)) {
  // The engine fits the design area to the window (with more width beside
  // it on a wide one); the root stays in design points.
  State::setDesignArea(800, 480);
  setContentSize({800, 480});

  eventManager = EventManager::instance();
  eventManager->addReg(event::ChangeMain, this);

  soundControl = engine::make<SoundControl>();
  addChild(soundControl);
  soundControl->initSound();
  eventManager->send(event::SetSound, sound::Title, event::kToSprites);

  nextPart = 0;
  currentPart = -1;
  loadStep = 0;

  GameState::initVertices();

  partLayer = engine::Layer::create();
  partLayer->setContentSize({800, 480});
  addChild(partLayer);

  loadingSprite = engine::Sprite::create("loading.png");
  loadingSprite->setPosition(State::sWidth / 2.0f, State::sHeight / 2.0f);
  loadingSprite->setVisible(false);
  addChild(loadingSprite);

  if (State::hasSavedRecord()) {
    setCurrentPart();
    schedule(
        kLoadTimer, [this] { getData(); }, kLoadInterval);
  } else {
    State::writeFirstRun();
    recordComplete = true;
    setCurrentPart();
    if (recordLoaded) recordLoaded();
  }
}

void Main::get(const std::string& text) {
  loadingSprite->setVisible(true);
  nextPart = std::atoi(text.c_str());
  // The outgoing screen has asked to go: a touch now would act on a screen
  // that is leaving (or on the record the next one was asked for with).
  engine::Director::getInstance().setTouchesBlocked(true);
  // The game's backdrop is decoded and uploaded while the loading picture
  // shows, not by the first frame of the level.
  if (waitBar) waitBar->removeFromParent(true);
  waitBar = nullptr;
  if (nextPart == static_cast<int>(Screen::Game)) {
    waitBar = PackBar::forLevel(State::nowMissionNum);
  } else if (nextPart == static_cast<int>(Screen::MissionPass)) {
    waitBar = PackBar::forCard(State::nowMissionNum);
  }
  if (waitBar && !waitBar->ready()) {
    waitBar->setPosition(loadingSprite->getContentSize().width / 2, 120);
    loadingSprite->addChild(waitBar);
  }
  if (nextPart == static_cast<int>(Screen::Game) && waitBar->ready()) {
    for (const std::string& picture : GameCR::backdropPictures())
      engine::TextureCache::getInstance().prefetch(picture);
  }
  // A second request before the switch only moves the timer; the switch
  // still runs once, to the last index asked for. Every screen after the
  // home screen reads or writes the record, so none is built before the
  // staged load has filled it, nor before its pictures have arrived: the
  // timer keeps ticking until then.
  schedule(
      kSwitchTimer,
      [this] {
        if (recordComplete && (!waitBar || waitBar->ready())) setCurrentPart();
      },
      kSwitchDelay);
}

Main* Main::running() {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* main = dynamic_cast<Main*>(child.get())) return main;
  }
  return nullptr;
}

bool Main::back() {
  engine::Node* screen = getCurrentScreen();
  // A switch under way takes no touches, and no key either.
  if (engine::Director::getInstance().areTouchesBlocked() || loadingSprite->isVisible())
    return true;
  if (!screen) return currentPart != static_cast<int>(Screen::Home);
  if (engine::MenuItem* close = topButton(*screen, *screen, kOverlayCloses, true)) {
    close->activate();
    return true;
  }
  if (auto* game = dynamic_cast<GameCR*>(screen)) {
    // A board or a verdict already holds the level; pausing does nothing then.
    game->pause();
    return true;
  }
  if (currentPart == static_cast<int>(Screen::Home)) return false;
  if (engine::MenuItem* own = topButton(*screen, *screen, kScreenBacks, false)) {
    own->activate();
    return true;
  }
  // The mission pass has no back button: it came from the mission menu.
  if (currentPart == static_cast<int>(Screen::MissionPass)) {
    eventManager->send(event::ChangeMain, screenPayload(Screen::MissionMenu), event::kToLayers);
  }
  return true;
}

engine::Node* Main::getCurrentScreen() const {
  const auto& children = partLayer->getChildren();
  return children.empty() ? nullptr : children.front().get();
}

void Main::setCurrentPart() {
  unschedule(kSwitchTimer);
  if (waitBar) waitBar->removeFromParent(true);
  waitBar = nullptr;
  engine::TextureCache::getInstance().removeAllButPrefetched();
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();

  if (engine::Node* leaving = getCurrentScreen()) leaving->removeFromParent(true);
  if (auto screen = makeScreen(nextPart)) partLayer->addChild(screen);

  loadingSprite->setVisible(false);
  currentPart = nextPart;
  engine::Director::getInstance().setTouchesBlocked(false);
}

engine::Ref<engine::Node> Main::makeScreen(int part) {
  using Maker = engine::Ref<engine::Node> (*)();
  // In the order of Screen.
  static constexpr Maker kScreens[kScreenCount] = {
      [] { return engine::Ref<engine::Node>(engine::make<HomeCR>()); },
      [] { return engine::Ref<engine::Node>(engine::make<SelectBottleCR>()); },
      [] { return engine::Ref<engine::Node>(engine::make<GameCR>()); },
      [] { return engine::Ref<engine::Node>(engine::make<MainMenuCR>()); },
      [] { return engine::Ref<engine::Node>(engine::make<MenuCR>()); },
      [] { return engine::Ref<engine::Node>(engine::make<MissionPass>()); },
  };
  if (part < 0 || part >= kScreenCount) return nullptr;
  return kScreens[part]();
}

void Main::getData() {
  ++loadStep;
  switch (loadStep) {
    case 1:
      missionScoreText = State::readSaved(savedKey::kMissionTotals);
      break;
    case 2:
      crossNumText = State::readSaved(savedKey::kPassed);
      break;
    case 3:
      crossScoreText = State::readSaved(savedKey::kLevelScores);
      break;
    case 4:
      toolNumText = State::readSaved(savedKey::kTools);
      unschedule(kLoadTimer);
      State::initCross(crossNumText, crossScoreText, missionScoreText, toolNumText);
      recordComplete = true;
      if (recordLoaded) recordLoaded();
      break;
    default:
      break;
  }
}
