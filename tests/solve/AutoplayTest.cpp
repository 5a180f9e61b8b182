// The autoplay demo walks the whole road of mission 1 through the screens:
// level menu, bottle selection, the recorded throws, the win overlay, and at
// the end the mission-cleared screen and mission 2's pass screen.

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
