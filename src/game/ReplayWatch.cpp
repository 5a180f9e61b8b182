#include "game/ReplayWatch.h"

#include <utility>

#include "bonus/HideGame.h"
#include "bonus/HideGameCR.h"
#include "bonus/HideGameResult.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "game/GameCR.h"

ReplayWatch::ReplayWatch(GameCR& game, replay::Run run) : game_(game), run_(std::move(run)) {
  engine::Director::getInstance().setInputFeed([this] { feed(); });
}

ReplayWatch::~ReplayWatch() {
  engine::Director::getInstance().setInputFeed({});
}

void ReplayWatch::feed() {
  if (!game_.attempt.isSetUp) return;
  if (game_.attempt.isPaused) {
    playBonus();
    return;
  }
  bonusFrames_ = 0;
  while (next_ < run_.events.size() && run_.events[next_].frame <= game_.stepsRun)
    game_.playTouch(run_.events[next_++]);
}

// The prize is drawn at random and does not count toward the level's score,
// so any monster plays the run on; the first keeps it the same every time.
void ReplayWatch::playBonus() {
  if (!game_.hideGameCR || ++bonusFrames_ < kBonusPause) return;
  if (HideGame* board = game_.hideGameCR->getChildOfType<HideGame>()) {
    if (!board->isPrizeTaken() && !board->getEgges().empty()) board->getEgges().front()->activate();
    bonusFrames_ = 0;
  } else if (HideGameResult* result = game_.hideGameCR->getChildOfType<HideGameResult>()) {
    result->close();
    bonusFrames_ = 0;
  }
}
