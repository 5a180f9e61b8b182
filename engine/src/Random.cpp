#include "engine/Random.h"

#include <random>

namespace engine {

namespace {
// PCG32 (XSH-RR): small, fast, and its output does not depend on the
// platform's rand(), so a seeded run replays the same everywhere.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

std::uint32_t step(std::uint64_t& state) {
  std::uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}
}  // namespace

Random& Random::getInstance() {
  static Random instance;
  return instance;
}

void Random::seed(std::uint64_t s) {
  state_ = 0;
  step(state_);
  state_ += s;
  step(state_);
}

std::uint64_t Random::entropySeed() {
  std::random_device device;
  const std::uint64_t high = device();
  return (high << 32) ^ device();
}

int Random::next() {
  return static_cast<int>(step(state_) >> 1);
}

}  // namespace engine
