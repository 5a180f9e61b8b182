// Another program holds the save's write lock for a while, at the start or in
// the middle of a real-time run of recorded wins, or across the game's exit:
// afterwards every win the game printed is in the file, the record the file
// held at the start was read and kept, and no frame waited for the lock.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "TestKit.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testkit::Game;

namespace {

// A process of its own that holds the file's write lock for `hold`.
class LockHolder {
 public:
  LockHolder(const std::string& path, std::chrono::milliseconds hold) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      sqlite3* db = nullptr;
      char ok = 'n';
      if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) ok = 'y';
      }
      [[maybe_unused]] auto n = ::write(ready[1], &ok, 1);
      std::this_thread::sleep_for(hold);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    locked_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~LockHolder() { release(); }
  bool locked() const { return locked_; }
  // Waits until the holder lets go.
  void release() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

struct Win {
  int mission, level, score;
};

std::vector<Win> printedWins(const std::string& out) {
  std::vector<Win> wins;
  static const std::regex line(R"(autoplay: (\d)-(\d+) won, score (\d+))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it) {
    wins.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
  }
  return wins;
}

// The value of `key` in the file itself, past the game's store.
std::string inFile(const std::string& path, const char* key) {
  sqlite3* db = nullptr;
  std::string value = "absent";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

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

bool waitFor(Game& game, std::size_t wins, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (printedWins(game.err()).size() >= wins) return true;
    if (!game.running()) return false;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

double slowestFrameMs(const std::string& err) {
  static const std::regex stats(R"(then frame time p50 [\d.]+ p95 [\d.]+ max ([\d.]+) ms)");
  std::smatch m;
  return std::regex_search(err, m, stats) ? std::stod(m[1]) : -1;
}

struct LockCase {
  const char* name;
  std::chrono::milliseconds hold;
  std::size_t lockAfterWins;            // 0: taken before the game starts
  std::chrono::milliseconds lockDelay;  // after that win
  std::size_t quitAfterWins;            // the game is asked to quit after this many
  bool mustMeetAWrite;                  // the lock spans a save by a wide margin
};

// Runs the recorded wins in real time (SDL's dummy video driver) while the
// lock is held as `c` says, then starts the game once more after the lock
// went, and checks the file.
void playUnderLock(const LockCase& c) {
  const std::string dir = testkit::freshDir("lock");
  const std::string store = dir + "/data/settings.db";
  fs::create_directories(dir + "/data");
  {  // a record the first run must not take for a first run
    engine::SettingsStore seed(store);
    seed.setBool("cross", true);
    seed.setString("crossNum", "0,0,0,0");
    seed.setString("toolNum", "4,0,0,1");
  }
  std::unique_ptr<LockHolder> lock;
  if (c.lockAfterWins == 0) lock = std::make_unique<LockHolder>(store, c.hold);
  const auto started = std::chrono::steady_clock::now();
  Game game(dir, {"--autoplay", "--stats"});
  if (c.lockAfterWins > 0) {
    ASSERT_TRUE(waitFor(game, c.lockAfterWins, 120s)) << game.err();
    std::this_thread::sleep_for(c.lockDelay);
    lock = std::make_unique<LockHolder>(store, c.hold);
  }
  ASSERT_TRUE(lock->locked());
  ASSERT_TRUE(waitFor(game, c.quitAfterWins, 180s)) << game.err();
  game.terminate();
  const auto quit = std::chrono::steady_clock::now();
  const std::vector<Win> wins = printedWins(game.err());
  lock->release();
  std::ofstream(dir + "/quit.txt") << "wait 0.1\nquit\n";
  Game next(dir, {"--headless", "--script", dir + "/quit.txt"}, "next");
  EXPECT_EQ(next.wait(), 0) << next.err();

  const double slowest = slowestFrameMs(game.err());
  const bool met = game.err().find("(locked by another program); ") != std::string::npos;
  std::cout << "[ lock ] " << c.name << ": " << wins.size() << " wins in "
            << std::chrono::duration<double>(quit - started).count() << " s, "
            << (met ? "a save met the lock" : "no save met the lock") << ", slowest frame "
            << slowest << " ms\n";
  if (c.mustMeetAWrite) {
    EXPECT_TRUE(met) << game.err();
  }
  // Not a frame time to hold on a shared machine, but far from the seconds
  // a frame waiting for the lock would take.
  EXPECT_GE(slowest, 0) << game.err();
  EXPECT_LT(slowest, 500) << game.err();
  EXPECT_EQ(inFile(store, "toolNum"), "4,0,0,1");
  const std::vector<int> passed = numbers(inFile(store, "crossNum"));
  const std::vector<int> scores = numbers(inFile(store, "crossScore"));
  ASSERT_EQ(passed.size(), 4u);
  ASSERT_EQ(scores.size(), 52u);
  ASSERT_GE(wins.size(), c.quitAfterWins);
  for (const Win& w : wins) {
    SCOPED_TRACE(std::to_string(w.mission) + "-" + std::to_string(w.level));
    EXPECT_GE(passed[static_cast<std::size_t>(w.mission - 1)], w.level);
    EXPECT_GE(scores[static_cast<std::size_t>((w.mission - 1) * 13 + w.level - 1)], w.score);
  }
  EXPECT_FALSE(fs::exists(store + ".pending"));
}

class SavesUnderLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(SavesUnderLock, EveryWinReachesTheFile) {
  playUnderLock(GetParam());
}

// The wins come 10.3 s (1-2), 9.2 s and 8.6 s apart: a lock of 1 s taken
// 9.8 s after the first win spans the second one on an idle machine, one of
// 10 s taken 5 s after it surely does.
INSTANTIATE_TEST_SUITE_P(Holds, SavesUnderLock,
                         ::testing::Values(LockCase{"1s_at_start", 1000ms, 0, 0ms, 1, false},
                                           LockCase{"1s_mid_run", 1000ms, 1, 9800ms, 2, false},
                                           LockCase{"10s_at_start", 10000ms, 0, 0ms, 2, false},
                                           LockCase{"10s_mid_run", 10000ms, 1, 5000ms, 3, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A minute: held over three wins and past the game's exit.
TEST(SavesUnderALongLock, SixtySecondsDuringPlayAndAcrossTheExit) {
  playUnderLock({"60s_across_exit", 60000ms, 1, 0ms, 4, true});
}

}  // namespace
