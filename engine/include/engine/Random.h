#pragma once
// The engine's pseudo-random whole-number generator (deterministic for a seed).

#include <cstdint>

namespace engine {

class Random {
 public:
  static Random& getInstance();
  void seed(std::uint64_t s);
  // A seed from the system's entropy source, different in every call.
  static std::uint64_t entropySeed();
  // A whole number from 0 to 2^31 - 1, like the C library's rand().
  int next();

 private:
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace engine
