#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestKit.h"
#include "engine/Settings.h"
#include "engine/StoreLock.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as an
// empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file is closed before the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a database file through its own connection.
void execSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The text is copied before sqlite3_free releases it. The result is asserted only after the
  // connection is closed, because a failing ASSERT returns at once and would leave it open.
  std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// A real store holding enough rows to span several pages.
void writeBigStore(const std::string& path) {
  SettingsStore store(path);
  // 300 values of 200 bytes make 60,000 bytes, more than fourteen pages of 4096. The store closes
  // on return, so callers can then edit the file directly.
  for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
}

}  // namespace

TEST(SettingsStore, RoundTripsTextsBooleansAndAwkwardKeys) {
  auto path = testkit::freshDir("settings") + "/settings.db";
  struct Case {
    std::string key, value;
  };
  // Quotes, SQL text, an empty value and non-ASCII keys must all be handled as plain data. The
  // DROP TABLE key would destroy the table if it were pasted into a statement.
  const Case cases[] = {
      {"crossNum", "13,5,0,0"},
      {"it's", "say \"hi\""},
      {"x'); DROP TABLE settings; --", "still here"},
      {"empty", ""},
      {"提示", "保存成功"},
  };
  {
    SettingsStore store(path);
    for (const auto& c : cases) store.setString(c.key, c.value);
    store.setBool("cross", true);
    store.setBool("off", false);
    store.setString("crossNum", "0,0,0,0");  // overwrite keeps one row
  }
  // The first store is closed by now, so everything read below comes from the file.
  SettingsStore store(path);
  EXPECT_EQ(store.getString("crossNum", "?"), "0,0,0,0");
  for (const auto& c : cases) {
    if (c.key == "crossNum") continue;
    EXPECT_EQ(store.getString(c.key, "?"), c.value) << c.key;
  }
  EXPECT_TRUE(store.getBool("cross", false));
  EXPECT_FALSE(store.getBool("off", true));
  // Booleans are stored as the text "true", which getString can read too.
  EXPECT_EQ(store.getString("cross", ""), "true");

  auto all = store.all();
  // Five cases plus "cross" and "off" make seven entries; the second write of "crossNum" adds
  // none.
  EXPECT_EQ(all.size(), std::size(cases) + 2);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(all.at("x'); DROP TABLE settings; --"), "still here");
  EXPECT_TRUE(store.setAsidePath().empty());
}

TEST(SettingsStore, MissingOrNonBooleanValuesGiveTheDefault) {
  SettingsStore store(testkit::freshDir("settings") + "/settings.db");
  EXPECT_EQ(store.getString("absent", ""), "");
  EXPECT_EQ(store.getString("absent", "dflt"), "dflt");
  EXPECT_TRUE(store.getBool("absent", true));
  store.setString("flag", "maybe");
  // "maybe" is neither true nor false. Asking with both defaults shows that the default comes
  // back, not one fixed answer.
  EXPECT_TRUE(store.getBool("flag", true));
  EXPECT_FALSE(store.getBool("flag", false));
}

TEST(SettingsStore, EveryWriteIsCommittedBeforeItReturns) {
  auto path = testkit::freshDir("settings") + "/deep/er/settings.db";
  {
    SettingsStore writer(path);  // creates the missing folders
    writer.setString("toolNum", "1,0,0,0");
    // A second connection sees the write while the first is still open: no
    // transaction is left pending and no write is held back in memory.
    SettingsStore reader(path);
    EXPECT_EQ(reader.getString("toolNum", ""), "1,0,0,0");
  }
  // Closing folds the log into the file: nothing is left beside it.
  EXPECT_FALSE(fs::exists(path + "-journal"));
  // In write-ahead mode SQLite removes its log files when the last connection closes, so both
  // stores have to be gone before this check.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_FALSE(fs::exists(path + "-shm"));
}

TEST(SettingsStore, KeepsTheOrderOfFirstWrites) {
  auto path = testkit::freshDir("settings") + "/settings.db";
  {
    SettingsStore store(path);
    for (const char* key : {"cross", "crossNum", "crossScore", "missionScore"}) {
      store.setString(key, "a");
    }
    store.setString("cross", "b");  // an update must not move the row
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Rowids show the order of insertion. An update done by deleting and inserting again would give
  // "cross" a new, higher rowid and move it to the end of the list.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY rowid", -1, &st, nullptr),
            SQLITE_OK);
  std::string order;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // SQLite keeps this text only until the next step, so it is appended to the string right away.
    order += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    order += ' ';
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(order, "cross crossNum crossScore missionScore ");
}

// Files that cannot serve as the store: each is moved aside untouched and a
// fresh, writable store starts in its place.
TEST(SettingsStore, MovesUnusableFilesAsideAndStartsFresh) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"garbage", [](const std::string& p) { writeFile(p, "crossNum=13,5,0,0\n"); }},
      {"sqlite header, garbage body",
       [](const std::string& p) {
         // The explicit length 16 keeps the zero byte that ends the header text. With the 4080
         // filler bytes the file is 4096 bytes long, one full page with a believable start.
         writeFile(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xA5'));
       }},
      {"truncated",
       [](const std::string& p) {
         writeBigStore(p);
         // The extra 100 bytes keep the cut off a page boundary: a file of 40960 bytes would end
         // at 20580, 100 bytes into its sixth page.
         fs::resize_file(p, fs::file_size(p) / 2 + 100);
       }},
      {"corrupt page",
       [](const std::string& p) {
         writeBigStore(p);
         std::string bytes = readFile(p);
         ASSERT_GT(bytes.size(), 3u * 4096u);
         // Overwrites the second and third pages and leaves the first one whole, so the header
         // still looks right and the damage shows only when later pages are read. The size check
         // above keeps the loop inside the string.
         for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
         writeFile(p, bytes);
       }},
      {"foreign database",
       [](const std::string& p) { execSql(p, "CREATE TABLE scores (player TEXT, points INT)"); }},
      {"settings table of another shape",
       [](const std::string& p) { execSql(p, "CREATE TABLE settings (name TEXT, data BLOB)"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = testkit::freshDir("settings-broken") + "/settings.db";
    c.make(path);
    // Read before the store opens, to prove later that the file was moved byte for byte.
    const std::string original = readFile(path);

    {
      SettingsStore store(path);
      ASSERT_FALSE(store.setAsidePath().empty());
      // rfind with position 0 can match only at the very start, so this is a prefix test.
      EXPECT_EQ(store.setAsidePath().rfind(path + ".broken-", 0), 0u) << store.setAsidePath();
      EXPECT_EQ(readFile(store.setAsidePath()), original);
      EXPECT_TRUE(store.all().empty());
      EXPECT_FALSE(store.getBool("cross", false));
      store.setBool("cross", true);
    }
    // The replacement must be a healthy file on disk: it opens without another move and still
    // holds the value just written.
    SettingsStore again(path);
    EXPECT_TRUE(again.setAsidePath().empty());
    EXPECT_TRUE(again.getBool("cross", false));
  }
}

TEST(SettingsStore, AcceptsDatabasesItCanUse) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"empty file", [](const std::string& p) { writeFile(p, ""); }},
      {"database without tables",
       [](const std::string& p) { execSql(p, "PRAGMA user_version=3"); }},
      {"our table beside another",
       [](const std::string& p) {
         execSql(p,
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                 "INSERT INTO settings VALUES ('share', '0_0');"
                 "CREATE TABLE notes (t TEXT)");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = testkit::freshDir("settings-ok");
    auto path = dir + "/settings.db";
    c.make(path);
    {
      SettingsStore store(path);
      EXPECT_TRUE(store.setAsidePath().empty());
      store.setString("wordDate", "0");
      EXPECT_EQ(store.getString("wordDate", ""), "0");
    }
    // The store is closed, so one regular file means that no moved copy and no log file was left
    // in the folder.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
  }
}

TEST(SettingsStore, NeverOverwritesAnEarlierBrokenFile) {
  auto path = testkit::freshDir("settings-twice") + "/settings.db";
  writeFile(path, "first broken file, long enough to be read as a header....");
  std::string first;
  {
    SettingsStore store(path);
    first = store.setAsidePath();
  }
  // Replaces the new database that the first store left at this path, so the next opening has to
  // move a file aside again.
  writeFile(path, "second broken file, again long enough for the header.....");
  SettingsStore store(path);  // most likely within the same second
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(store.setAsidePath().empty());
  EXPECT_NE(store.setAsidePath(), first);
  // The two broken files start with different words, so an overwritten or swapped file would show
  // here.
  EXPECT_EQ(readFile(first).substr(0, 5), "first");
  EXPECT_EQ(readFile(store.setAsidePath()).substr(0, 6), "second");
}

TEST(SettingsStore, AnUnusablePlaceStillGivesAWorkingStore) {
  auto dir = testkit::freshDir("settings-blocked");
  writeFile(dir + "/file", "x");
  // "file" is a regular file, so no folder can be made under that name. Writes must still be
  // readable from the same object.
  SettingsStore store(dir + "/file/settings.db");  // a folder that cannot exist
  store.setString("crossNum", "1,0,0,0");
  EXPECT_EQ(store.getString("crossNum", ""), "1,0,0,0");
}

TEST(SettingsStore, SharedStoreIsUsableBeforeAndAfterSetUp) {
  SettingsStore::shared().setString("early", "yes");
  EXPECT_EQ(SettingsStore::shared().getString("early", ""), "yes");

  auto path = testkit::freshDir("settings-shared") + "/settings.db";
  // Installing a store does not carry over values set earlier: "early" now gives its default.
  SettingsStore::setShared(std::make_unique<SettingsStore>(path));
  EXPECT_EQ(SettingsStore::shared().path(), path);
  EXPECT_EQ(SettingsStore::shared().getString("early", "gone"), "gone");
  SettingsStore::shared().setString("late", "yes");
  SettingsStore::setShared(nullptr);
  // Reads through a new store on the same path, so "late" must have reached the file and not just
  // the shared object.
  EXPECT_EQ(SettingsStore(path).getString("late", ""), "yes");
}

namespace {

// Another program's connection holding the write lock of a store file.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& path) {
    // EXPECT is used because the ASSERT macros contain a return statement that a constructor does
    // not accept.
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~ExclusiveHolder() { release(); }
  void release() {
    // Makes a second call harmless: the destructor calls this again after a test has already
    // released the lock.
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted to let two listings be
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

std::string savedRecord(const std::string& path) {
  SettingsStore store(path);
  store.setString("crossNum", "13,13,13,13");
  store.setString("toolNum", "4,0,0,1");
  store.setBool("cross", true);
  // The store is destroyed as the function returns, so the caller gets the path of a closed,
  // complete file.
  return path;
}

int rootPage(const std::string& path, const char* name) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
  // Gives 0 when there is no such name. SQLite numbers pages from 1 and keeps its schema in page
  // 1, so callers accept only results above 1.
  int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return page;
}

// Changes the keys held in the key index, the way a few flipped bytes on disk
// would: a quick check still passes, but no key is found through the index.
void damageKeyIndex(const std::string& path) {
  // SQLite gives this name to the index it creates by itself for the first PRIMARY KEY or UNIQUE
  // constraint of the table "settings".
  const int page = rootPage(path, "sqlite_autoindex_settings_1");
  ASSERT_GT(page, 1);
  std::string bytes = readFile(path);
  // Pages count from 1, so page 3 starts at byte 8192.
  const std::size_t from = static_cast<std::size_t>(page - 1) * 4096;
  ASSERT_LE(from + 4096, bytes.size());
  int changed = 0;
  // "crossNum" comes before "cross" because the shorter key also matches the start of the longer
  // one. Once changed to "XXossNum", the longer key can no longer be found by mistake.
  for (const char* key : {"crossNum", "toolNum", "cross"}) {
    std::size_t at = bytes.find(key, from);
    if (at == std::string::npos || at >= from + 4096) continue;
    // Replacing two bytes in place keeps every length and offset in the page valid; only the key
    // text is wrong.
    bytes[at] = 'X';
    bytes[at + 1] = 'X';
    changed += 2;
  }
  // At least two of the three keys must have been found in this page, or the damage would be too
  // slight to test.
  ASSERT_GE(changed, 4);
  writeFile(path, bytes);
}

}  // namespace

// A file another program holds is healthy: it is waited for and never moved.
TEST(SettingsStore, ALockedFileIsWaitedForAndNeverSetAside) {
  auto dir = testkit::freshDir("settings-locked");
  auto path = savedRecord(dir + "/settings.db");
  const auto before = filesIn(dir);

  {  // released within the wait: the store opens normally
    ExclusiveHolder other(path);
    std::thread release([&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      other.release();
    });
    SettingsStore store(path);
    release.join();
    EXPECT_TRUE(store.setAsidePath().empty());
    EXPECT_TRUE(store.problem().empty()) << store.problem();
    EXPECT_FALSE(store.temporary());
    EXPECT_EQ(store.getString("crossNum", ""), "13,13,13,13");
    store.setString("crossScore", "5");
  }
  {  // read-only, as --print-settings opens it: waits too
    ExclusiveHolder other(path);
    std::thread release([&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      other.release();
    });
    SettingsStore store(path, SettingsStore::Access::ReadOnly);
    release.join();
    EXPECT_TRUE(store.problem().empty()) << store.problem();
    EXPECT_EQ(store.all().at("crossScore"), "5");
  }
  {  // held for the whole run: read as it stands at once, written never
     // while held, every write kept beside it and none of them blocking
    ExclusiveHolder other(path);
    const auto opening = std::chrono::steady_clock::now();
    SettingsStore store(path);
    EXPECT_LT(std::chrono::steady_clock::now() - opening, std::chrono::milliseconds(500));
    EXPECT_TRUE(store.setAsidePath().empty());
    EXPECT_FALSE(store.temporary());
    EXPECT_EQ(store.getString("crossNum", ""), "13,13,13,13");
    EXPECT_EQ(store.health(), SettingsStore::Health::Saved);
    for (const char* value : {"12,0,0,0", "13,1,0,0"}) {
      const auto writing = std::chrono::steady_clock::now();
      store.setString("crossNum", value);
      store.flush();
      EXPECT_LT(std::chrono::steady_clock::now() - writing, std::chrono::milliseconds(50));
    }
    EXPECT_EQ(store.health(), SettingsStore::Health::Waiting);
    EXPECT_EQ(store.getString("crossNum", ""), "13,1,0,0");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"settings.db", "settings.db-shm",
                                                      "settings.db-wal", "settings.db.pending"}));
  }  // closed while still held: the writes stay beside the file
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"settings.db", "settings.db.pending"}));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'crossNum'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "13,13,13,13");
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  {  // the next start folds them in
    SettingsStore after(path);
    EXPECT_EQ(after.health(), SettingsStore::Health::Saved);
    EXPECT_EQ(after.getString("crossNum", ""), "13,1,0,0");
    EXPECT_EQ(after.getString("toolNum", ""), "4,0,0,1");
  }
  EXPECT_EQ(filesIn(dir), before);
}

TEST(SettingsStore, ReadOnlyAccessCreatesRepairsAndMovesNothing) {
  auto dir = testkit::freshDir("settings-readonly");
  {
    SettingsStore missing(dir + "/settings.db", SettingsStore::Access::ReadOnly);
    EXPECT_TRUE(missing.all().empty());
    EXPECT_TRUE(missing.problem().empty());
  }
  // Opening a missing file for reading must not create even an empty database.
  EXPECT_TRUE(filesIn(dir).empty());

  // Made by a game stopped before its first write: a database with no table
  // yet reads as empty, not as damage.
  {
    const std::string path = dir + "/unwritten.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SettingsStore unwritten(path, SettingsStore::Access::ReadOnly);
    EXPECT_TRUE(unwritten.problem().empty()) << unwritten.problem();
    EXPECT_TRUE(unwritten.all().empty());
    // Removed so that the listing at the end of the test has only settings.db to show.
    std::filesystem::remove(path);
  }

  writeFile(dir + "/settings.db", "crossNum=13,5,0,0\n");
  SettingsStore damaged(dir + "/settings.db", SettingsStore::Access::ReadOnly);
  EXPECT_FALSE(damaged.problem().empty());
  EXPECT_TRUE(damaged.setAsidePath().empty());
  // A write to a read-only store must not reach the disk, as the unchanged bytes below confirm.
  damaged.setString("crossNum", "0,0,0,0");
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"settings.db"});
  EXPECT_EQ(readFile(dir + "/settings.db"), "crossNum=13,5,0,0\n");
}

// A damaged key index passes a quick check; the full check finds it, and the
// values, intact in the table, go into the fresh store.
TEST(SettingsStore, ADamagedKeyIndexIsFoundAtStartAndItsValuesKept) {
  auto dir = testkit::freshDir("settings-index");
  auto path = savedRecord(dir + "/settings.db");
  damageKeyIndex(path);

  SettingsStore store(path);
  EXPECT_FALSE(store.setAsidePath().empty());
  EXPECT_EQ(store.getString("crossNum", ""), "13,13,13,13");
  EXPECT_EQ(store.getString("toolNum", ""), "4,0,0,1");
  EXPECT_TRUE(store.getBool("cross", false));
  store.setString("crossScore", "1");
  // Opened while the first store is still in use: the rescued values and the new one must already
  // be in the fresh file.
  SettingsStore again(path);
  EXPECT_TRUE(again.setAsidePath().empty());
  EXPECT_EQ(again.getString("crossScore", ""), "1");
  EXPECT_EQ(again.getString("crossNum", ""), "13,13,13,13");
}

// Damage that appears while the game runs: the file is set aside and a fresh
// one gets every value of the run, the failed write included.
TEST(SettingsStore, DamageFoundWhileRunningRebuildsTheFileFromTheRun) {
  auto dir = testkit::freshDir("settings-late");
  auto path = savedRecord(dir + "/settings.db");
  // Opened while the file is still healthy, so the damage done below is met only by a later
  // operation.
  SettingsStore store(path);
  ASSERT_EQ(store.getString("crossNum", ""), "13,13,13,13");

  const int page = rootPage(path, "sqlite_autoindex_settings_1");
  ASSERT_GT(page, 1);
  std::string bytes = readFile(path);
  // Fills the whole index page with a pattern, unlike damageKeyIndex, which leaves the page well
  // formed. The file size stays the same.
  for (std::size_t i = 0; i < 4096; ++i) {
    bytes[static_cast<std::size_t>(page - 1) * 4096 + i] = static_cast<char>(0xA5 ^ i);
  }
  writeFile(path, bytes);
  // Another program's commit makes the store drop the pages it has cached.
  execSql(path, "PRAGMA user_version = 7");

  // Storing a key means looking it up in the key index, so this write runs into the ruined page.
  store.setString("toolNum", "5,0,0,1");
  EXPECT_FALSE(store.setAsidePath().empty());
  EXPECT_EQ(store.getString("toolNum", ""), "5,0,0,1");

  SettingsStore again(path);
  EXPECT_TRUE(again.setAsidePath().empty()) << again.setAsidePath();
  EXPECT_EQ(again.getString("crossNum", ""), "13,13,13,13");
  EXPECT_EQ(again.getString("toolNum", ""), "5,0,0,1");
  // This value was not asked for or written before the damage, yet it must survive the rebuild.
  EXPECT_TRUE(again.getBool("cross", false));
}

// Another program writes over the log while the game runs: closing must not
// fold that into the file, so the next start still reads every value.
TEST(SettingsStore, DamageWrittenIntoTheLogIsNeverFoldedIntoTheFile) {
  auto dir = testkit::freshDir("settings-log");
  auto path = savedRecord(dir + "/settings.db");
  {
    SettingsStore store(path);
    ASSERT_EQ(store.getString("crossNum", ""), "13,13,13,13");
    store.setString("crossScore", "350,0");
    store.setString("missionScore", "10350,0,0,0");
    std::string log = readFile(path + "-wal");
    ASSERT_GT(log.size(), 32u + 24u + 4096u);
    // Every frame's page, its header left as it was.
    for (std::size_t frame = 32; frame + 24 + 4096 <= log.size(); frame += 24 + 4096) {
      for (std::size_t i = 0; i < 4096; ++i) log[frame + 24 + i] = static_cast<char>(0xA5 ^ i);
    }
    writeFile(path + "-wal", log);
  }
  SettingsStore again(path);
  EXPECT_TRUE(again.setAsidePath().empty()) << again.setAsidePath();
  EXPECT_EQ(again.getString("crossNum", ""), "13,13,13,13");
  EXPECT_EQ(again.getString("toolNum", ""), "4,0,0,1");
  EXPECT_EQ(again.getString("crossScore", ""), "350,0");
  EXPECT_EQ(again.getString("missionScore", ""), "10350,0,0,0");
}

// Waiting writes left by an earlier run are folded in whole, in the order
// they were written; a list that is not whole (cut, its lengths wrong, some
// other file) is set aside and none of it written.
TEST(SettingsStore, WaitingWritesAreFoldedInOnlyWhenWhole) {
  const std::string header = "dunvel waiting settings 1\n";
  const std::string whole = header + "8 8\ncrossNum13,1,0,0\n5 0\nempty\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool folded;
  };
  const Case cases[] = {
      {"whole", whole, true},
      {"cut short", whole.substr(0, whole.size() - 3), false},
      {"a length past the end", header + "8 80\ncrossNum13,1,0,0\n", false},
      {"a length that is no number", header + "8 x\ncrossNum13,1,0,0\n", false},
      {"no header", "8 8\ncrossNum13,1,0,0\n", false},
      {"huge length", header + "18446744073709551615 1\nx\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = testkit::freshDir("settings-waiting");
    auto path = savedRecord(dir + "/settings.db");
    writeFile(path + ".pending", c.bytes);
    {
      SettingsStore store(path);
      EXPECT_EQ(store.health(), SettingsStore::Health::Saved);
      EXPECT_EQ(store.getString("crossNum", ""), c.folded ? "13,1,0,0" : "13,13,13,13");
      EXPECT_EQ(store.find("empty").has_value(), c.folded);
    }
    EXPECT_EQ(SettingsStore(path).getString("crossNum", ""), c.folded ? "13,1,0,0" : "13,13,13,13");
    const auto names = filesIn(dir);
    EXPECT_EQ(std::count(names.begin(), names.end(), "settings.db.pending"), 0);
    // Set aside, not lost.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) {
                              return n.rfind("settings.db.pending.broken-", 0) == 0;
                            }),
              c.folded ? 0 : 1);
  }
}

TEST(SettingsStore, KeepCopyMakesAReadableSnapshotBesideTheFile) {
  auto dir = testkit::freshDir("settings-copy");
  auto path = savedRecord(dir + "/settings.db");
  SettingsStore store(path);
  std::string copy = store.keepCopy();
  ASSERT_EQ(copy.rfind(path + ".kept-", 0), 0u) << copy;
  // Changes the original after the copy was made; the copy must keep the old value.
  store.setString("crossNum", "0,0,0,0");
  EXPECT_EQ(SettingsStore(copy).getString("crossNum", ""), "13,13,13,13");
  // A store in memory has no file to copy, so the returned path is empty.
  EXPECT_TRUE(SettingsStore(":memory:").keepCopy().empty());
}

// One game per data folder, and a game killed outright leaves no stale lock.
TEST(StoreLock, OneHolderAtATimeAndDeathReleasesIt) {
  auto path = testkit::freshDir("settings-lock") + "/settings.db";
  {
    engine::StoreLock first(path);
    ASSERT_TRUE(first.held()) << first.error();
    // Both objects live in one process, so the lock must also exclude a second holder there. The
    // error names the holder's process id, here the test's own.
    engine::StoreLock second(path);
    EXPECT_FALSE(second.held());
    EXPECT_NE(second.error().find("another game"), std::string::npos) << second.error();
    EXPECT_NE(second.error().find(std::to_string(::getpid())), std::string::npos);
  }
  // The child sends one byte once it has tried the lock. The parent blocks on reading it, so the
  // order of events does not depend on a guessed delay.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, so it sleeps until it is killed, still holding
  // the lock.
  if (child == 0) {
    engine::StoreLock held(path);
    char c = held.held() ? 'y' : 'n';
    [[maybe_unused]] auto n = ::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_FALSE(engine::StoreLock(path).held());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // SIGKILL runs no destructors, so the release has to come from the system when the process ends.
  // Waiting for the child first makes sure that it has.
  EXPECT_TRUE(engine::StoreLock(path).held());
  ::close(ready[0]);
  ::close(ready[1]);

  // Where no lock file can exist, the game still plays (on a store in memory).
  auto dir = testkit::freshDir("settings-lock-blocked");
  writeFile(dir + "/file", "x");
  engine::StoreLock nowhere(dir + "/file/settings.db");
  // The lock counts as held although an error is set: a caller can go on and still report the
  // reason.
  EXPECT_TRUE(nowhere.held());
  EXPECT_FALSE(nowhere.error().empty());
}
