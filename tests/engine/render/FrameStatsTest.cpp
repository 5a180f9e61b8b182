#include <gtest/gtest.h>

#include <ctime>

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

// A busy thread shows as about 100 %, a sleeping one as about 0 %.
TEST(FrameStats, CpuPercentFollowsWork) {
  engine::FrameStats busy;
  const std::clock_t until = std::clock() + CLOCKS_PER_SEC / 5;
  while (std::clock() < until) {
  }
  // Not near 100: a loaded machine (a parallel test run) lends this process
  // less than a whole core, and the figure is CPU time over wall time.
  EXPECT_GT(busy.cpuPercent(), 25);

  engine::FrameStats idle;
  timespec pause{0, 200'000'000};
  nanosleep(&pause, nullptr);
  EXPECT_LT(idle.cpuPercent(), 20);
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
