#pragma once
// The game frame of one level timed the same way wherever the game is built,
// so the browser's figure can be set beside the native one: the level opened
// as --play opens it, its recorded first throw played by touches, and a fixed
// number of frames timed from the release on (physics, sprites, timers and
// the frame's logic, through Application::frame; nothing is drawn). Each
// round opens the level afresh with the same seed, so every round, and every
// build whose maths agrees, plays the same frames.

#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/Solution.h"

namespace engine {
class Application;
}

class FrameBench {
 public:
  static constexpr int kFrames = 600;
  static constexpr int kRounds = 5;

  struct Round {
    // From the first timed frame's start to the last one's end (what runs
    // between them is the player's bookkeeping, no frame work).
    double seconds = 0;
    double p50 = 0, p95 = 0, max = 0;
    // What the round played, to tell whether two runs saw the same frames.
    int bodies = 0;
    int flightFrames = 0;
    int cowsFreed = 0, cowsTotal = 0;
    int score = 0;
  };

  // `app` is headless and does not draw; the settings store is a scratch one.
  // False with `error` when the level did not open or its throw did not go.
  bool run(engine::Application& app, const Solution& solution, std::uint64_t seed,
           std::string& error, int frames = kFrames, int rounds = kRounds);

  const std::vector<Round>& rounds() const { return rounds_; }
  // One line: the level and the throw timed, the frame count, every round's
  // mean, p50, p95 and max, and what it played.
  std::string report() const;

 private:
  bool runRound(engine::Application& app, std::uint64_t seed, std::string& error);

  Solution solution_;
  int frames_ = kFrames;
  std::vector<Round> rounds_;
};
