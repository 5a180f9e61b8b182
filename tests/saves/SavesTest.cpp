// The game binary against a save that another program holds, a second game
// on the same folder, and SIGKILL at any moment of a campaign of wins, in the
// middle of its saves too.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "TestKit.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using testkit::Game;

namespace {

// Waits until the game has written its first-run record.
bool waitForRecord(const std::string& store) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(store) &&
        engine::SettingsStore(store, engine::SettingsStore::Access::ReadOnly).find("share")) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> asideFiles(const std::string& dataDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dataDir, ec)) {
    std::string n = e.path().filename().string();
    if (n.find(".broken-") != std::string::npos) names.push_back(n);
  }
  return names;
}

void seed(const std::string& store, const std::string& crossNum) {
  engine::SettingsStore s(store);
  s.setBool("cross", true);
  s.setString("crossNum", crossNum);
  s.setString("missionScore", "40000,0,0,0");
}

// Holds SQLite's write lock on the store for a while, from another thread.
class Holder {
 public:
  Holder(const std::string& path, int ms) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_busy_timeout(db_, 5000);
    locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    thread_ = std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    });
  }
  ~Holder() {
    thread_.join();
    sqlite3_close(db_);
  }
  bool locked() const { return locked_; }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
  std::thread thread_;
};

class SavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DUNVEL_BINARY"), nullptr);
    dir = testkit::freshDir("saves");
    store = dir + "/data/settings.db";
  }
  std::string dir, store;
};

// The cases that set a healthy save aside before: listing while a game runs
// and writes, a second game, and a start while another program holds the
// write lock.
TEST_F(SavesTest, ALockedSaveIsNeverTakenForADamagedOne) {
  fs::create_directories(dir + "/data");
  seed(store, "13,13,13,13");
  // A windowed game (SDL's dummy video driver) runs in real time until killed.
  Game first(dir, {}, "first");
  ASSERT_TRUE(waitForRecord(store) || first.running()) << first.err();

  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Holder lock(store, 300);  // as a game in the middle of a write would
    ASSERT_TRUE(lock.locked());
    Game list(dir, {"--print-settings"}, "list");
    EXPECT_EQ(list.wait(), 0) << list.err();
    EXPECT_NE(list.out().find("crossNum=13,13,13,13\n"), std::string::npos) << list.out();
  }

  Game second(dir, {}, "second");
  EXPECT_EQ(second.wait(), 4);  // the exit status of "already running"
  EXPECT_NE(second.err().find("another game is already running on " + store), std::string::npos)
      << second.err();
  EXPECT_TRUE(first.running());
  first.kill();

  {
    Holder lock(store, 1000);
    ASSERT_TRUE(lock.locked());
    std::ofstream(dir + "/quit.txt") << "wait 1\nquit\n";
    Game third(dir, {"--headless", "--script", dir + "/quit.txt"}, "third");
    EXPECT_EQ(third.wait(), 0) << third.err();
  }
  EXPECT_TRUE(asideFiles(dir + "/data").empty());
  engine::SettingsStore after(store, engine::SettingsStore::Access::ReadOnly);
  EXPECT_TRUE(after.problem().empty()) << after.problem();
  EXPECT_EQ(after.getString("crossNum", ""), "13,13,13,13");
  EXPECT_EQ(after.getString("missionScore", ""), "40000,0,0,0");
}

struct Progress {
  std::vector<int> passed, scores, totals;
};

std::vector<int> numbers(const std::string& text) {
  std::vector<int> out;
  std::string cur;
  for (char c : text + ",") {
    if (c == ',' || c == '-') {
      out.push_back(cur.empty() ? 0 : std::stoi(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

bool covers(const std::vector<int>& now, const std::vector<int>& before) {
  if (before.empty()) return true;
  if (now.size() != before.size()) return false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] < before[i]) return false;
  }
  return true;
}

// What no save may be: partial. The first-run record holds all its keys or
// none, and every won level has its score, its pass and its mission total.
testing::AssertionResult wholeSaves(const engine::SettingsStore& save, const Progress& now) {
  int firstRunKeys = 0;
  for (const char* key :
       {"cross", "crossNum", "crossScore", "missionScore", "toolNum", "wordDate", "share"}) {
    firstRunKeys += save.find(key).has_value();
  }
  if (firstRunKeys != 0 && firstRunKeys != 7) {
    return testing::AssertionFailure() << "a first-run record of " << firstRunKeys << " keys";
  }
  if (firstRunKeys == 0) return testing::AssertionSuccess();
  if (now.passed.size() != 4 || now.scores.size() != 52 || now.totals.size() != 4) {
    return testing::AssertionFailure() << "a record of the wrong length";
  }
  for (std::size_t m = 0; m < 4; ++m) {
    long long sum = 0;
    for (std::size_t k = 0; k < 13; ++k) {
      const int score = now.scores[m * 13 + k];
      // Levels are won in order, each for some points.
      if ((score > 0) != (static_cast<int>(k) < now.passed[m])) {
        return testing::AssertionFailure() << "mission " << m + 1 << " passed " << now.passed[m]
                                           << " but level " << k + 1 << " has score " << score;
      }
      sum += score;
    }
    const long long least = now.passed[m] > 0 ? 10000 + sum : 0;
    if (now.totals[m] < least || (now.passed[m] == 0 && now.totals[m] != 0)) {
      return testing::AssertionFailure() << "mission " << m + 1 << " total " << now.totals[m]
                                         << " beside level scores summing to " << sum;
    }
  }
  return testing::AssertionSuccess();
}

// SIGKILL at random moments of campaigns of wins (played by the recorded
// solutions, each round from the first level not yet passed): after every
// kill the save opens, is not set aside, passes the full integrity check,
// holds every win committed before and no part of a save. A finished
// campaign starts again in a fresh folder, made by `prepare`. Set
// DUNVEL_KILLS for a longer run.
void killCampaigns(const std::string& dir, int wanted, int longestDelayMs,
                   const std::function<void(const std::string& store)>& prepare) {
  if (const char* env = std::getenv("DUNVEL_KILLS")) wanted = std::atoi(env);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMs(0, longestDelayMs);
  Progress last;
  int kills = 0, rounds = 0, campaigns = 0, wins = 0;
  std::string data = dir;
  prepare(data + "/data/settings.db");
  // A loaded machine may start the game slower than the kills come: it goes
  // on until a win is saved.
  while ((kills < wanted || wins == 0) && rounds < wanted * 4) {
    ++rounds;
    std::vector<std::string> args{"--headless", "--autoplay"};
    for (std::size_t m = 0; m < last.passed.size(); ++m) {
      if (last.passed[m] < 13) {
        args.push_back("--play");
        args.push_back(std::to_string(m + 1) + "-" + std::to_string(last.passed[m] + 1));
        break;
      }
    }
    Game game(data, args);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    if (game.kill()) ++kills;

    SCOPED_TRACE("round " + std::to_string(rounds));
    const std::string file = data + "/data/settings.db";
    ASSERT_TRUE(asideFiles(data + "/data").empty()) << game.err();
    if (!fs::exists(file)) continue;  // killed before the first write
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);  // replays the log of the kill
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
    engine::SettingsStore save(file, engine::SettingsStore::Access::ReadOnly);
    ASSERT_TRUE(save.problem().empty()) << save.problem();
    Progress now{numbers(save.getString("crossNum", "")), numbers(save.getString("crossScore", "")),
                 numbers(save.getString("missionScore", ""))};
    ASSERT_TRUE(wholeSaves(save, now));
    if (!save.find("toolNum")) continue;  // no first-run record yet
    ASSERT_EQ(now.passed.size(), 4u);
    ASSERT_TRUE(covers(now.passed, last.passed));
    ASSERT_TRUE(covers(now.scores, last.scores));
    ASSERT_TRUE(covers(now.totals, last.totals));
    for (std::size_t m = 0; m < 4; ++m) {
      wins += now.passed[m] - (last.passed.empty() ? 0 : last.passed[m]);
    }
    last = now;
    if (now.passed == std::vector<int>(4, 13)) {
      ++campaigns;
      last = {};
      data = dir + "/campaign" + std::to_string(campaigns);
      fs::create_directories(data);
      prepare(data + "/data/settings.db");
    }
  }
  std::cout << "[ kills ] " << kills << " kills in " << rounds << " rounds, " << wins
            << " wins saved, " << campaigns << " campaigns finished\n";
  EXPECT_GE(kills, std::min(wanted, 10));
  EXPECT_GT(wins, 0);  // the campaign moved on between the kills
}

TEST_F(SavesTest, KillsDuringACampaignLoseAtMostTheWinInFlight) {
  killCampaigns(dir, 40, 300, [](const std::string&) {});
}

// The same with every write of the store made slow by triggers (about 30 ms
// a key), so that most kills land in the middle of a save.
TEST_F(SavesTest, KillsInTheMiddleOfSavesLeaveNoPartOfThem) {
  killCampaigns(dir, 15, 900, [](const std::string& file) {
    fs::create_directories(fs::path(file).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
        "CREATE TABLE ballast (n INTEGER);"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1200) "
        "INSERT INTO ballast SELECT x FROM c;"
        "CREATE TRIGGER slow_insert AFTER INSERT ON settings "
        "BEGIN SELECT count(*) FROM ballast a, ballast b; END;"
        "CREATE TRIGGER slow_update AFTER UPDATE ON settings "
        "BEGIN SELECT count(*) FROM ballast a, ballast b; END;";
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
  });
}

}  // namespace
