#include "engine/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

double clockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ten minutes at 60 frames a second before the buffer first grows.
constexpr std::size_t kReservedFrames = 36000;

}  // namespace

FrameStats::FrameStats()
    : wallStart_(clockSeconds(CLOCK_MONOTONIC)), cpuStart_(clockSeconds(CLOCK_PROCESS_CPUTIME_ID)) {
  samples_.reserve(kReservedFrames);
}

void FrameStats::addFrame(double seconds) {
  samples_.push_back(static_cast<float>(seconds));
}

double FrameStats::percentile(double p) const {
  if (samples_.empty()) return 0;
  sorted_ = samples_;
  std::sort(sorted_.begin(), sorted_.end());
  const double n = static_cast<double>(sorted_.size());
  auto rank = static_cast<std::size_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * n));
  if (rank < 1) rank = 1;
  return sorted_[rank - 1];
}

double FrameStats::max() const {
  return samples_.empty() ? 0 : *std::max_element(samples_.begin(), samples_.end());
}

double FrameStats::cpuPercent() const {
  const double wall = clockSeconds(CLOCK_MONOTONIC) - wallStart_;
  const double cpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart_;
  return wall > 0 ? 100.0 * cpu / wall : 0;
}

std::string FrameStats::report() const {
  const double wall = clockSeconds(CLOCK_MONOTONIC) - wallStart_;
  char text[200];
  std::snprintf(text, sizeof text,
                "frames %zu (drawn %llu), frame time p50 %.2f p95 %.2f max %.2f ms, CPU %.1f%% "
                "over %.1f s",
                frames(), static_cast<unsigned long long>(drawn_), percentile(50) * 1e3,
                percentile(95) * 1e3, max() * 1e3, cpuPercent(), wall);
  return text;
}

}  // namespace engine
