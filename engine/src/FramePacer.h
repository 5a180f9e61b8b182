#pragma once
// Internal: holds a window's frames to a grid of 1/60 s on the performance
// counter, whatever the display's refresh rate.

#include <cstdint>

namespace engine {

class FramePacer {
 public:
  // Lays the grid from now on.
  void start();
  // Sleeps until the next frame's slot.
  void waitForNextFrame();
  // Counter ticks per second, for timing frames on the same clock.
  std::uint64_t frequency() const { return frequency_; }

 private:
  std::uint64_t frequency_ = 1;
  std::uint64_t start_ = 0;
  std::uint64_t frames_ = 0;  // since start_
};

}  // namespace engine
