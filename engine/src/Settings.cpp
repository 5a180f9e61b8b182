#include "engine/Settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#ifdef __EMSCRIPTEN__
#include "web/Web.h"
#endif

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

bool isBusy(int rc) {
  rc &= 0xff;
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Only these mean the file itself is bad; everything else (locks, missing
// rights, a full disk) is a state of the machine and moves nothing.
bool isDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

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

// Where a reader opens the file so that it writes nothing beside it: a WAL
// database opened read-only the plain way creates its -shm and -wal files,
// and cannot be opened at all where they are missing and cannot be made.
// With no log beside the file, the file is the whole store and is read as
// immutable; with a log, through it; a log that cannot be read in place (a
// folder without write access, no -shm) is read from a private copy.
class ReadView {
 public:
  explicit ReadView(const std::string& path) : path_(path) {
    const bool log = exists(path + "-wal");
    if (!log && !exists(path + "-journal")) {
      target_ = fileUri(path) + "?immutable=1";
      flags_ |= SQLITE_OPEN_URI;
      return;
    }
    if (log && (!exists(path + "-shm") || !readsInPlace())) copyAside();
  }
  ~ReadView() {
    std::error_code ec;
    if (!copyDir_.empty()) fs::remove_all(copyDir_, ec);
  }
  ReadView(const ReadView&) = delete;
  ReadView& operator=(const ReadView&) = delete;

  int open(Connection& c) const {
    int rc = sqlite3_open_v2(target_.c_str(), &c.db, flags_, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(c.db, SettingsStore::kBusyWaitMs);
    return rc;
  }

 private:
  bool readsInPlace() {
    Connection c;
    if (open(c) != SQLITE_OK) return false;
    const int rc = sqlite3_exec(c.db, "PRAGMA schema_version", nullptr, nullptr, nullptr) & 0xff;
    return rc != SQLITE_CANTOPEN && rc != SQLITE_READONLY;
  }

  void copyAside() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "dunvel-settings-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return;  // read in place, as well as it goes
    copyDir_ = pattern;
    const std::string copy = copyDir_ + "/settings.db";
    fs::copy_file(path_, copy, ec);
    if (!ec) fs::copy_file(path_ + "-wal", copy + "-wal", ec);
    if (ec) return;
    // The copy is ours: opened for writing, it can replay the log.
    target_ = copy;
    flags_ = SQLITE_OPEN_READWRITE;
  }

  std::string path_;
  std::string target_ = path_;
  int flags_ = SQLITE_OPEN_READONLY;
  std::string copyDir_;
};

enum class Verdict { Healthy, Damaged, Busy, Unreadable };

struct Finding {
  Verdict verdict = Verdict::Healthy;
  std::string why;
};

Finding failure(sqlite3* db, int rc, const char* what) {
  if (isBusy(rc)) {
    return {Verdict::Busy, "locked by another program for over " +
                               std::to_string(SettingsStore::kBusyWaitMs / 1000) + " s"};
  }
  std::string why = std::string(what) + ": " + sqliteError(db, rc);
  return {isDamage(rc) ? Verdict::Damaged : Verdict::Unreadable, why};
}

// Says whether an existing file can serve as our store (an empty database
// without tables can): read through `view`, or opened for writing when there
// is none. A full integrity check: the file is tiny, and a quick check misses
// a damaged key index that makes every later access fail.
Finding inspect(const std::string& path, const ReadView* view) {
  Connection c;
  int rc =
      view ? view->open(c) : sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) return failure(c.db, rc, "cannot open");
  sqlite3_busy_timeout(c.db, SettingsStore::kBusyWaitMs);

  {
    Statement check;
    rc = sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &check.stmt, nullptr);
    if (rc != SQLITE_OK) return failure(c.db, rc, "unreadable");
    rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return failure(c.db, rc, "unreadable");
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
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
    rc = sqlite3_prepare_v2(c.db,
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                            "LIKE 'sqlite\\_%' ESCAPE '\\'",
                            -1, &tables.stmt, nullptr);
    if (rc != SQLITE_OK) return failure(c.db, rc, "unreadable schema");
    while ((rc = sqlite3_step(tables.stmt)) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 0));
      if (name && std::string_view(name) == "settings") {
        ours = true;
      } else {
        others = true;
      }
    }
    if (rc != SQLITE_DONE) return failure(c.db, rc, "unreadable schema");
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
    rc = sqlite3_prepare_v2(c.db, "PRAGMA table_info(settings)", -1, &info.stmt, nullptr);
    if (rc != SQLITE_OK) return failure(c.db, rc, "unreadable schema");
    int primaryColumns = 0;
    while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
      const auto* col = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
      std::string_view name = col ? col : "";
      int pk = sqlite3_column_int(info.stmt, 5);
      if (pk > 0) ++primaryColumns;
      if (name == "key" && pk == 1) keyIsPrimary = true;
      if (name == "value") hasValue = true;
    }
    if (rc != SQLITE_DONE) return failure(c.db, rc, "unreadable schema");
    if (primaryColumns != 1) keyIsPrimary = false;
  }
  if (!keyIsPrimary || !hasValue) {
    return {Verdict::Damaged, "foreign database (settings table of another shape)"};
  }
  if (!view) {
    // Readers never wait for a writer of a logged file, so a program holding
    // the write lock is only seen by asking for it.
    rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(c.db, rc, "cannot write");
    sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return {};
}

using Rows = std::map<std::string, std::string, std::less<>>;

// The rows of a damaged file that can still be read, walking the table
// itself: a damaged key index must not hide intact values.
Rows salvage(const std::string& path) {
  Rows rows;
  Connection c;
  if (sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
  sqlite3_busy_timeout(c.db, SettingsStore::kBusyWaitMs);
  Statement s;
  if (sqlite3_prepare_v2(c.db, "SELECT key, value FROM settings NOT INDEXED", -1, &s.stmt,
                         nullptr) != SQLITE_OK) {
    return rows;
  }
  while (sqlite3_step(s.stmt) == SQLITE_ROW) {
    if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT) continue;
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
    if (!k || !v) continue;
    rows[std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0)))] =
        std::string(v, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 1)));
  }
  return rows;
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

// Whether a healthy database file holds the settings table; true when that
// cannot be told, so a real problem is still reported.
bool hasSettingsTable(const ReadView& view) {
  Connection c;
  bool found = true;
  if (view.open(c) == SQLITE_OK) {
    Statement st;
    if (sqlite3_prepare_v2(c.db,
                           "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                           -1, &st.stmt, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(st.stmt);
      found = rc == SQLITE_ROW || (rc != SQLITE_DONE);
    }
  }
  return found;
}

// Moves the store and the files SQLite keeps beside it (its log, the log's
// index, a rollback journal): a log left behind would be replayed into the
// fresh file.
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

}  // namespace

// Members are destroyed in reverse order: statements before the connection.
struct SettingsStore::Impl {
  Connection conn;
  Statement get;
  Statement set;
  Statement all;

  // Opens for writing, or through `view` for reading only.
  bool open(const std::string& path, const ReadView* view, std::string& error) {
    const bool readOnly = view != nullptr;
    int rc = readOnly ? view->open(conn)
                      : sqlite3_open_v2(path.c_str(), &conn.db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      error = sqliteError(conn.db, rc);
      return false;
    }
    sqlite3_busy_timeout(conn.db, SettingsStore::kBusyWaitMs);
    if (!readOnly) {
      // A commit goes to the log without a sync: a killed game keeps every
      // commit whole, a power cut may take back the last ones, whole too.
      // Only the checkpoints that fold the log into the file sync. Where no
      // log can be kept (a file system without shared memory), a rollback
      // journal with full syncs.
      const bool logged = exec("PRAGMA journal_mode=WAL") == "wal";
      const char* setup[] = {logged ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL",
                             kCreateTable};
      for (const char* sql : setup) {
        char* message = nullptr;
        rc = sqlite3_exec(conn.db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
          error = message ? message : sqlite3_errstr(rc);
          sqlite3_free(message);
          return false;
        }
      }
    }
    return prepare(get, "SELECT value FROM settings WHERE key = ?1", error) &&
           (readOnly || prepare(set,
                                "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                error)) &&
           prepare(all, "SELECT key, value FROM settings ORDER BY key", error);
  }

  // The first column of the first row `sql` gives, or empty.
  std::string exec(const char* sql) {
    Statement s;
    if (sqlite3_prepare_v2(conn.db, sql, -1, &s.stmt, nullptr) != SQLITE_OK) return {};
    if (sqlite3_step(s.stmt) != SQLITE_ROW) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    return text ? text : "";
  }

  bool prepare(Statement& s, const char* sql, std::string& error) {
    int rc = sqlite3_prepare_v3(conn.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr);
    if (rc != SQLITE_OK) error = sqliteError(conn.db, rc);
    return rc == SQLITE_OK;
  }

  // Returns the step's result code.
  int write(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = set.stmt;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    // Outside a batch the statement is its own transaction.
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
#ifdef __EMSCRIPTEN__
    // The browser keeps the file only once the page writes it back.
    web::persistData();
#endif
    return rc;
  }

  void writeAll(const Rows& rows) {
    if (rows.empty()) return;
    sqlite3_exec(conn.db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& [key, value] : rows) write(key, value);
    sqlite3_exec(conn.db, "COMMIT", nullptr, nullptr, nullptr);
  }

  Rows readAll() {
    Rows out;
    sqlite3_stmt* s = all.stmt;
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
};

SettingsStore::SettingsStore(std::string path, Access access)
    : path_(std::move(path)), access_(access) {
  std::error_code ec;
  if (path_ == kInMemory) {
    openTemporary({});
    return;
  }
  const bool exists = fs::is_regular_file(path_, ec);
  if (access_ == Access::ReadOnly) {
    // Nothing to read is an empty store; nothing is created to say so.
    if (!exists) return;
    const ReadView view(path_);
    Finding f = inspect(path_, &view);
    if (f.verdict != Verdict::Healthy) {
      problem_ = path_ + ": " + f.why;
      return;
    }
    // One snapshot, read at once: nothing is held open on the file.
    Impl reader;
    std::string error;
    if (!reader.open(path_, &view, error)) {
      // A game stopped between making the file and its first write leaves a
      // database with no table yet: nothing saved, not damage.
      if (!hasSettingsTable(view)) return;
      problem_ = path_ + ": " + error;
      return;
    }
    known_ = reader.readAll();
    return;
  }

  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (!exists) {
    openFile({});
    return;
  }
  Finding f = inspect(path_, nullptr);
  switch (f.verdict) {
    case Verdict::Healthy:
      openFile({});
      return;
    case Verdict::Busy:
      // Another program holds the file: it is healthy as far as we know, and
      // whatever it writes must not be run over.
      problem_ = path_ + " is " + f.why;
      logf("settings: %s; nothing was moved, and this run keeps its settings in memory",
           problem_.c_str());
      openTemporary({});
      return;
    case Verdict::Unreadable:
      problem_ = path_ + ": " + f.why;
      logf("settings: cannot use %s (%s); this run keeps its settings in memory", path_.c_str(),
           f.why.c_str());
      openTemporary(salvage(path_));
      return;
    case Verdict::Damaged:
      break;
  }

  Rows rows = salvage(path_);
  std::string aside = freeAsideName(path_);
  ec = moveAside(path_, aside);
  if (ec) {
    problem_ = path_ + ": " + f.why;
    logf(
        "settings: %s is unusable (%s) and could not be moved aside (%s); using a "
        "temporary store",
        path_.c_str(), f.why.c_str(), ec.message().c_str());
    openTemporary(rows);
    return;
  }
  setAside_ = aside;
  logf(
      "settings: %s is unusable (%s); moved it to %s and started a fresh store with the %zu "
      "values still readable",
      path_.c_str(), f.why.c_str(), aside.c_str(), rows.size());
  openFile(rows);
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::openFile(const Rows& rows) {
  impl_ = std::make_unique<Impl>();
  std::string error;
  if (impl_->open(path_, nullptr, error)) {
    impl_->writeAll(rows);
    known_ = impl_->readAll();
    return;
  }
  problem_ = path_ + ": " + error;
  logf("settings: cannot open %s (%s); using a temporary store", path_.c_str(), error.c_str());
  openTemporary(rows);
}

void SettingsStore::openTemporary(const Rows& rows) {
  temporary_ = true;
  impl_ = std::make_unique<Impl>();
  std::string error;
  if (!impl_->open(kInMemory, nullptr, error)) {
    logf("settings: no store at all (%s)", error.c_str());
    impl_.reset();
    known_ = rows;
    return;
  }
  impl_->writeAll(rows);
  known_ = rows;
}

bool SettingsStore::recover() const {
  if (temporary_ || access_ == Access::ReadOnly) return false;
  impl_.reset();  // closes the file before it is moved
  std::string aside = freeAsideName(path_);
  std::error_code ec = moveAside(path_, aside);
  std::string error;
  auto fresh = std::make_unique<Impl>();
  if (ec || !fresh->open(path_, nullptr, error)) {
    logf(
        "settings: %s turned out damaged and cannot be replaced (%s); this run keeps its "
        "settings in memory",
        path_.c_str(), ec ? ec.message().c_str() : error.c_str());
    temporary_ = true;
    fresh = std::make_unique<Impl>();
    if (!fresh->open(kInMemory, nullptr, error)) return false;
  } else {
    setAside_ = aside;
    logf(
        "settings: %s turned out damaged while in use; moved it to %s and wrote the %zu values "
        "of this run to a fresh store",
        path_.c_str(), aside.c_str(), known_.size());
  }
  fresh->writeAll(known_);
  impl_ = std::move(fresh);
  // The batch under way goes on in the fresh file.
  if (batchDepth_ > 0) beginTransaction();
  return true;
}

void SettingsStore::beginTransaction() const {
  // IMMEDIATE: the write lock is waited for here, not halfway through.
  const int rc = sqlite3_exec(impl_->conn.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    logf("settings: cannot start a batch (%s); its writes are committed one by one",
         sqlite3_errmsg(impl_->conn.db));
  }
}

void SettingsStore::beginBatch() {
  if (batchDepth_++ > 0 || !impl_ || access_ == Access::ReadOnly) return;
  beginTransaction();
}

void SettingsStore::endBatch() {
  if (--batchDepth_ > 0 || !impl_ || access_ == Access::ReadOnly) return;
  sqlite3* db = impl_->conn.db;
  const bool failed = std::exchange(batchFailed_, false);
  if (sqlite3_get_autocommit(db)) return;  // the batch could not start
  if (failed) {
    logLine("settings: a write of the batch failed; none of it is saved");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return;
  logf("settings: cannot commit a batch: %s", sqlite3_errmsg(db));
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  // The rebuilt file is given the batch's values with the rest.
  if (isDamage(rc)) recover();
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
  store_.beginBatch();
}

SettingsStore::Batch::~Batch() {
  store_.endBatch();
}

std::optional<std::string> SettingsStore::find(std::string_view key) const {
  if (!impl_) {
    auto it = known_.find(key);
    if (it == known_.end()) return std::nullopt;
    return it->second;
  }
  sqlite3_stmt* s = impl_->get.stmt;
  sqlite3_reset(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<std::string> out;
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    out.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    if (out) known_[std::string(key)] = *out;
    return out;
  }
  logf("settings: cannot read \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
       sqlite3_errstr(rc));
  // What this run knows stands in for a read that failed.
  if (isDamage(rc)) recover();
  auto it = known_.find(key);
  if (it == known_.end()) return std::nullopt;
  return it->second;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
  std::optional<std::string> value = find(key);
  return value ? std::move(*value) : std::string(defaultValue);
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const {
  std::string v = getString(key, defaultValue ? "true" : "false");
  if (v == "true") return true;
  if (v == "false") return false;
  return defaultValue;
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
  if (access_ == Access::ReadOnly) return;
  auto it = known_.find(key);
  if (it == known_.end()) {
    known_.emplace(std::string(key), std::string(value));
  } else {
    it->second.assign(value);
  }
  if (!impl_) return;
  int rc = impl_->write(key, value);
  if (rc == SQLITE_DONE) return;
  logf("settings: cannot write \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
       sqlite3_errmsg(impl_->conn.db));
  // The rebuilt file is given every known value, this one included.
  if (isDamage(rc)) {
    recover();
  } else if (batchDepth_ > 0) {
    batchFailed_ = true;  // the rest of the batch must not reach the file without it
  }
}

void SettingsStore::setBool(std::string_view key, bool value) {
  setString(key, value ? "true" : "false");
}

std::map<std::string, std::string> SettingsStore::all() const {
  std::map<std::string, std::string> out;
  if (!impl_) return {known_.begin(), known_.end()};
  for (auto& [key, value] : impl_->readAll()) out.emplace(key, std::move(value));
  return out;
}

std::string SettingsStore::keepCopy() {
  if (temporary_ || !impl_) return {};
  std::string base = path_ + ".kept-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string copy = base;
  std::error_code ec;
  for (int n = 2; fs::exists(copy, ec); ++n) copy = base + "-" + std::to_string(n);
  // A consistent snapshot, whatever the journal holds.
  Statement s;
  if (sqlite3_prepare_v2(impl_->conn.db, "VACUUM INTO ?1", -1, &s.stmt, nullptr) != SQLITE_OK) {
    return {};
  }
  sqlite3_bind_text(s.stmt, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(s.stmt) != SQLITE_DONE) {
    logf("settings: cannot keep a copy of %s: %s", path_.c_str(), sqlite3_errmsg(impl_->conn.db));
    return {};
  }
  return copy;
}

StoreLock::StoreLock(const std::string& storePath) {
  const std::string lockPath = storePath + ".lock";
  std::error_code ec;
  fs::path parent = fs::path(lockPath).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A folder where nothing can be written (read-only, full) still lets the
    // game play on with its settings in memory, and nobody's progress can be
    // run over there.
    error_ = "cannot create " + lockPath + ": " + std::strerror(errno);
    logf("settings: %s; playing without the one-game lock", error_.c_str());
    unguarded_ = true;
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char pid[32] = {};
    ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    std::string holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : "";
    holder.erase(std::remove(holder.begin(), holder.end(), '\n'), holder.end());
    error_ = "another game is already running on " + storePath +
             (holder.empty() ? std::string() : " (process " + holder + ")") +
             "; close it first, or give this one its own --data-dir";
    ::close(fd);
    return;
  }
  std::string pid = std::to_string(static_cast<long long>(::getpid())) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  fd_ = fd;
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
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
