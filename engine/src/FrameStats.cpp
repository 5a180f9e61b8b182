#include "engine/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>

namespace engine {

namespace {

// Not a number for a clock the platform lacks (a browser has no process CPU
// clock), so no figure is made up from it.
double clockSeconds(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ten minutes at 60 frames a second before the buffer first grows.
constexpr std::size_t kReservedFrames = 36000;

}  // namespace

FrameStats::Clocks FrameStats::processClocks() {
  return {[] { return clockSeconds(CLOCK_MONOTONIC); },
          [] { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }};
}

FrameStats::FrameStats(Clocks clocks)
    : clocks_(std::move(clocks)), wallStart_(clocks_.wall()), cpuStart_(clocks_.cpu()) {
  samples_.reserve(kReservedFrames);
  drawnSamples_.reserve(kReservedFrames);
  presentSamples_.reserve(kReservedFrames);
}

void FrameStats::addFrame(double seconds, bool drawn, double presenting) {
  if (!hasFirst_) {
    // The window's first frame maps it and builds the whole screen: tens of
    // milliseconds that say nothing of what a frame costs.
    hasFirst_ = true;
    first_ = seconds;
    return;
  }
  if (!samples_.empty() && seconds > samples_[slowest_]) slowest_ = samples_.size();
  samples_.push_back(static_cast<float>(seconds));
  if (drawn) {
    drawnSamples_.push_back(static_cast<float>(seconds));
    presentSamples_.push_back(static_cast<float>(presenting));
  }
}

namespace {

double nearestRank(const std::vector<float>& samples, std::vector<float>& sorted, double p) {
  if (samples.empty()) return 0;
  sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  const double n = static_cast<double>(sorted.size());
  auto rank = static_cast<std::size_t>(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * n));
  if (rank < 1) rank = 1;
  return sorted[rank - 1];
}

}  // namespace

double FrameStats::percentile(double p, bool drawnOnly) const {
  return nearestRank(drawnOnly ? drawnSamples_ : samples_, sorted_, p);
}

double FrameStats::max(bool drawnOnly) const {
  const std::vector<float>& samples = drawnOnly ? drawnSamples_ : samples_;
  return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

double FrameStats::cpuPercent() const {
  const double wall = clocks_.wall() - wallStart_;
  const double cpu = clocks_.cpu() - cpuStart_;
  return wall > 0 ? 100.0 * cpu / wall : 0;
}

std::string FrameStats::report() const {
  const double wall = clocks_.wall() - wallStart_;
  const double cpu = cpuPercent();
  char cpuText[32] = "n/a";
  if (!std::isnan(cpu)) std::snprintf(cpuText, sizeof cpuText, "%.1f%%", cpu);
  char text[300];
  std::snprintf(text, sizeof text,
                "frames %zu (drawn %llu), first frame %.2f ms, then frame time p50 %.2f p95 %.2f "
                "max %.2f ms (frame %zu), CPU %s over %.1f s",
                frames(), static_cast<unsigned long long>(drawn_), first_ * 1e3,
                percentile(50) * 1e3, percentile(95) * 1e3, max() * 1e3, slowest_ + 1, cpuText,
                wall);
  std::string out = text;
  if (!drawnSamples_.empty()) {
    std::snprintf(text, sizeof text,
                  "; drawn frames p50 %.2f p95 %.2f max %.2f ms, presenting p50 %.2f p95 %.2f ms",
                  percentile(50, true) * 1e3, percentile(95, true) * 1e3, max(true) * 1e3,
                  nearestRank(presentSamples_, sorted_, 50) * 1e3,
                  nearestRank(presentSamples_, sorted_, 95) * 1e3);
    out += text;
  }
  return out;
}

}  // namespace engine
