/*
 * Plays the game by injecting touches into the Director and running frames between them. Waiting
 * goes through frames(), which calls the frame callback and remembers a stop for good, so a
 * stopped run unwinds through the callers' false returns. The static helpers look the game screen
 * up from the running scene at each call, so they follow screen changes. A level has to be opened
 * before play, and settle with isWon or isLost tells how it came out.
 */
#include "autoplay/LevelPlayer.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "actors/BulletsCR.h"
#include "app/Main.h"
#include "bonus/HideGame.h"
#include "bonus/HideGameCR.h"
#include "bonus/HideGameResult.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "game/GameCR.h"
#include "level/TargetCR.h"
#include "pieces/PieceFactory.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"

namespace {

// One id for each touch, so a press, its moves and its release count as the same finger.
constexpr int kFinger = 1;
// Longer than any flight the settle check lets run; a throw still going
// after this is reported instead of hanging the caller.
constexpr double kFlightLimit = 30;
constexpr int kPullSteps = 4;

// The phase is a pointer to the Director's method for a press, move or release; the point is in
// window coordinates.
void touch(void (engine::Director::*phase)(const std::vector<std::pair<int, engine::Vec2>>&),
           engine::Vec2 window) {
  (engine::Director::getInstance().*phase)({{kFinger, window}});
}

}  // namespace

const char* outcomeName(LevelPlayer::Outcome o) {
  switch (o) {
    case LevelPlayer::Outcome::Ended:
      return "ended";
    case LevelPlayer::Outcome::Decided:
      return "decided before the throw";
    case LevelPlayer::Outcome::NotGrabbed:
      return "bottle not grabbed";
    case LevelPlayer::Outcome::NotThrown:
      return "release threw nothing";
    case LevelPlayer::Outcome::TimedOut:
      return "flight did not end";
    case LevelPlayer::Outcome::Paused:
      return "level paused during the flight";
    case LevelPlayer::Outcome::Stopped:
      return "run stopped";
  }
  return "?";
}

LevelPlayer::LevelPlayer(std::function<bool()> frame) : frame_(std::move(frame)) {}

LevelPlayer LevelPlayer::forApp(engine::Application& app, bool paced) {
  return LevelPlayer([&app, paced] {
    const bool more = app.frame();
    if (paced) app.waitForNextFrame();
    return more;
  });
}

// Rounds to the nearest frame, because recorded times have only four decimals: five frames are
// written as 0.0833, which gives 4.998, and truncation would lose a frame.
int LevelPlayer::framesFor(double seconds) {
  return static_cast<int>(std::lround(seconds * 60.0));
}

// The hook runs later, once progress is loaded, so it holds its own copies. The level is set
// before the screen change is sent, so the game screen finds it in place.
std::function<void()> LevelPlayer::openLevelHook(int mission, int level, std::vector<int> bottles) {
  return [mission, level, bottles = std::move(bottles)] {
    State::openLevel(mission, level, bottles);
    EventManager::instance()->send(event::ChangeMain, screenPayload(Screen::Game),
                                   event::kToLayers);
  };
}

// The watch request is made before the screen is asked for, so it is already waiting when the game
// screen comes up.
std::function<void()> LevelPlayer::watchHook(replay::Run run) {
  return [run = std::move(run)] {
    State::openLevel(run.mission, run.level, {run.bottles.begin(), run.bottles.end()});
    GameCR::requestWatch(run);
    EventManager::instance()->send(event::ChangeMain, screenPayload(Screen::Game),
                                   event::kToLayers);
  };
}

void LevelPlayer::startRoot(std::function<void()> hook) {
  auto& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();
  State::setDesignArea(static_cast<int>(win.width), static_cast<int>(win.height));
  // The same 60 frames a second that framesFor counts with.
  director.setAnimationInterval(1.0 / 60.0);
  director.runWithScene(Main::scene(std::move(hook)));
}

bool LevelPlayer::openLevel(int mission, int level, const std::vector<int>& bottles) {
  startRoot(openLevelHook(mission, level, bottles));
  // The screen appears only after the hook has run, so frames are needed first; the wait gives up
  // after 300 of them.
  return runUntil([] { return game() != nullptr; }, 5.0);
}

// Searches only the scene's direct children. Null while no scene runs or none of them is a Main.
Main* LevelPlayer::root() {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  if (!scene) return nullptr;
  for (const auto& child : scene->getChildren()) {
    if (auto* main = dynamic_cast<Main*>(child.get())) return main;
  }
  return nullptr;
}

// Null as well when the root shows another screen, which openLevel relies on to know when to stop
// waiting.
GameCR* LevelPlayer::game() {
  Main* main = root();
  return main ? dynamic_cast<GameCR*>(main->getCurrentScreen()) : nullptr;
}

// running_ is never set back to true, so after a stop each further call runs nothing and returns
// false.
bool LevelPlayer::frames(int n) {
  for (int i = 0; i < n && running_; ++i) {
    running_ = frame_();
    // A run that reaches a state the game screen never may be in is no
    // proof of anything: stop it there.
    if (const GameCR* g = game(); running_ && g && g->flagClash()) {
      std::fprintf(stderr, "dunvel: the game screen holds %s\n", g->flagClash());
      running_ = false;
    }
  }
  return running_;
}

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame. If the run stops, the answer is false without another test.
bool LevelPlayer::runUntil(const std::function<bool()>& done, double seconds) {
  for (int i = framesFor(seconds); i > 0; --i) {
    if (done()) return true;
    if (!frames(1)) return false;
  }
  return done();
}

// A frame runs between press and release so the game sees them apart, and one more lets it react.
bool LevelPlayer::tapDesign(engine::Vec2 design) {
  Main* main = root();
  const engine::Vec2 window = main ? main->convertToWorldSpace(design) : design;
  touch(&engine::Director::touchesBegan, window);
  if (!frames(1)) return false;
  touch(&engine::Director::touchesEnded, window);
  return frames(1);
}

// Walks the tree with its own stack. A hidden node is dropped with everything under it, so a
// button in a closed panel is not found even if it is visible itself.
engine::MenuItem* LevelPlayer::findButton(engine::Node& under, const std::string& picture) {
  engine::MenuItem* best = nullptr;
  float bestY = std::numeric_limits<float>::max();
  std::vector<engine::Node*> open{&under};
  while (!open.empty()) {
    engine::Node* node = open.back();
    open.pop_back();
    if (!node->isVisible()) continue;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node);
        item && item->isEnabled() && item->getImageName() == picture) {
      // Positions are relative to the parent, so they are converted to window points before
      // heights are compared.
      const float y = item->getParent()->convertToWorldSpace(item->getPosition()).y;
      if (y < bestY) {
        best = item;
        bestY = y;
      }
    }
    for (const auto& child : node->getChildren()) open.push_back(child.get());
  }
  return best;
}

bool LevelPlayer::tapButton(engine::Node& under, const std::string& picture) {
  engine::MenuItem* item = findButton(under, picture);
  if (!item) return false;
  // Worked out once, so the release lands where the press did even if the button moves in between.
  const engine::Vec2 window = item->getParent()->convertToWorldSpace(item->getPosition());
  touch(&engine::Director::touchesBegan, window);
  if (!frames(1)) return false;
  touch(&engine::Director::touchesEnded, window);
  return frames(1);
}

LevelPlayer::Outcome LevelPlayer::play(const SolutionThrow& t, bool* tapped) {
  if (tapped) *tapped = false;
  // A wait of 1.60 s is 96 frames. The verdict is checked before each one, since the level may be
  // decided while the last throw settles.
  for (int i = framesFor(t.wait); i > 0; --i) {
    GameCR* g = game();
    if (g && g->verdict.isOver) return Outcome::Decided;
    if (!frames(1)) return Outcome::Stopped;
  }
  GameCR* g = game();
  if (!g) return Outcome::Stopped;
  if (g->verdict.isOver) return Outcome::Decided;
  if (g->flight.isFlying || !g->bulletsCR->currentBody) return Outcome::NotGrabbed;

  // The finger goes down on the bottle where the player sees it and moves by
  // the recorded pull in a few steps, as a hand would.
  const engine::Vec2 bottle = PieceFactory::spriteOf(g->bulletsCR->currentBody)->getPosition();
  const engine::Vec2 down = g->worldLayer->convertToWorldSpace(bottle);
  const Main* stretch = root();
  // The pull is a distance, not a point, so the converted origin is subtracted to leave only the
  // scaling. With a scale of 2 and an offset of 10, -60 becomes -110 - 10 = -120.
  const engine::Vec2 pull =
      stretch ? stretch->convertToWorldSpace(t.pull) - stretch->convertToWorldSpace({}) : t.pull;
  // Only a bottle the player can see can be grabbed.
  if (!engine::Director::getInstance().getVisibleRect().containsPoint(down))
    return Outcome::NotGrabbed;
  touch(&engine::Director::touchesBegan, down);
  if (!frames(1)) return Outcome::Stopped;
  if (!g->input.isAiming) return Outcome::NotGrabbed;
  for (int step = 1; step <= kPullSteps; ++step) {
    // A pull of -80 is reached through -20, -40, -60 and -80.
    touch(&engine::Director::touchesMoved, down + pull * (static_cast<float>(step) / kPullSteps));
    if (!frames(1)) return Outcome::Stopped;
  }
  touch(&engine::Director::touchesEnded, down + pull);
  // Checked with no frame in between: the release itself must start the flight.
  if (!g->flight.isFlying) return Outcome::NotThrown;
  if (!frames(1)) return Outcome::Stopped;

  // One frame has already run since the release when f is 1, so a tap after 0.80 s goes down at f
  // = 48 with exactly 48 frames flown. Without a tap, -1 never matches.
  const int tapFrame = t.tap ? std::max(1, framesFor(t.tap->after)) : -1;
  const int limit = framesFor(kFlightLimit);
  for (int f = 1; f < limit; ++f) {
    // Tested before the tap, so a bottle that has already landed is not tapped and `tapped` stays
    // false.
    if (!g->flight.isFlying || g->verdict.isOver) return Outcome::Ended;
    // Frames spent on the bonus board do not advance f, so a later tap keeps its place in the
    // flight.
    if (g->attempt.isPaused && !playBonus(*g)) return Outcome::Paused;
    if (f == tapFrame) {
      Main* main = root();
      const engine::Vec2 window = main->convertToWorldSpace(t.tap->at);
      touch(&engine::Director::touchesBegan, window);
      if (tapped) *tapped = true;
      if (!frames(1)) return Outcome::Stopped;
      touch(&engine::Director::touchesEnded, window);
    }
    if (!frames(1)) return Outcome::Stopped;
  }
  return Outcome::TimedOut;
}

bool LevelPlayer::playBonus(GameCR& g) {
  engine::Node& host = *g.hideGameCR;
  HideGame* board = host.getChildOfType<HideGame>();
  // Without a board the pause has some other cause, and play reports it as Paused.
  if (!board || board->getEgges().empty()) return false;
  // Any monster will do; the first keeps the run the same every time.
  const engine::MenuItem& egg = *board->getEgges().front();
  const engine::Vec2 window = egg.getParent()->convertToWorldSpace(egg.getPosition());
  touch(&engine::Director::touchesBegan, window);
  if (!frames(1)) return false;
  touch(&engine::Director::touchesEnded, window);
  if (!runUntil([&host] { return host.getChildOfType<HideGameResult>() != nullptr; }, 3.0))
    return false;
  if (!frames(framesFor(0.5))) return false;
  // Looked up afresh, since half a second of frames has run since it was first seen.
  HideGameResult* result = host.getChildOfType<HideGameResult>();
  return result && tapButton(*result, "btn_fail_close.png") &&
         runUntil([&g] { return !g.attempt.isPaused; }, 2.0);
}

// Also true when the game screen has gone, so the result must be read from isWon or isLost.
bool LevelPlayer::settle(double seconds) {
  return runUntil(
      [] {
        GameCR* g = game();
        return !g || g->verdict.isOver;
      },
      seconds);
}

bool LevelPlayer::isWon() {
  GameCR* g = game();
  return g && g->verdict.isOver && !g->verdict.isFailing;
}

bool LevelPlayer::isLost() {
  GameCR* g = game();
  return g && g->verdict.isFailing;
}

// Zero without a game screen, the same as when none is freed.
int LevelPlayer::cowsFreed() {
  GameCR* g = game();
  return g ? g->targetCR->nowDestoryNum : 0;
}

int LevelPlayer::cowsTotal() {
  GameCR* g = game();
  return g ? g->targetCR->maxDestoryNum : 0;
}

int LevelPlayer::score() {
  GameCR* g = game();
  return g ? g->score : 0;
}
