#include "FramePacer.h"

#include <SDL_timer.h>

#include <chrono>
#include <thread>

namespace engine {

namespace {
constexpr std::uint64_t kFramesPerSecond = 60;
}  // namespace

void FramePacer::start() {
  frequency_ = SDL_GetPerformanceFrequency();
  start_ = SDL_GetPerformanceCounter();
  frames_ = 0;
}

void FramePacer::waitForNextFrame() {
  const std::uint64_t f = frequency_;
  ++frames_;
  // Deadlines come from the frame count, not from the last wake-up, so
  // lateness in one frame does not push every later frame back.
  const std::uint64_t n = frames_;
  const std::uint64_t deadline =
      start_ + (n / kFramesPerSecond) * f + (n % kFramesPerSecond) * f / kFramesPerSecond;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (now > deadline + f / 4) {
    // Far behind (a stall, a dragged window): start a fresh grid instead of
    // racing through the missed frames.
    start_ = now;
    frames_ = 0;
    return;
  }
  // One sleep to the deadline, to the nanosecond: spinning the last
  // millisecond would cost an idle screen 6 % of a core.
  if (now < deadline) {
    const auto ns = static_cast<std::int64_t>((deadline - now) * 1'000'000'000ULL / f);
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
  }
}

}  // namespace engine
