/*
 * Collects frame times and sums them up as text. addFrame() keeps the first frame's time apart and
 * counts the later ones in histograms, from which percentiles are read without storing every time.
 * CPU load is the advance of the CPU clock over that of the wall clock since construction, so both
 * clocks are read at the start and again for each figure.
 */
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

constexpr double kFineWidth = 1e-5;
constexpr std::size_t kFineBuckets = 10000;  // up to 100 ms
constexpr double kCoarseStep = 1.01;
constexpr std::size_t kCoarseBuckets = 1000;  // 100 ms times 1.01^1000: past any frame

// Under 100 ms a time goes to the nearest 10 µs, above that into steps of 1 %: 16.7 ms lands in
// bucket 1670, and 200 ms in 10069, as log 2 / log 1.01 is about 69.7.
std::size_t bucketOf(double seconds) {
  // Written as a negation so that a NaN lands in bucket 0 as well.
  if (!(seconds > 0)) return 0;
  const double fine = std::round(seconds / kFineWidth);
  if (fine < static_cast<double>(kFineBuckets)) return static_cast<std::size_t>(fine);
  const double coarse =
      std::floor(std::log(seconds / (kFineWidth * kFineBuckets)) / std::log(kCoarseStep));
  // 99.996 ms rounds to 10000, just past the fine buckets, yet its logarithm is below zero: the
  // max keeps it in the first coarse bucket. The min puts times beyond the range in the last one.
  return kFineBuckets +
         std::min(static_cast<std::size_t>(std::max(coarse, 0.0)), kCoarseBuckets - 1);
}

// A coarse bucket's middle, within half a percent of every time in it.
double timeOf(std::size_t bucket) {
  if (bucket < kFineBuckets) return static_cast<double>(bucket) * kFineWidth;
  return kFineWidth * kFineBuckets *
         std::pow(kCoarseStep, static_cast<double>(bucket - kFineBuckets) + 0.5);
}

}  // namespace

FrameStats::Histogram::Histogram() : counts_(kFineBuckets + kCoarseBuckets, 0) {}

void FrameStats::Histogram::add(double seconds) {
  ++counts_[bucketOf(seconds)];
  ++count_;
  max_ = std::max(max_, seconds);
}

double FrameStats::Histogram::percentile(double p) const {
  if (count_ == 0) return 0;
  // How many times must lie at or below the answer: of 10 times, p50 needs 5 and p95 needs 10,
  // which yields the maximum.
  auto rank = static_cast<std::uint64_t>(
      std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(count_)));
  // p = 0 gives rank 0, which even an empty first bucket would satisfy.
  if (rank < 1) rank = 1;
  std::uint64_t seen = 0;
  for (std::size_t b = 0; b < counts_.size(); ++b) {
    seen += counts_[b];
    // The slowest bucket holds the maximum itself, measured exactly.
    if (seen >= rank) return seen == count_ ? max_ : timeOf(b);
  }
  return max_;
}

FrameStats::Clocks FrameStats::processClocks() {
  return {[] { return clockSeconds(CLOCK_MONOTONIC); },
          [] { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }};
}

// The start times are read through the member clocks_, so it has to be declared ahead of them in
// the class: members are initialised in declaration order.
FrameStats::FrameStats(Clocks clocks)
    : clocks_(std::move(clocks)), wallStart_(clocks_.wall()), cpuStart_(clocks_.cpu()) {}

void FrameStats::addFrame(double seconds, bool drawn, double presenting) {
  if (!hasFirst_) {
    // The window's first frame maps it and builds the whole screen: tens of
    // milliseconds that say nothing of what a frame costs.
    hasFirst_ = true;
    first_ = seconds;
    return;
  }
  // Compared before the add below, which raises the maximum to this time. On a tie the earlier
  // frame stays.
  if (all_.count() > 0 && seconds > all_.max()) slowest_ = all_.count();
  all_.add(seconds);
  if (drawn) {
    drawn_frames_.add(seconds);
    presenting_.add(presenting);
  }
}

std::size_t FrameStats::frames() const {
  return static_cast<std::size_t>(all_.count()) + (hasFirst_ ? 1 : 0);
}

double FrameStats::percentile(double p, bool drawnOnly) const {
  return (drawnOnly ? drawn_frames_ : all_).percentile(p);
}

double FrameStats::max(bool drawnOnly) const {
  return (drawnOnly ? drawn_frames_ : all_).max();
}

// The process clock adds up all threads, so 3 s of CPU in 2 s of wall time is 150 %. A missing
// clock's NaN passes through to the caller.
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
                "max %.2f ms (frame %llu), CPU %s over %.1f s",
                frames(), static_cast<unsigned long long>(drawn_), first_ * 1e3,
                percentile(50) * 1e3, percentile(95) * 1e3, max() * 1e3,
                static_cast<unsigned long long>(slowest_ + 1), cpuText, wall);
  // Copied out here because the buffer is used again for the second half.
  std::string out = text;
  if (drawn_frames_.count() > 0) {
    std::snprintf(text, sizeof text,
                  "; drawn frames p50 %.2f p95 %.2f max %.2f ms, presenting p50 %.2f p95 %.2f ms",
                  percentile(50, true) * 1e3, percentile(95, true) * 1e3, max(true) * 1e3,
                  presenting_.percentile(50) * 1e3, presenting_.percentile(95) * 1e3);
    out += text;
  }
  return out;
}

}  // namespace engine
