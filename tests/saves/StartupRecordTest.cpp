// Start-up against saved records whose first-run flag or numbers are damaged.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellKit.h"
#include "engine/Settings.h"

namespace {

TEST(StartupRecord, ADamagedFlagNeverWipesAFullRecord) {
  for (const char* flag : {"maybe", "false", ""}) {
    SCOPED_TRACE(flag);
    const std::string dir = testkit::freshDir("startup-flag");
    {
      // The inner block closes this store before the stage opens the same folder.
      engine::SettingsStore store(dir + "/settings.db");
      store.setString("cross", flag);
      store.setString("crossNum", "13,13,13,13");
      store.setString("missionScore", "90000,80000,70000,60000");
      store.setString("toolNum", "2,0,0,0");
    }
    {
      shellkit::RootStage stage(dir);
      stage.frames(30);
      // The record must load in full despite the flag: four missions at 13 passed levels give 4
      // passed missions, and 90000 + 80000 + 70000 + 60000 gives 300000.
      EXPECT_EQ(State::crossArray, std::vector<int>(4, 13));
      EXPECT_EQ(State::passMissionNum, 4);
      EXPECT_EQ(State::allScore, 300000);
      EXPECT_EQ(State::toolArray[0], 2);
    }
    // Opened once the stage is gone, so these checks read what start-up left in the file, not the
    // values in State.
    engine::SettingsStore store(dir + "/settings.db");
    EXPECT_EQ(store.getString("crossNum", ""), "13,13,13,13");
    EXPECT_EQ(store.getString("missionScore", ""), "90000,80000,70000,60000");
    // The fallback is false, so true can only come from the file: start-up has rewritten the flag.
    EXPECT_TRUE(store.getBool("cross", false));
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      // rfind with position 0 matches only at the start of the name, so the sum counts the kept
      // copies.
      copies += e.path().filename().string().rfind("settings.db.kept-", 0) == 0;
    }
    EXPECT_EQ(copies, 1);
  }
}

// Numbers no game writes: the load clamps them instead of overflowing (the
// sanitizer build aborted here) or locking a mission.
TEST(StartupRecord, HostileNumbersLoadClamped) {
  const std::string dir = testkit::freshDir("startup-numbers");
  {
    engine::SettingsStore store(dir + "/settings.db");
    store.setBool("cross", true);
    store.setString("crossNum", "13,-5,0,0");
    store.setString("missionScore", "2147483647,2147483647,0,0");
    store.setString("toolNum", "0,0,0,0");
  }
  shellkit::RootStage stage(dir);
  stage.frames(30);
  EXPECT_EQ(State::crossArray, (std::vector<int>{13, 0, 0, 0}));
  // The two totals add up to 4294967294, beyond a 32-bit int, so the sum stops at the largest
  // value, 2147483647.
  EXPECT_EQ(State::allScore, 2147483647);
}

}  // namespace
