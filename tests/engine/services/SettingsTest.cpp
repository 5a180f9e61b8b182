#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TestKit.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a database file through its own connection.
void execSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// A real store holding enough rows to span several pages.
void writeBigStore(const std::string& path) {
  SettingsStore store(path);
  for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
}

}  // namespace

TEST(SettingsStore, RoundTripsTextsBooleansAndAwkwardKeys) {
  auto path = testkit::freshDir("settings") + "/settings.db";
  struct Case {
    std::string key, value;
  };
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
  SettingsStore store(path);
  EXPECT_EQ(store.getString("crossNum", "?"), "0,0,0,0");
  for (const auto& c : cases) {
    if (c.key == "crossNum") continue;
    EXPECT_EQ(store.getString(c.key, "?"), c.value) << c.key;
  }
  EXPECT_TRUE(store.getBool("cross", false));
  EXPECT_FALSE(store.getBool("off", true));
  EXPECT_EQ(store.getString("cross", ""), "true");

  auto all = store.all();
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
  EXPECT_TRUE(store.getBool("flag", true));
  EXPECT_FALSE(store.getBool("flag", false));
}

TEST(SettingsStore, EveryWriteIsCommittedBeforeItReturns) {
  auto path = testkit::freshDir("settings") + "/deep/er/settings.db";
  SettingsStore writer(path);  // creates the missing folders
  writer.setString("toolNum", "1,0,0,0");
  // A second connection sees the write while the first is still open: no
  // transaction is left pending and no write is held back in memory.
  SettingsStore reader(path);
  EXPECT_EQ(reader.getString("toolNum", ""), "1,0,0,0");
  EXPECT_FALSE(fs::exists(path + "-journal"));
  EXPECT_FALSE(fs::exists(path + "-wal"));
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
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY rowid", -1, &st, nullptr),
            SQLITE_OK);
  std::string order;
  while (sqlite3_step(st) == SQLITE_ROW) {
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
         writeFile(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xA5'));
       }},
      {"truncated",
       [](const std::string& p) {
         writeBigStore(p);
         fs::resize_file(p, fs::file_size(p) / 2 + 100);
       }},
      {"corrupt page",
       [](const std::string& p) {
         writeBigStore(p);
         std::string bytes = readFile(p);
         ASSERT_GT(bytes.size(), 3u * 4096u);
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
    const std::string original = readFile(path);

    {
      SettingsStore store(path);
      ASSERT_FALSE(store.setAsidePath().empty());
      EXPECT_EQ(store.setAsidePath().rfind(path + ".broken-", 0), 0u) << store.setAsidePath();
      EXPECT_EQ(readFile(store.setAsidePath()), original);
      EXPECT_TRUE(store.all().empty());
      EXPECT_FALSE(store.getBool("cross", false));
      store.setBool("cross", true);
    }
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
    SettingsStore store(path);
    EXPECT_TRUE(store.setAsidePath().empty());
    store.setString("wordDate", "0");
    EXPECT_EQ(store.getString("wordDate", ""), "0");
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
  writeFile(path, "second broken file, again long enough for the header.....");
  SettingsStore store(path);  // most likely within the same second
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(store.setAsidePath().empty());
  EXPECT_NE(store.setAsidePath(), first);
  EXPECT_EQ(readFile(first).substr(0, 5), "first");
  EXPECT_EQ(readFile(store.setAsidePath()).substr(0, 6), "second");
}

TEST(SettingsStore, AnUnusablePlaceStillGivesAWorkingStore) {
  auto dir = testkit::freshDir("settings-blocked");
  writeFile(dir + "/file", "x");
  SettingsStore store(dir + "/file/settings.db");  // a folder that cannot exist
  store.setString("crossNum", "1,0,0,0");
  EXPECT_EQ(store.getString("crossNum", ""), "1,0,0,0");
}

TEST(SettingsStore, SharedStoreIsUsableBeforeAndAfterSetUp) {
  SettingsStore::shared().setString("early", "yes");
  EXPECT_EQ(SettingsStore::shared().getString("early", ""), "yes");

  auto path = testkit::freshDir("settings-shared") + "/settings.db";
  SettingsStore::setShared(std::make_unique<SettingsStore>(path));
  EXPECT_EQ(SettingsStore::shared().path(), path);
  EXPECT_EQ(SettingsStore::shared().getString("early", "gone"), "gone");
  SettingsStore::shared().setString("late", "yes");
  SettingsStore::setShared(nullptr);
  EXPECT_EQ(SettingsStore(path).getString("late", ""), "yes");
}
