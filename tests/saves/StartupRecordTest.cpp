// Start-up against saved records whose first-run flag or numbers are damaged.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ShellKit.h"
#include "engine/Settings.h"

namespace {

// Each flag runs in a fresh folder against the same full record, so the numbers alone must show
// start-up that this is no first run.
TEST(StartupRecord, ADamagedFlagNeverWipesAFullRecord) {
  for (const char* flag : {"maybe", "false", ""}) {
    SCOPED_TRACE(flag);
    const std::string dir = testkit::freshDir("startup-flag");
    {
      engine::SettingsStore store(dir + "/settings.db");
      // Stored as text, because setBool takes only a bool and could not write "maybe" or an empty
      // value.
      store.setString("cross", flag);
      store.setString("crossNum", "13,13,13,13");
      store.setString("missionScore", "90000,80000,70000,60000");
      store.setString("toolNum", "2,0,0,0");
    }
    {
      // The stage lives in its own block, so the store opened below reads what start-up left on
      // disk and not what State holds in memory.
      shellkit::RootStage stage(dir);
      stage.frames(30);
      EXPECT_EQ(State::crossArray, std::vector<int>(4, 13));
      // All four missions stand at 13, so all four count as passed; the record 13,4,0,0 further
      // down gives 1.
      EXPECT_EQ(State::passMissionNum, 4);
      EXPECT_EQ(State::allScore, 300000);
      EXPECT_EQ(State::toolArray[0], 2);
    }
    engine::SettingsStore store(dir + "/settings.db");
    EXPECT_EQ(store.getString("crossNum", ""), "13,13,13,13");
    EXPECT_EQ(store.getString("missionScore", ""), "90000,80000,70000,60000");
    // The fallback is false, so this passes only if start-up replaced the damaged flag with a true
    // one.
    EXPECT_TRUE(store.getBool("cross", false));
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      // rfind from position 0 matches only at the start of the name, and each match adds 1.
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
    // The two totals add up to 4294967294, more than an int holds, so the sum has to stop at
    // 2147483647.
    store.setString("missionScore", "2147483647,2147483647,0,0");
    store.setString("toolNum", "0,0,0,0");
  }
  shellkit::RootStage stage(dir);
  stage.frames(30);
  EXPECT_EQ(State::crossArray, (std::vector<int>{13, 0, 0, 0}));
  EXPECT_EQ(State::allScore, 2147483647);
}

// A file as an earlier version left it, written with SQLite alone: the record
// loads from it as it stands, and a win rewrites its own keys in the same
// formats and leaves every other row as it was.
TEST(StartupRecord, AnEarlierVersionsFileLoadsUnchangedAndKeepsItsFormats) {
  const std::string dir = testkit::freshDir("startup-earlier");
  const std::string path = dir + "/settings.db";
  // Missions are split by '-' and their 13 levels by ','. The 405 is level 3 of mission 2, at flat
  // index 13 + 2 = 15.
  const std::string scores =
      "350,0,0,0,0,0,0,0,0,0,0,0,0-0,0,405,0,0,0,0,0,0,0,0,0,0-"
      "0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0";
  // Reads with SQLite alone, so a change of format in the store cannot hide itself; the map makes
  // row order irrelevant.
  auto rows = [&path] {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
      out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
  };
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
        "INSERT INTO settings VALUES ('cross', 'true'), ('crossNum', '13,4,0,0'), ('crossScore', "
        "'" +
        scores +
        "'), ('missionScore', '40000,12000,0,0'), ('toolNum', '1,0,2,0'), ('wordDate', '0'), "
        "('share', '0_0');";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::map<std::string, std::string> expected = rows();
  // Without this, a read that found nothing would let the later comparisons match empty against
  // empty.
  ASSERT_EQ(expected.size(), 7u);
  {
    shellkit::RootStage stage(dir);
    stage.frames(30);
    EXPECT_EQ(State::crossArray, (std::vector<int>{13, 4, 0, 0}));
    EXPECT_EQ(State::passMissionNum, 1);
    EXPECT_EQ(State::crossScoreArray[0], 350);
    EXPECT_EQ(State::crossScoreArray[13 + 2], 405);
    EXPECT_EQ(State::missionScoreArray, (std::vector<int>{40000, 12000, 0, 0}));
    EXPECT_EQ(State::allScore, 52000);
    EXPECT_EQ(State::toolArray, (std::vector<int>{1, 0, 2, 0}));
    EXPECT_EQ(rows(), expected) << "loading wrote to the file";

    // Level 5 is the next one after mission 2's four passed levels; its score belongs at flat
    // index 13 + 4 = 17.
    State::openLevel(2, 5, {1, 1, 1});
    EXPECT_FALSE(State::winLevel(5000));
  }
  expected["crossNum"] = "13,5,0,0";
  expected["crossScore"] =
      "350,0,0,0,0,0,0,0,0,0,0,0,0-0,0,405,0,5000,0,0,0,0,0,0,0,0-"
      "0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0";
  // The total is rebuilt from the level scores: adding 5000 to the old 12000 would give 17000.
  expected["missionScore"] = "40000,15405,0,0";  // 10000 + 405 + 5000
  EXPECT_EQ(rows(), expected);
}

}  // namespace
