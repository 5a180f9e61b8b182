#include "engine/Settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kInMemory = ":memory:";

// Our one table. A rowid table, so the order of first writes stays visible.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close_v2(db); }
};

std::string sqliteError(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Returns why an existing file cannot serve as our store, or empty when it
// can (including an empty database that has no tables yet).
std::string inspect(const std::string& path) {
  Connection c;
  int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) return "cannot open: " + sqliteError(c.db, rc);

  {
    Statement check;
    rc = sqlite3_prepare_v2(c.db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (rc != SQLITE_OK) return "unreadable: " + sqliteError(c.db, rc);
    rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return "unreadable: " + sqliteError(c.db, rc);
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
    std::string verdict = first ? first : "";
    if (verdict != "ok") {
      // The report can run to many lines; the log gets one.
      std::replace(verdict.begin(), verdict.end(), '\n', ' ');
      if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
      return "integrity check failed: " + verdict;
    }
  }

  bool ours = false;
  bool others = false;
  {
    Statement tables;
    rc = sqlite3_prepare_v2(c.db,
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                            "LIKE 'sqlite\\_%' ESCAPE '\\'",
                            -1, &tables.stmt, nullptr);
    if (rc != SQLITE_OK) return "unreadable schema: " + sqliteError(c.db, rc);
    while ((rc = sqlite3_step(tables.stmt)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 0));
      if (name && std::string_view(name) == "settings") {
        ours = true;
      } else {
        others = true;
      }
    }
    if (rc != SQLITE_DONE) return "unreadable schema: " + sqliteError(c.db, rc);
  }
  if (!ours) return others ? "foreign database (no settings table)" : "";

  // The upsert needs `key` as the primary key and a `value` column.
  bool keyIsPrimary = false;
  bool hasValue = false;
  {
    Statement info;
    rc = sqlite3_prepare_v2(c.db, "PRAGMA table_info(settings)", -1, &info.stmt, nullptr);
    if (rc != SQLITE_OK) return "unreadable schema: " + sqliteError(c.db, rc);
    int primaryColumns = 0;
    while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
      const auto* col = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
      std::string_view name = col ? col : "";
      int pk = sqlite3_column_int(info.stmt, 5);
      if (pk > 0) ++primaryColumns;
      if (name == "key" && pk == 1) keyIsPrimary = true;
      if (name == "value") hasValue = true;
    }
    if (rc != SQLITE_DONE) return "unreadable schema: " + sqliteError(c.db, rc);
    if (primaryColumns != 1) keyIsPrimary = false;
  }
  if (!keyIsPrimary || !hasValue) return "foreign database (settings table of another shape)";
  return {};
}

// A name next to `path` that no file uses yet, so an earlier broken file is
// never overwritten.
std::string freeAsideName(const std::string& path) {
  std::string base = path + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

// Members are destroyed in reverse order: statements before the connection.
struct SettingsStore::Impl {
  Connection conn;
  Statement get;
  Statement set;
  Statement all;

  bool open(const std::string& path, std::string& error) {
    int rc = sqlite3_open_v2(path.c_str(), &conn.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
      error = sqliteError(conn.db, rc);
      return false;
    }
    sqlite3_busy_timeout(conn.db, 2000);
    // A rollback journal with full syncs: a write that returned is on disk.
    const char* setup[] = {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", kCreateTable};
    for (const char* sql : setup) {
      char* message = nullptr;
      rc = sqlite3_exec(conn.db, sql, nullptr, nullptr, &message);
      if (rc != SQLITE_OK) {
        error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
      }
    }
    return prepare(get, "SELECT value FROM settings WHERE key = ?1", error) &&
           prepare(set,
                   "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   error) &&
           prepare(all, "SELECT key, value FROM settings ORDER BY key", error);
  }

  bool prepare(Statement& s, const char* sql, std::string& error) {
    int rc = sqlite3_prepare_v3(conn.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr);
    if (rc != SQLITE_OK) error = sqliteError(conn.db, rc);
    return rc == SQLITE_OK;
  }
};

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  const bool inMemory = path_ == kInMemory;
  if (!inMemory) {
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    if (fs::is_regular_file(path_, ec)) {
      std::string problem = inspect(path_);
      if (!problem.empty()) {
        std::string aside = freeAsideName(path_);
        fs::rename(path_, aside, ec);
        if (ec) {
          logf(
              "settings: %s is unusable (%s) and could not be moved aside (%s); using a "
              "temporary store",
              path_.c_str(), problem.c_str(), ec.message().c_str());
          impl_ = std::make_unique<Impl>();
          std::string error;
          if (!impl_->open(kInMemory, error)) impl_.reset();
          return;
        }
        setAside_ = aside;
        logf("settings: %s is unusable (%s); moved it to %s and started a fresh store",
             path_.c_str(), problem.c_str(), aside.c_str());
      }
    }
  }

  impl_ = std::make_unique<Impl>();
  std::string error;
  if (impl_->open(path_, error)) return;
  logf("settings: cannot open %s (%s); using a temporary store", path_.c_str(), error.c_str());
  impl_ = std::make_unique<Impl>();
  if (!impl_->open(kInMemory, error)) {
    logf("settings: no store at all (%s)", error.c_str());
    impl_.reset();
  }
}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
  if (!impl_) return std::string(defaultValue);
  sqlite3_stmt* s = impl_->get.stmt;
  sqlite3_reset(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::string out(defaultValue);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  } else if (rc != SQLITE_DONE) {
    logf("settings: cannot read \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
         sqlite3_errmsg(impl_->conn.db));
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return out;
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const {
  std::string v = getString(key, defaultValue ? "true" : "false");
  if (v == "true") return true;
  if (v == "false") return false;
  return defaultValue;
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
  if (!impl_) return;
  sqlite3_stmt* s = impl_->set.stmt;
  sqlite3_reset(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  // Autocommit: the statement is its own transaction, synced before step returns.
  if (sqlite3_step(s) != SQLITE_DONE) {
    logf("settings: cannot write \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
         sqlite3_errmsg(impl_->conn.db));
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
}

void SettingsStore::setBool(std::string_view key, bool value) {
  setString(key, value ? "true" : "false");
}

std::map<std::string, std::string> SettingsStore::all() const {
  std::map<std::string, std::string> out;
  if (!impl_) return out;
  sqlite3_stmt* s = impl_->all.stmt;
  sqlite3_reset(s);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    out[std::move(key)].assign(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
  }
  sqlite3_reset(s);
  return out;
}

namespace {
std::unique_ptr<SettingsStore>& sharedSlot() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}
}  // namespace

SettingsStore& SettingsStore::shared() {
  auto& slot = sharedSlot();
  if (!slot) {
    logLine("settings: no store was set up; keeping settings in memory for this run");
    slot = std::make_unique<SettingsStore>(kInMemory);
  }
  return *slot;
}

void SettingsStore::setShared(std::unique_ptr<SettingsStore> store) {
  sharedSlot() = std::move(store);
}

}  // namespace engine
