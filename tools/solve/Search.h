#pragma once
// The solver's search. The engine keeps process-wide singletons, so every
// trial runs in a forked child of the process that holds the level in the
// state to branch from; the child plays one throw through the real game and
// reports back through a pipe. Results are gathered by candidate index, so the
// outcome does not depend on which child finishes first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/Solution.h"

namespace solve {

struct Trial {
  bool valid = false;  // the throw happened and ended
  bool won = false;
  bool lost = false;
  bool tapped = false;  // the tap came while the bottle still flew
  int cows = 0;
  int score = 0;
};

struct Config {
  std::string assetDir;
  std::string scratchDir;  // per-trial settings stores go here
  int jobs = 1;
  std::uint64_t seed = 0;
  bool verbose = false;
  std::vector<int> bottles;  // when set, the only bottle set a solve tries
  bool noPowers = false;     // throws only, never a tap in the flight
};

// Creates the headless application in this process and opens the level.
// Only ever called in a fresh child: one level per process.
bool startLevel(const Config& config, int mission, int level, const std::vector<int>& bottles);

// Plays each throw in its own child of this process, at most config.jobs at a
// time; `after` is how long a trial watches the level once its throw ended
// (the next throw's wait, or longer after the last bottle).
std::vector<Trial> runTrials(const Config& config, const std::vector<SolutionThrow>& throws,
                             double after);

// Searches throws bottle by bottle from the level as it stands in this
// process, `done` throws already made and at most `limit` in all. Returns
// the winning throws.
std::optional<std::vector<SolutionThrow>> searchFrom(const Config& config,
                                                     const std::vector<int>& bottles, int done,
                                                     int limit, bool hasCannon);

// Solves one level in a child process: tries bottle sets in turn.
std::optional<Solution> solveLevel(const Config& config, int mission, int level);

// Searches one bottle set only, with up to `limit` throws.
std::optional<Solution> solveWithBottles(const Config& config, int mission, int level,
                                         const std::vector<int>& bottles,
                                         int limit = Solution::kMaxThrows);

// Replays a solution in a child process; fills `won`, `score`, `why`.
bool replay(const Config& config, const Solution& solution, int& score, std::string& why);

// Single-throw grid over the aim box with the plain bottle: the share of aims
// freeing at least one cow and the share winning outright.
struct GridShare {
  int cows = 0;
  int aims = 0;
  int freeing = 0;
  int winning = 0;
};
GridShare gridShare(const Config& config, int mission, int level, int columns, int rows);

// Runs `body` in a forked child and returns what it wrote; empty on failure.
std::string inChild(const std::function<std::string()>& body);

}  // namespace solve
