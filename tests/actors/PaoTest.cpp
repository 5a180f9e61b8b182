/*
 * Checks the firing rhythm of the cannon and what pausing, stopping or removing it does to a shot.
 * A helper runs one cannon frame by frame, applies actions at given times and notes when the event
 * for the stone arrives; the timing tests compare these times with the expected ones. The last
 * test looks at the pictures instead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PlayKit.h"
#include "actors/Pao.h"

namespace {

// Runs the cannon for `until` seconds and returns when "paoShot" arrived.
// `at` lets a case act at given times.
std::vector<double> shotTimes(double until,
                              const std::vector<std::pair<double, std::function<void(Pao&)>>>& at) {
  playkit::Stage stage;
  auto body = engine::Sprite::create();
  body->setTag(100);
  stage.scene().addChild(body);
  auto pao = engine::make<Pao>();
  stage.scene().addChild(pao);
  playkit::EventLog log({"paoShot"});
  const double start = stage.now();
  pao->initPao({0, 0}, body.get());
  std::vector<double> times;
  std::size_t next = 0;
  std::size_t seen = 0;
  while (stage.now() - start < until) {
    // Actions due by now run before the next frame, in list order, so the list has to be sorted by
    // time. The tiny margin keeps rounding in the summed frame times from delaying one by a frame.
    while (next < at.size() && stage.now() - start >= at[next].first - 1e-9)
      at[next++].second(*pao);
    stage.frames(1);
    // The index of entries already seen persists between frames, so an event is timed once, at the
    // frame in which it came.
    for (; seen < log.entries().size(); ++seen) {
      EXPECT_EQ(log.entries()[seen], "paoShot:100");
      times.push_back(stage.now() - start);
    }
  }
  pao->removeFromParent(true);
  return times;
}

// Allows one and a half frames, 0.025 s, to either side.
void expectTimes(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.5 / 60) << i;
}

// A shot starts every 2 s and its stone follows 0.3 s later, hence 2.3, 4.3 and 6.3.
TEST(Pao, FiresEveryTwoSecondsWithTheStoneLate) {
  expectTimes(shotTimes(7.0, {}), {2.3, 4.3, 6.3});
}

// The pause from 3 to 5 s covers the shot at 4 s. The rhythm runs on underneath, so the next stone
// comes at 6.3 and not 2.3 s after resuming.
TEST(Pao, PausedShotsAreSkippedNotDelayed) {
  expectTimes(
      shotTimes(7.0, {{3.0, [](Pao& p) { p.pause(); }}, {5.0, [](Pao& p) { p.continues(); }}}),
      {2.3, 6.3});
}

// At 2.1 s the shot has begun but its stone is not due until 2.3 s, so this moment separates the
// two calls.
TEST(Pao, PauseAfterTheShotKeepsItsStoneButStopCancelsIt) {
  expectTimes(shotTimes(3.0, {{2.1, [](Pao& p) { p.pause(); }}}), {2.3});
  expectTimes(shotTimes(5.0, {{2.1, [](Pao& p) { p.stopShot(); }}}), {});
}

TEST(Pao, LeavingTheSceneSilencesIt) {
  expectTimes(shotTimes(5.0, {{1.0, [](Pao& p) { p.removeFromParent(true); }}}), {});
}

TEST(Pao, ShotHidesTheStillPictureAndAnimatesTheBody) {
  playkit::Stage stage;
  auto body = engine::Sprite::create();
  stage.scene().addChild(body);
  auto pao = engine::make<Pao>();
  stage.scene().addChild(pao);
  pao->initPao({0, 0}, body.get());
  ASSERT_EQ(body->getChildrenCount(), 1u);
  engine::Node* still = body->getChildren().front().get();
  EXPECT_TRUE(still->isVisible());
  // Just past the shot at 2 s and before its stone at 2.3 s, while the body's animation is
  // running.
  stage.seconds(2.05);
  EXPECT_FALSE(still->isVisible());
  EXPECT_EQ(body->getNumberOfRunningActions(), 1u);
  pao->removeFromParent(true);
}

}  // namespace
