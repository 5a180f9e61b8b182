#pragma once
// Proof that two builds step the same physics: every recorded solution is
// replayed headless from a fresh start with the same seed, and the bits of
// every body's position, angle and velocities at the end of each throw are
// folded into one number. Two builds agree on a level when their lines are
// equal.
//
//   1-01 31999 9c0f5ad2e4b7a613      (level, score reached, digest in hex)

#include <cstdint>
#include <string>

#include "autoplay/Solution.h"

class b2World;

namespace engine {
class Application;
}

class Digest {
 public:
  // FNV-1a over the bits of every body's state, in the world's body order.
  static std::uint64_t ofWorld(const b2World& world, std::uint64_t into);

  struct Level {
    int mission = 0, level = 0;
    int score = 0;
    std::uint64_t hash = 0;
    bool won = false;
    std::string problem;  // why the replay did not go to the end, or empty
    std::string line() const;
  };

  // Replays `solution` on `app` (headless, not drawing, on a scratch store).
  static Level play(engine::Application& app, const Solution& solution, std::uint64_t seed);
};
