// The store's files: a batch reaches them whole or not at all, a damaged
// file goes aside with its log, and a reader leaves the folder as it found
// it, a folder it may not write to included.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "TestKit.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child that is killed outright once it reports ready.
void killWhenReady(const std::function<void(const std::function<void()>& ready)>& body) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body([&] {
      char c = 'y';
      [[maybe_unused]] auto n = ::write(pipeFds[1], &c, 1);
      ::pause();
    });
    ::_exit(1);  // never ready
  }
  char c = 0;
  EXPECT_EQ(::read(pipeFds[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

std::string integrity(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  std::string verdict = sqlite3_step(st) == SQLITE_ROW
                            ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                            : "no answer";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return verdict;
}

}  // namespace

TEST(StoreBatch, ItsWritesAreSeenTogetherAndAKillLeavesNoneOfThem) {
  auto path = testkit::freshDir("batch") + "/settings.db";
  SettingsStore store(path);
  store.setString("crossNum", "1,0,0,0");
  auto seen = [&path](const char* key) {
    return SettingsStore(path, SettingsStore::Access::ReadOnly).getString(key, "absent");
  };
  {
    SettingsStore::Batch outer(store);
    store.setString("crossNum", "2,0,0,0");
    {
      SettingsStore::Batch inner(store);  // joins the outer batch
      store.setString("crossScore", "350");
    }
    store.setString("missionScore", "10350,0,0,0");
    // The writer reads its own batch; nobody else sees any of it yet.
    EXPECT_EQ(store.getString("crossScore", ""), "350");
    EXPECT_EQ(seen("crossNum"), "1,0,0,0");
    EXPECT_EQ(seen("crossScore"), "absent");
  }
  EXPECT_EQ(seen("crossNum"), "2,0,0,0");
  EXPECT_EQ(seen("crossScore"), "350");
  EXPECT_EQ(seen("missionScore"), "10350,0,0,0");

  // Killed with a batch under way: the file holds what was committed before.
  killWhenReady([&path](const std::function<void()>& ready) {
    SettingsStore killed(path);
    SettingsStore::Batch batch(killed);
    killed.setString("crossNum", "3,0,0,0");
    killed.setString("crossScore", "999");
    ready();
  });
  EXPECT_EQ(integrity(path), "ok");
  EXPECT_EQ(seen("crossNum"), "2,0,0,0");
  EXPECT_EQ(seen("crossScore"), "350");
  store.setString("toolNum", "1,0,0,0");  // and the store goes on
  EXPECT_EQ(seen("toolNum"), "1,0,0,0");

  // A write the file refuses (as a full disk would) keeps its whole batch
  // out of the file, waiting beside it, until the file takes it.
  auto sql = [&path](const char* text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, nullptr), SQLITE_OK) << text;
    sqlite3_close(db);
  };
  sql("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN new.key = 'refused' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  {
    SettingsStore::Batch batch(store);
    store.setString("crossNum", "4,0,0,0");
    store.setString("refused", "x");
    store.setString("toolNum", "2,0,0,0");
  }
  auto inFile = [&path](const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    std::string value = sqlite3_step(st) == SQLITE_ROW
                            ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                            : "absent";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
  };
  EXPECT_EQ(inFile("crossNum"), "2,0,0,0");
  EXPECT_EQ(inFile("toolNum"), "1,0,0,0");
  EXPECT_EQ(store.health(), SettingsStore::Health::Waiting);
  EXPECT_EQ(store.waitingWrites(), 3u);
  EXPECT_EQ(store.getString("crossNum", ""), "4,0,0,0");
  EXPECT_EQ(seen("refused"), "x");  // a reader sees what waits beside the file
  sql("DROP TRIGGER refuse");
  std::this_thread::sleep_for(std::chrono::milliseconds(SettingsStore::kRetryGapMs + 50));
  store.retryPending();
  EXPECT_EQ(store.health(), SettingsStore::Health::Saved);
  EXPECT_EQ(inFile("crossNum"), "4,0,0,0");
  EXPECT_EQ(inFile("refused"), "x");
  EXPECT_FALSE(fs::exists(store.pendingPath()));
}

// A damaged file beside the log of a killed game: it is set aside, and
// nothing of it or of its log comes back in the fresh file.
TEST(StoreRepair, ADamagedFileBesideALogIsSetAsideWithIt) {
  auto dir = testkit::freshDir("repair");
  const std::string path = dir + "/settings.db";
  {
    SettingsStore store(path);
    store.setString("crossNum", "13,2,0,0");
  }
  killWhenReady([&path](const std::function<void()>& ready) {
    SettingsStore store(path);
    store.setString("toolNum", "4,0,0,1");  // in the log only
    ready();
  });
  ASSERT_TRUE(fs::exists(path + "-wal"));
  {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fputs("not a database any more", f);
    std::fclose(f);
  }

  {
    SettingsStore store(path);
    ASSERT_FALSE(store.setAsidePath().empty());
    EXPECT_EQ(store.find("toolNum"), std::nullopt);
    store.setBool("cross", true);
  }
  SettingsStore again(path);
  EXPECT_TRUE(again.problem().empty()) << again.problem();
  EXPECT_TRUE(again.setAsidePath().empty());
  EXPECT_EQ(again.all(), (std::map<std::string, std::string>{{"cross", "true"}}));
  EXPECT_EQ(integrity(path), "ok");
}

// --print-settings opens the store read-only: after a clean exit, beside a
// killed game's log and index, and beside a log without its index, it reads
// every committed value and creates nothing, also in a folder that takes no
// writes (read by an unprivileged user when the test runs as root).
TEST(StoreReader, ReadsEverythingAndCreatesNothingEvenWhereItMayNotWrite) {
  struct Case {
    const char* name;
    bool killed;
    bool dropIndex;
  };
  const Case cases[] = {
      {"closed cleanly", false, false},
      {"writer killed", true, false},
      {"writer killed, log index gone", true, true},
  };
  for (bool readOnlyFolder : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (readOnlyFolder ? ", read-only folder" : ""));
      auto dir = testkit::freshDir("reader");
      const std::string path = dir + "/settings.db";
      {
        SettingsStore store(path);
        store.setString("crossNum", "13,2,0,0");
      }
      if (c.killed) {
        killWhenReady([&path](const std::function<void()>& ready) {
          SettingsStore store(path);
          store.setString("toolNum", "4,0,0,1");  // in the log only
          ready();
        });
        ASSERT_TRUE(fs::exists(path + "-wal"));
        if (c.dropIndex) fs::remove(path + "-shm");
      }
      const auto before = filesIn(dir);
      if (readOnlyFolder) {
        for (const auto& name : before) fs::permissions(dir + "/" + name, fs::perms(0644));
        fs::permissions(dir, fs::perms(0555));
      }

      int pipeFds[2];
      ASSERT_EQ(::pipe(pipeFds), 0);
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (readOnlyFolder && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
          ::_exit(3);
        }
        SettingsStore reader(path, SettingsStore::Access::ReadOnly);
        std::string seen = reader.problem().empty() ? reader.getString("crossNum", "absent") + " " +
                                                          reader.getString("toolNum", "absent")
                                                    : reader.problem();
        [[maybe_unused]] auto n = ::write(pipeFds[1], seen.data(), seen.size());
        ::_exit(0);
      }
      ::close(pipeFds[1]);
      std::string seen;
      char buffer[512];
      for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, n);
      ::close(pipeFds[0]);
      int status = 0;
      ::waitpid(child, &status, 0);
      fs::permissions(dir, fs::perms(0755));

      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(seen, std::string("13,2,0,0 ") + (c.killed ? "4,0,0,1" : "absent"));
      EXPECT_EQ(filesIn(dir), before);
    }
  }
}

namespace {

std::map<std::string, std::string> contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

}  // namespace

// Listing changes no byte beside the file: not the index of a game that is
// running, not the log of a game stopped while making the file (which SQLite
// would delete), and where no private copy of a log can be made (a full
// disk), the file is read alone instead of not at all.
TEST(StoreReader, ChangesNoByteAndReadsWhereNoCopyCanBeMade) {
  auto dir = testkit::freshDir("reader-bytes");
  const std::string path = dir + "/data/settings.db";
  {
    SettingsStore running(path);
    running.setString("crossNum", "13,2,0,0");
    const auto before = contents(dir + "/data");
    ASSERT_TRUE(before.count("settings.db-shm"));
    // The binary, as a player runs it: a forked copy of this process would
    // share the writer's mapping of the index.
    testkit::Game list(dir, {"--print-settings"}, "list");
    EXPECT_EQ(list.wait(), 0) << list.err();
    EXPECT_NE(list.out().find("crossNum=13,2,0,0\n"), std::string::npos) << list.out();
    EXPECT_TRUE(contents(dir + "/data") == before) << "a file beside the running store changed";
  }

  // A folder that cannot be reached says so in one line, and aborts nothing.
  for (const std::string& where : {dir + "/" + std::string(300, 'a'), path + "/data"}) {
    testkit::Game list(dir, {"--print-settings", "--data-dir", where}, "unreachable");
    EXPECT_LE(list.wait(), 1) << list.err();
    EXPECT_EQ(list.err().find("terminate"), std::string::npos) << list.err();
  }
  {
    testkit::Game list(dir, {"--print-settings", "--data-dir", dir + "/" + std::string(300, 'a')},
                       "too-long");
    EXPECT_EQ(list.wait(), 1);
    EXPECT_NE(list.err().find("dunvel: cannot list the settings: "), std::string::npos)
        << list.err();
  }

  auto making = testkit::freshDir("reader-making");
  std::ofstream(making + "/settings.db", std::ios::binary);
  std::ofstream(making + "/settings.db-wal", std::ios::binary) << "\x37\x7f\x06\x82";
  std::ofstream(making + "/settings.db-shm", std::ios::binary) << std::string(32768, '\0');
  const auto unmade = contents(making);
  {
    SettingsStore reader(making + "/settings.db", SettingsStore::Access::ReadOnly);
    EXPECT_TRUE(reader.problem().empty()) << reader.problem();
    EXPECT_TRUE(reader.all().empty());
  }
  EXPECT_TRUE(contents(making) == unmade) << "a file of the unmade store changed";

  // A log without its index, as a copy of a running game's folder has it.
  auto copied = testkit::freshDir("reader-nocopy");
  {
    SettingsStore running(path);
    running.setString("toolNum", "4,0,0,1");
    for (const char* name : {"settings.db", "settings.db-wal"}) {
      fs::copy_file(dir + "/data/" + name, copied + "/" + name);
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string saved = tmp ? tmp : "";
  ::setenv("TMPDIR", (path + "/no-such-folder").c_str(), 1);
  {
    SettingsStore reader(copied + "/settings.db", SettingsStore::Access::ReadOnly);
    EXPECT_TRUE(reader.problem().empty()) << reader.problem();
    EXPECT_EQ(reader.getString("crossNum", ""), "13,2,0,0");
  }
  if (tmp) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(filesIn(copied), (std::vector<std::string>{"settings.db", "settings.db-wal"}));
}
