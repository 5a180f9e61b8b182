#include "SettingsRecovery.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace engine::settings {

using sqlite::Connection;
using sqlite::Statement;

namespace {

// A file: URI for `path`, so query options can be added.
std::string fileUri(const std::string& path) {
  std::error_code ec;
  std::string absolute = fs::absolute(path, ec).string();
  if (ec) absolute = path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char ch : absolute) {
    if (std::isalnum(ch) || std::strchr("/._-~", ch)) {
      uri += static_cast<char>(ch);
    } else {
      uri += '%';
      uri += kHex[ch >> 4];
      uri += kHex[ch & 15];
    }
  }
  return uri;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

Finding failure(sqlite3* db, int rc, const char* what) {
  if (sqlite::isBusy(rc)) {
    return {Verdict::Busy, "locked by another program for over " +
                               std::to_string(SettingsStore::kBusyWaitMs / 1000) + " s"};
  }
  std::string why = std::string(what) + ": " + sqlite::errorText(db, rc);
  return {sqlite::isDamage(rc) ? Verdict::Damaged : Verdict::Unreadable, why};
}

}  // namespace

ReadView::ReadView(const std::string& path) : path_(path) {
  const bool log = exists(path + "-wal");
  if (!log && !exists(path + "-journal")) {
    target_ = fileUri(path) + "?immutable=1";
    flags_ |= SQLITE_OPEN_URI;
    return;
  }
  if (log && exists(path + "-shm")) {
    // The log's index is read, never written: a reader changes nothing
    // beside the file, not even the index a running game keeps there.
    target_ = fileUri(path) + "?readonly_shm=1";
    flags_ |= SQLITE_OPEN_URI;
    if (readsInPlace()) return;
    target_ = path;
    flags_ = SQLITE_OPEN_READONLY;
  }
  if (log) copyAside();
}

ReadView::~ReadView() {
  std::error_code ec;
  if (!copyDir_.empty()) fs::remove_all(copyDir_, ec);
}

int ReadView::open(Connection& c) const {
  int rc = sqlite::open(target_.c_str(), flags_, c);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(c.get(), SettingsStore::kBusyWaitMs);
  return rc;
}

bool ReadView::readsInPlace() {
  Connection c;
  if (open(c) != SQLITE_OK) return false;
  const int rc = sqlite3_exec(c.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr) & 0xff;
  return rc != SQLITE_CANTOPEN && rc != SQLITE_READONLY;
}

void ReadView::copyAside() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "dunvel-settings-XXXXXX").string();
  if (!ec && ::mkdtemp(pattern.data())) {
    copyDir_ = pattern;
    const std::string copy = copyDir_ + "/settings.db";
    fs::copy_file(path_, copy, ec);
    if (!ec) fs::copy_file(path_ + "-wal", copy + "-wal", ec);
    if (!ec) {
      // The copy is ours: opened for writing, it can replay the log.
      target_ = copy;
      flags_ = SQLITE_OPEN_READWRITE;
      return;
    }
  }
  // No room for a copy (a full disk): the file without its log, as of the
  // last checkpoint, is still what was saved before the last run.
  logf("settings: cannot copy %s to read its log (%s); reading the file alone", path_.c_str(),
       ec ? ec.message().c_str() : std::strerror(errno));
  target_ = fileUri(path_) + "?immutable=1";
  flags_ = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
}

// A full integrity check: the file is tiny, and a quick check misses a
// damaged key index that makes every later access fail.
Finding inspect(const std::string& path, const ReadView* view) {
  Connection c;
  int rc = view ? view->open(c) : sqlite::open(path.c_str(), SQLITE_OPEN_READWRITE, c);
  if (rc != SQLITE_OK) return failure(c.get(), rc, "cannot open");
  sqlite3_busy_timeout(c.get(), SettingsStore::kBusyWaitMs);

  {
    Statement check;
    rc = sqlite::prepare(c.get(), "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) return failure(c.get(), rc, "unreadable");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failure(c.get(), rc, "unreadable");
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    std::string verdict = first ? first : "";
    if (verdict != "ok") {
      // The report can run to many lines; the log gets one.
      std::replace(verdict.begin(), verdict.end(), '\n', ' ');
      if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
      return {Verdict::Damaged, "integrity check failed: " + verdict};
    }
  }

  bool ours = false;
  bool others = false;
  {
    Statement tables;
    rc = sqlite::prepare(c.get(),
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                         "LIKE 'sqlite\\_%' ESCAPE '\\'",
                         tables);
    if (rc != SQLITE_OK) return failure(c.get(), rc, "unreadable schema");
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
      if (name && std::string_view(name) == "settings") {
        ours = true;
      } else {
        others = true;
      }
    }
    if (rc != SQLITE_DONE) return failure(c.get(), rc, "unreadable schema");
  }
  if (!ours) {
    if (others) return {Verdict::Damaged, "foreign database (no settings table)"};
    return {};
  }

  // The upsert needs `key` as the primary key and a `value` column.
  bool keyIsPrimary = false;
  bool hasValue = false;
  {
    Statement info;
    rc = sqlite::prepare(c.get(), "PRAGMA table_info(settings)", info);
    if (rc != SQLITE_OK) return failure(c.get(), rc, "unreadable schema");
    int primaryColumns = 0;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
      const auto* col = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
      std::string_view name = col ? col : "";
      int pk = sqlite3_column_int(info.get(), 5);
      if (pk > 0) ++primaryColumns;
      if (name == "key" && pk == 1) keyIsPrimary = true;
      if (name == "value") hasValue = true;
    }
    if (rc != SQLITE_DONE) return failure(c.get(), rc, "unreadable schema");
    if (primaryColumns != 1) keyIsPrimary = false;
  }
  if (!keyIsPrimary || !hasValue) {
    return {Verdict::Damaged, "foreign database (settings table of another shape)"};
  }
  if (!view) {
    // Readers never wait for a writer of a logged file, so a program holding
    // the write lock is only seen by asking for it, briefly: the file is read
    // as it stands either way.
    sqlite3_busy_timeout(c.get(), SettingsStore::kFrameWaitMs);
    rc = sqlite3_exec(c.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (sqlite::isBusy(rc)) return {Verdict::Locked, "locked by another program"};
    if (rc != SQLITE_OK) return failure(c.get(), rc, "cannot write");
    sqlite3_exec(c.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return {};
}

// Walks the table itself: a damaged key index must not hide intact values.
Rows salvage(const std::string& path) {
  Rows rows;
  Connection c;
  if (sqlite::open(path.c_str(), SQLITE_OPEN_READONLY, c) != SQLITE_OK) return rows;
  sqlite3_busy_timeout(c.get(), SettingsStore::kBusyWaitMs);
  Statement s;
  if (sqlite::prepare(c.get(), "SELECT key, value FROM settings NOT INDEXED", s) != SQLITE_OK) {
    return rows;
  }
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT) continue;
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
    if (!k || !v) continue;
    rows[std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)))] =
        std::string(v, static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 1)));
  }
  return rows;
}

std::string freeAsideName(const std::string& path) {
  std::string base = path + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

bool hasSettingsTable(const ReadView& view) {
  Connection c;
  bool found = true;
  if (view.open(c) == SQLITE_OK) {
    Statement st;
    if (sqlite::prepare(c.get(),
                        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                        st) == SQLITE_OK) {
      const int rc = sqlite3_step(st.get());
      found = rc == SQLITE_ROW || (rc != SQLITE_DONE);
    }
  }
  return found;
}

// The log, its index and a rollback journal go too: a log left behind
// would be replayed into the fresh file.
std::error_code moveAside(const std::string& path, const std::string& aside) {
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) return ec;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code sidecar;
    if (exists(path + suffix)) fs::rename(path + suffix, aside + suffix, sidecar);
  }
  return ec;
}

}  // namespace engine::settings
