#pragma once
// Plays a shared run on the game screen: every recorded touch goes in at its
// physics step from the director's input feed, where a finger's would land
// (between frames, ahead of the updates and timers), so the level steps
// exactly as it did for the player who won it. A bonus board on the way is
// played for the run; the watcher's record is put back when it ends.

#include <cstddef>

#include "progress/State.h"
#include "shell/ReplayLink.h"

class GameCR;

class ReplayWatch {
 public:
  ReplayWatch(GameCR& game, replay::Run run);
  ~ReplayWatch();
  ReplayWatch(const ReplayWatch&) = delete;
  ReplayWatch& operator=(const ReplayWatch&) = delete;

  const replay::Run& run() const { return run_; }
  // Every recorded touch has gone in.
  bool isDone() const { return next_ == run_.events.size(); }

  // A board waits this long before the run taps a monster, and a result
  // before it is closed, so the watcher sees them.
  static constexpr int kBonusPause = 60;

 private:
  void feed();
  void playBonus();

  // First: it takes the record's copy before anything of the run changes it.
  State::Watching watching_;
  GameCR& game_;
  replay::Run run_;
  std::size_t next_ = 0;
  int bonusFrames_ = 0;
};
