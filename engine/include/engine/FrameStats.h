#pragma once
// A developer's readout of frame cost: how long each frame's work took (the
// time spent in Application::frame(), waiting for the next frame excluded)
// and how much CPU the whole process used meanwhile, all threads counted.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  FrameStats();

  // One frame's work, in seconds.
  void addFrame(double seconds);
  // Frames that were actually drawn and presented (the rest were skipped as
  // unchanged).
  void setFramesDrawn(std::uint64_t drawn) { drawn_ = drawn; }

  std::size_t frames() const { return samples_.size(); }
  // The nearest-rank percentile (0-100) of the frame times in seconds; 0
  // without frames.
  double percentile(double p) const;
  double max() const;
  // Process CPU seconds over wall seconds since construction, in percent
  // (above 100 when several threads work).
  double cpuPercent() const;

  // "frames N (drawn D), frame time p50 .. p95 .. max .. ms, CPU ..% over .. s"
  std::string report() const;

 private:
  std::vector<float> samples_;
  mutable std::vector<float> sorted_;
  std::uint64_t drawn_ = 0;
  double wallStart_;
  double cpuStart_;
};

}  // namespace engine
