#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <string>

#include "engine/FrameStats.h"

namespace {

// Nearest rank: p50 of 1..100 ms is the 50th value, p95 the 95th. The
// first frame (a window's costs tens of milliseconds) is in none of them.
TEST(FrameStats, PercentilesAreNearestRankWhateverTheOrder) {
  engine::FrameStats stats;
  stats.addFrame(0.5);
  for (int i = 100; i >= 1; --i) stats.addFrame(i * 1e-3);
  EXPECT_EQ(stats.frames(), 101u);
  EXPECT_NEAR(stats.firstFrame(), 0.5, 1e-6);
  EXPECT_NEAR(stats.percentile(50), 0.050, 1e-6);
  EXPECT_NEAR(stats.percentile(95), 0.095, 1e-6);
  EXPECT_NEAR(stats.percentile(100), 0.100, 1e-6);
  EXPECT_NEAR(stats.percentile(0), 0.001, 1e-6);
  EXPECT_NEAR(stats.max(), 0.100, 1e-6);

  engine::FrameStats one;
  one.addFrame(0.030, true);
  one.addFrame(0.004, true);
  EXPECT_NEAR(one.percentile(50), 0.004, 1e-6);
  EXPECT_NEAR(one.percentile(95), 0.004, 1e-6);
  EXPECT_NEAR(one.max(true), 0.004, 1e-6);

  engine::FrameStats onlyFirst;
  onlyFirst.addFrame(0.030, true);
  EXPECT_EQ(onlyFirst.frames(), 1u);
  EXPECT_EQ(onlyFirst.percentile(95), 0);
  EXPECT_EQ(onlyFirst.max(), 0);
  EXPECT_EQ(onlyFirst.max(true), 0);

  engine::FrameStats none;
  EXPECT_EQ(none.percentile(95), 0);
  EXPECT_EQ(none.max(), 0);
  EXPECT_EQ(none.firstFrame(), 0);
}

// Clocks the test moves itself, so the figure does not hang on how much of
// a core a loaded machine lends the process.
struct HandClocks {
  double wall = 100;
  double cpu = 7;
  engine::FrameStats::Clocks clocks() {
    return {[this] { return wall; }, [this] { return cpu; }};
  }
};

TEST(FrameStats, CpuPercentFollowsWork) {
  struct Case {
    double wallSpent, cpuSpent, percent;
  };
  const Case cases[] = {
      {0.2, 0.2, 100},  // one busy thread
      {0.2, 0.0, 0},    // asleep
      {0.4, 0.1, 25},   // a quarter of a core
      {1.0, 2.5, 250},  // several threads at work
      {0.0, 0.0, 0},    // no time has passed: no division by it
  };
  for (const Case& c : cases) {
    HandClocks hand;
    engine::FrameStats stats(hand.clocks());
    hand.wall += c.wallSpent;
    hand.cpu += c.cpuSpent;
    EXPECT_NEAR(stats.cpuPercent(), c.percent, 1e-9) << c.wallSpent << " s wall";
  }

  HandClocks hand;
  engine::FrameStats stats(hand.clocks());
  hand.wall += 2;
  hand.cpu += 1;
  EXPECT_NE(stats.report().find("CPU 50.0% over 2.0 s"), std::string::npos) << stats.report();
  // A platform without a process CPU clock gives no made-up figure.
  HandClocks browser;
  browser.cpu = std::numeric_limits<double>::quiet_NaN();
  engine::FrameStats noCpu(browser.clocks());
  browser.wall += 1;
  EXPECT_NE(noCpu.report().find("CPU n/a over 1.0 s"), std::string::npos) << noCpu.report();
}

// The default clocks are the process's: CPU time spent by this process shows
// in them whatever share of a core it was lent.
TEST(FrameStats, ProcessClocksCountThisProcess) {
  const engine::FrameStats::Clocks clocks = engine::FrameStats::processClocks();
  const double wall0 = clocks.wall();
  const double cpu0 = clocks.cpu();
  const std::clock_t until = std::clock() + CLOCKS_PER_SEC / 20;
  while (std::clock() < until) {
  }
  EXPECT_GE(clocks.cpu() - cpu0, 0.045);
  EXPECT_GE(clocks.wall() - wall0, 0.045);
}

// Counted in buckets: to the 10 us the report prints up to 100 ms, within
// 1 % above, and the slowest frame exactly, wherever it came.
TEST(FrameStats, LongRunsKeepTheirPercentilesAndTheSlowestFrame) {
  engine::FrameStats stats;
  stats.addFrame(0.5);
  for (int i = 0; i < 200'000; ++i) stats.addFrame(i % 100 < 95 ? 0.00123 : 0.0456);
  stats.addFrame(20.25);  // one frame stalled for 20 s
  for (int i = 0; i < 1000; ++i) stats.addFrame(0.150);
  EXPECT_NEAR(stats.percentile(50), 0.00123, 1e-8);
  EXPECT_NEAR(stats.percentile(94), 0.00123, 1e-8);
  EXPECT_NEAR(stats.percentile(95), 0.0456, 1e-8);  // 190000 of 201001 are under it
  EXPECT_NEAR(stats.percentile(99), 0.0456, 1e-8);
  EXPECT_NEAR(stats.percentile(99.9), 0.150, 0.0015);
  EXPECT_EQ(stats.percentile(100), 20.25);
  EXPECT_EQ(stats.max(), 20.25);
  EXPECT_NE(stats.report().find("max 20250.00 ms (frame 200001)"), std::string::npos)
      << stats.report();
}

TEST(FrameStats, ReportCarriesTheFigures) {
  engine::FrameStats stats;
  stats.addFrame(0.040, true);
  stats.addFrame(0.002);
  stats.addFrame(0.010);
  stats.setFramesDrawn(1);
  std::string text = stats.report();
  EXPECT_NE(text.find("frames 3 (drawn 1), first frame 40.00 ms"), std::string::npos) << text;
  // The slowest is named by its place among all frames, the first being 0.
  EXPECT_NE(text.find("then frame time p50 2.00 p95 10.00 max 10.00 ms (frame 2)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CPU "), std::string::npos) << text;
  EXPECT_EQ(text.find("drawn frames"), std::string::npos) << text;
  // Frames that drew are timed apart as well.
  for (double ms : {0.1, 0.1, 0.1, 6.0, 8.0}) stats.addFrame(ms * 1e-3, ms > 1, ms / 2 * 1e-3);
  text = stats.report();
  EXPECT_NE(text.find("; drawn frames p50 6.00 p95 8.00 max 8.00 ms, presenting p50 3.00 p95 4.00"),
            std::string::npos)
      << text;
}

}  // namespace
