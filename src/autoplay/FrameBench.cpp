/*
 * Plays a recorded first throw over several rounds and measures how long single calls of
 * Application::frame take. run keeps the solution and frame count, and each successful runRound
 * appends one Round. report reads all of that, so it needs a run that got past the check for an
 * empty throw list. The timing sits in the frame callback given to LevelPlayer, so the code that
 * plays the throw knows nothing of the clock.
 */
#include "autoplay/FrameBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "autoplay/LevelPlayer.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "game/GameCR.h"
#include "level/TargetCR.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy, so sorting leaves the caller's list in playing order. The rank is rounded up
// by adding just under one and truncating: p50 of 5 values gives 3.499999, so the third smallest.
// The list must not be empty, or the clamp has no valid range.
double nearestRank(std::vector<double> sorted, double p) {
  std::sort(sorted.begin(), sorted.end());
  const auto n = sorted.size();
  auto rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(n) + 0.999999);
  return sorted[std::clamp<std::size_t>(rank, 1, n) - 1];
}

}  // namespace

bool FrameBench::run(engine::Application& app, const Solution& solution, std::uint64_t seed,
                     std::string& error, int frames, int rounds) {
  solution_ = solution;
  frames_ = frames;
  rounds_.clear();
  if (solution.throws.empty()) {
    error = "the solution has no throw";
    return false;
  }
  if (frames < 1 || rounds < 1) {
    error = "nothing to time";
    return false;
  }
  engine::Director::getInstance().setDrawEveryFrame(false);
  for (int i = 0; i < rounds; ++i) {
    // The first failing round ends the run, and the rounds before it stay in rounds_.
    if (!runRound(app, seed, error)) return false;
  }
  return true;
}

bool FrameBench::runRound(engine::Application& app, std::uint64_t seed, std::string& error) {
  // Seeded before the level opens, so random draws made while it is set up repeat as well.
  engine::Random::getInstance().seed(seed);
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames_));
  Round round;
  Clock::time_point first, last;
  // Frames are timed from the first one the bottle is in the air; the last
  // timed frame stops the player wherever the throw is.
  LevelPlayer player([&] {
    const GameCR* g = LevelPlayer::game();
    // Once one frame has been timed, timing goes on even after the bottle lands, so the timed
    // frames follow each other without a gap.
    const bool timed = !times.empty() || (g && g->flight.isFlying);
    if (!timed) return app.frame();
    const Clock::time_point begin = Clock::now();
    const bool more = app.frame();
    last = Clock::now();
    if (times.empty()) first = begin;
    times.push_back(std::chrono::duration<double>(last - begin).count());
    if (g && g->flight.isFlying) ++round.flightFrames;
    // Returning false at the last timed frame makes play report Stopped, which is why that outcome
    // is accepted below.
    return more && static_cast<int>(times.size()) < frames_;
  });
  if (!player.openLevel(solution_.mission, solution_.level, solution_.bottles)) {
    error = "the level did not open";
    return false;
  }
  round.bodies = LevelPlayer::game()->world->GetBodyCount();
  const LevelPlayer::Outcome outcome = player.play(solution_.throws.front());
  if (outcome != LevelPlayer::Outcome::Ended && outcome != LevelPlayer::Outcome::Stopped) {
    error = std::string("the throw was not played: ") + outcomeName(outcome);
    return false;
  }
  // A throw may end before enough frames are timed; the rest are run here with the level left as
  // it is.
  while (static_cast<int>(times.size()) < frames_) {
    if (!player.frames(1)) break;
  }
  // Tells a game that really ended early from the callback's own stop, which comes only with the
  // full count.
  if (static_cast<int>(times.size()) < frames_) {
    error = "the game ended before the frames were timed";
    return false;
  }
  // The span, not the sum: a browser's clock may be as coarse as 0.1 ms, far
  // more than one frame, but not more than a few hundred of them.
  round.seconds = std::chrono::duration<double>(last - first).count();
  round.p50 = nearestRank(times, 50);
  round.p95 = nearestRank(times, 95);
  round.max = *std::max_element(times.begin(), times.end());
  round.cowsFreed = LevelPlayer::cowsFreed();
  round.cowsTotal = LevelPlayer::cowsTotal();
  round.score = LevelPlayer::score();
  rounds_.push_back(round);
  return true;
}

std::string FrameBench::report() const {
  char text[400];
  const SolutionThrow& t = solution_.throws.front();
  std::snprintf(text, sizeof text,
                "bench %d-%d: game frame (physics and logic, nothing drawn), %d frames from the "
                "release of the recorded first throw (wait %.4f s, pull %.3f %.3f, bottles",
                solution_.mission, solution_.level, frames_, t.wait, t.pull.x, t.pull.y);
  std::string out = text;
  for (int b : solution_.bottles) {
    out += ' ';
    out += std::to_string(b);
  }
  out += ")";
  double best = 0;
  for (std::size_t i = 0; i < rounds_.size(); ++i) {
    const Round& r = rounds_[i];
    // Taken from the span: 0.12 s over 600 frames is 200 us a frame.
    const double mean = r.seconds / frames_;
    best = i == 0 ? mean : std::min(best, mean);
    std::snprintf(text, sizeof text,
                  "; round %zu: mean %.1f us, p50 %.1f p95 %.1f max %.1f us, %d bodies, "
                  "%d frames in flight, %d of %d cows, score %d",
                  i + 1, mean * 1e6, r.p50 * 1e6, r.p95 * 1e6, r.max * 1e6, r.bodies,
                  r.flightFrames, r.cowsFreed, r.cowsTotal, r.score);
    out += text;
  }
  std::snprintf(text, sizeof text, "; best mean %.1f us a frame", best * 1e6);
  return out + text;
}
