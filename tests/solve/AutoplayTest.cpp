// The autoplay demo walks the whole road of mission 1 through the screens:
// level menu, bottle selection, the recorded throws, the win overlay, and at
// the end the mission-cleared screen and mission 2's pass screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit.h"
#include "app/Main.h"
#include "autoplay/Autoplay.h"
#include "autoplay/LevelPlayer.h"
#include "engine/Director.h"
#include "engine/Settings.h"
#include "progress/State.h"
#include "screens/MissionPass.h"

namespace {

TEST(Autoplay, ClearsMissionOneThroughTheScreens) {
  const std::string dir = testkit::freshDir("autoplay");
  engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(dir + "/settings.db"));
  State::resetForRun();
  testkit::HeadlessApp app(800, 480, false);
  LevelPlayer::startRoot({});
  Autoplay autoplay(app.app(), DUNVEL_SOLUTIONS_DIR, false);
  autoplay.setScreenshotDir(dir);
  ASSERT_EQ(autoplay.start(1, 1, 13), 0);

  // Mission 1 is passed and saved, every level with a best score.
  EXPECT_EQ(engine::SettingsStore::shared().getString("crossNum", ""), "13,0,0,0");
  for (int level = 0; level < 13; ++level) EXPECT_GT(State::crossScoreArray[level], 0) << level;
  EXPECT_EQ(State::passMissionNum, 1);
  // The road ends on mission 2's level menu, reached from its pass screen.
  Main* main = LevelPlayer::root();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->getCurrentPart(), 4);
  EXPECT_EQ(State::nowMissionNum, 2);
  EXPECT_TRUE(std::filesystem::exists(dir + "/win-1-13.png"));
}

// A wide screen shows more around the same view: the recorded throws, a
// steering tap among them, score alike at 800 and 1120 points wide.
TEST(Autoplay, ScoresAlikeOnAWideScreen) {
  int scores[2] = {};
  for (int i = 0; i < 2; ++i) {
    const std::string dir = testkit::freshDir("autoplay-wide");
    engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(dir + "/settings.db"));
    State::resetForRun();
    testkit::HeadlessApp app(i == 0 ? 800 : 1120, 480, false, 1120);
    LevelPlayer::startRoot({});
    Autoplay autoplay(app.app(), DUNVEL_SOLUTIONS_DIR, false);
    // 1-11 steers its last bottle with a tap, the view following it.
    ASSERT_EQ(autoplay.start(1, 11, 1), 0);
    scores[i] = State::crossScoreArray[10];
  }
  EXPECT_GT(scores[0], 0);
  EXPECT_EQ(scores[1], scores[0]);
}

// A level that the record has not unlocked yet cannot be touched in the level
// menu; the demo opens it directly and reaches the next one the same way.
TEST(Autoplay, OpensALockedLevelDirectly) {
  const std::string dir = testkit::freshDir("autoplay");
  engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(dir + "/settings.db"));
  State::resetForRun();
  testkit::HeadlessApp app(800, 480, false);
  LevelPlayer::startRoot({});
  Autoplay autoplay(app.app(), DUNVEL_SOLUTIONS_DIR, false);
  ASSERT_EQ(autoplay.start(2, 5, 2), 0);
  EXPECT_GT(State::crossScoreArray[13 + 4], 0);
  EXPECT_GT(State::crossScoreArray[13 + 5], 0);
  // Passing out of order counts nothing as passed.
  EXPECT_EQ(State::crossArray[1], 0);
}

// A start past the first level on a fresh save wins the mission's last
// level without clearing the mission: the next mission is then played in its
// own menu, never its solutions on the levels of the one just left.
TEST(Autoplay, CrossesIntoTheNextMissionFromAnUnclearedOne) {
  for (int mission : {1, 3}) {
    const std::string dir = testkit::freshDir("autoplay");
    engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(dir + "/settings.db"));
    State::resetForRun();
    testkit::HeadlessApp app(800, 480, false);
    LevelPlayer::startRoot({});
    Autoplay autoplay(app.app(), DUNVEL_SOLUTIONS_DIR, false);
    ASSERT_EQ(autoplay.start(mission, 13, 2), Autoplay::Played) << mission;
    const int last = (mission - 1) * 13 + 12;
    EXPECT_GT(State::crossScoreArray[last], 0) << mission;
    EXPECT_GT(State::crossScoreArray[last + 1], 0) << mission;   // next mission's first
    EXPECT_EQ(State::crossScoreArray[last - 12], 0) << mission;  // this one's first
    EXPECT_EQ(State::nowMissionNum, mission + 1);
    // 13 out of order passes nothing; the next mission's first is passed.
    const std::string passed = mission == 1 ? "0,1,0,0" : "0,0,0,1";
    EXPECT_EQ(engine::SettingsStore::shared().getString("crossNum", ""), passed);
  }
}

// Every stop short of the end says why, with the exit code of what happened.
TEST(Autoplay, SaysWhyItStopped) {
  const std::string dir = testkit::freshDir("autoplay");
  const std::string solutions = dir + "/solutions";
  std::filesystem::create_directories(solutions);
  std::filesystem::copy_file(std::string(DUNVEL_SOLUTIONS_DIR) + "/1-01.txt",
                             solutions + "/1-01.txt");
  // 1-02 holds 1-01's throws: played on 1-02 they leave its cows standing.
  std::filesystem::copy_file(std::string(DUNVEL_SOLUTIONS_DIR) + "/1-03.txt",
                             solutions + "/1-02.txt");
  // A throw backwards, away from the structure, frees no cow.
  {
    std::ofstream out(solutions + "/1-03.txt");
    out << "format 1\nlevel 1-03\nbottles 1 1 1\nthrow 2.6 40 0\nscore 0\n";
  }
  struct Case {
    int level, count;
    Autoplay::Ending ending;
    const char* said;
  };
  const Case cases[] = {
      {1, 2, Autoplay::NoRoad, "holds the solution of 1-03"},
      {3, 1, Autoplay::NotWon, "1-03 not won (0 of"},
      {4, 1, Autoplay::NoRoad, "no solution"},
  };
  for (const Case& c : cases) {
    engine::SettingsStore::setShared(
        std::make_unique<engine::SettingsStore>(testkit::freshDir("autoplay") + "/settings.db"));
    State::resetForRun();
    testkit::HeadlessApp app(800, 480, false);
    LevelPlayer::startRoot({});
    Autoplay autoplay(app.app(), solutions, false);
    testing::internal::CaptureStderr();
    const int code = autoplay.start(1, c.level, c.count);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.ending) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
