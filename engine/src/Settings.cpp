#include "engine/Settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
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

  std::string path_;
  std::string target_ = path_;
  int flags_ = SQLITE_OPEN_READONLY;
  std::string copyDir_;
};

// Locked: readable, but another program holds the write lock.
enum class Verdict { Healthy, Locked, Damaged, Busy, Unreadable };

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
    // the write lock is only seen by asking for it, briefly: the file is read
    // as it stands either way.
    sqlite3_busy_timeout(c.db, SettingsStore::kFrameWaitMs);
    rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (isBusy(rc)) return {Verdict::Locked, "locked by another program"};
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

double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes waiting beside the store: a header line, then per row "<key
// length> <value length>\n<key><value>\n", so any byte may be in either.
constexpr std::string_view kPendingHeader = "dunvel waiting settings 1\n";

using Writes = std::vector<std::pair<std::string, std::string>>;

void put(Writes& writes, std::string_view key, std::string_view value) {
  for (auto& [k, v] : writes) {
    if (k == key) {
      v.assign(value);
      return;
    }
  }
  writes.emplace_back(key, value);
}

const std::string* lookup(const Writes& writes, std::string_view key) {
  for (const auto& [k, v] : writes) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::string encodeRows(const Writes& rows) {
  std::string out(kPendingHeader);
  for (const auto& [key, value] : rows) {
    out += std::to_string(key.size()) + ' ' + std::to_string(value.size()) + '\n';
    out += key;
    out += value;
    out += '\n';
  }
  return out;
}

std::optional<Writes> decodeRows(std::string_view in) {
  if (!in.starts_with(kPendingHeader)) return std::nullopt;
  in.remove_prefix(kPendingHeader.size());
  Writes rows;
  auto number = [&in](char end, std::size_t& n) {
    auto [next, ec] = std::from_chars(in.data(), in.data() + in.size(), n);
    if (ec != std::errc() || next == in.data() + in.size() || *next != end) return false;
    in.remove_prefix(static_cast<std::size_t>(next - in.data()) + 1);
    return true;
  };
  while (!in.empty()) {
    std::size_t k = 0, v = 0;
    if (!number(' ', k) || !number('\n', v)) return std::nullopt;
    if (k > in.size() || v >= in.size() - k || in[k + v] != '\n') return std::nullopt;
    put(rows, in.substr(0, k), in.substr(k, v));
    in.remove_prefix(k + v + 1);
  }
  return rows;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0) return std::nullopt;
  return bytes;
}

// Whole or not at all, even when the game is killed halfway: written beside
// and renamed over.
std::error_code replaceFile(const std::string& path, const std::string& bytes) {
  const std::string part = path + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return {errno, std::generic_category()};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::error_code ec(n < 0 ? errno : ENOSPC, std::generic_category());
      ::close(fd);
      ::unlink(part.c_str());
      return ec;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 || ::rename(part.c_str(), path.c_str()) != 0) {
    std::error_code ec(errno, std::generic_category());
    ::unlink(part.c_str());
    return ec;
  }
  return {};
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
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
  }

  // One transaction for `rows`; the result code of its failing step, or
  // SQLITE_OK.
  template <typename Range>
  int writeAll(const Range& rows, std::string* error = nullptr) {
    if (rows.empty()) return SQLITE_OK;
    // IMMEDIATE: the write lock is asked for here, not halfway through.
    int rc = sqlite3_exec(conn.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      for (const auto& [key, value] : rows) {
        rc = write(key, value);
        if (rc != SQLITE_DONE) break;
      }
      if (rc == SQLITE_DONE) rc = sqlite3_exec(conn.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && error) *error = sqlite3_errmsg(conn.db);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(conn.db)) {
      sqlite3_exec(conn.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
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
    // Nothing to read is an empty store; nothing is created to say so. A file
    // of no bytes is one a game was stopped in the middle of making, and
    // opening it would have SQLite delete the log beside it.
    if (!exists || fs::file_size(path_, ec) == 0) return;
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
    // Writes an earlier run left waiting are part of what it saved.
    if (auto bytes = readWholeFile(pendingPath())) {
      if (auto rows = decodeRows(*bytes)) {
        for (auto& [key, value] : *rows) known_[key] = std::move(value);
      }
    }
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
    case Verdict::Locked:
      logf("settings: %s is %s; it is read as it stands and written once the lock goes",
           path_.c_str(), f.why.c_str());
      waitReason_ = f.why;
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

SettingsStore::~SettingsStore() {
  if (!impl_ || temporary_ || access_ == Access::ReadOnly) return;
  if (!pending_.empty()) {
    // Bounded: a lock held for minutes must not keep a quitting game alive.
    const double until = monotonicSeconds() + kExitWaitMs / 1000.0;
    while (!writePending(100) && monotonicSeconds() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!pending_.empty()) {
      logf("settings: %zu values still wait for %s; they are kept in %s for the next start",
           pending_.size(), path_.c_str(), pendingPath().c_str());
    }
  }
  // Closing folds the log into the file: what another program wrote into
  // the log must not reach it unchecked.
  if (logDamaged()) {
    logLine("settings: the log beside the file is damaged; the file is rebuilt from this run");
    recover();
  }
}

void SettingsStore::openFile(const Rows& rows) {
  impl_ = std::make_unique<Impl>();
  std::string error;
  if (impl_->open(path_, nullptr, error)) {
    sqlite3_busy_timeout(impl_->conn.db, kFrameWaitMs);
    known_ = impl_->readAll();
    for (const auto& [key, value] : rows) {
      known_[key] = value;
      put(pending_, key, value);
    }
    foldPendingFile();
    writePending(kFrameWaitMs);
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

void SettingsStore::foldPendingFile() {
#ifdef __EMSCRIPTEN__
  // The page's journal: saves of a tab closed before its write-back ended.
  const std::string journal = web::takeJournal();
  if (!journal.empty()) {
    if (std::optional<Writes> rows = decodeRows(journal)) {
      for (const auto& [key, value] : *rows) {
        known_[key] = value;
        put(pending_, key, value);
      }
    } else {
      logLine("settings: the page's journal of saves is not readable; left out");
    }
  }
#endif
  const std::optional<std::string> bytes = readWholeFile(pendingPath());
  if (!bytes) return;
  std::optional<Writes> rows = decodeRows(*bytes);
  if (!rows) {
    const std::string aside = freeAsideName(pendingPath());
    std::error_code ec;
    fs::rename(pendingPath(), aside, ec);
    logf("settings: %s is not a list of waiting writes; %s", pendingPath().c_str(),
         ec ? ec.message().c_str() : ("moved it to " + aside).c_str());
    return;
  }
  logf("settings: writing the %zu values an earlier run left waiting in %s", rows->size(),
       pendingPath().c_str());
  for (const auto& [key, value] : *rows) {
    known_[key] = value;
    put(pending_, key, value);
  }
  pendingBeside_ = false;
  pendingKeptStale_ = true;  // removed once they are in the file
}

void SettingsStore::keepPendingBeside() {
  if (pendingBeside_ || temporary_ || pending_.empty()) return;
  const std::error_code ec = replaceFile(pendingPath(), encodeRows(pending_));
  if (ec) {
    logf("settings: cannot keep the waiting writes in %s: %s", pendingPath().c_str(),
         ec.message().c_str());
    return;
  }
  pendingBeside_ = true;
}

bool SettingsStore::writePending(int waitMs) {
  if (pending_.empty()) return true;
  if (!impl_) {
    pending_.clear();  // no store at all: known_ holds them for the run
    return true;
  }
  sqlite3* db = impl_->conn.db;
  sqlite3_busy_timeout(db, waitMs);
  std::string error;
  const int rc = impl_->writeAll(pending_, &error);
  sqlite3_busy_timeout(db, kFrameWaitMs);
  if (rc == SQLITE_OK) {
#ifdef __EMSCRIPTEN__
    if (!temporary_) {
      // Every value committed this run, a handful of keys: the journal is
      // whole in itself whichever write-back it outlives.
      static Writes committed;
      for (const auto& [key, value] : pending_) put(committed, key, value);
      web::journal(encodeRows(committed));
    }
    // The browser keeps the file only once the page writes it back; that
    // write-back begins after the journal, so it may clear it when it ends.
    web::persistData();
#endif
    pending_.clear();
    if (std::exchange(pendingBeside_, false) || std::exchange(pendingKeptStale_, false)) {
      ::unlink(pendingPath().c_str());
    }
    if (!std::exchange(waitReason_, {}).empty() && !temporary_) {
      logf("settings: the writes that waited are in %s now", path_.c_str());
    }
    return true;
  }
  if (isDamage(rc)) {
    // The rebuilt file is given every known value, the waiting ones included.
    recover();
    return pending_.empty();
  }
  const std::string why = isBusy(rc) ? "locked by another program" : error;
  if (why != waitReason_) {
    logf("settings: cannot write to %s yet (%s); %zu values are kept and retried", path_.c_str(),
         why.c_str(), pending_.size());
  }
  waitReason_ = why;
  nextTry_ = monotonicSeconds() + kRetryGapMs / 1000.0;
  keepPendingBeside();
  return false;
}

void SettingsStore::retryPending() {
  if (pending_.empty() || batchDepth_ > 0 || access_ == Access::ReadOnly) return;
  if (monotonicSeconds() < nextTry_) return;
  writePending(kFrameWaitMs);
}

SettingsStore::Health SettingsStore::health() const {
  if (temporary_ || (access_ == Access::ReadOnly && !problem_.empty())) return Health::NotSaved;
  return pending_.empty() ? Health::Saved : Health::Waiting;
}

bool SettingsStore::logDamaged() const {
  Connection c;
  if (sqlite3_open_v2(path_.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_busy_timeout(c.db, kFrameWaitMs);
  Statement check;
  int rc = sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &check.stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check.stmt);
  if (rc != SQLITE_ROW) return isDamage(rc);
  const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
  return !first || std::string_view(first) != "ok";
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
  sqlite3_busy_timeout(fresh->conn.db, kFrameWaitMs);
  const bool rebuilt = fresh->writeAll(known_) == SQLITE_OK;
#ifdef __EMSCRIPTEN__
  if (rebuilt && !temporary_) web::persistData();
#endif
  if (rebuilt && batchDepth_ == 0) {
    // The batch under way keeps its writes for its end.
    pending_.clear();
    if (!temporary_) ::unlink((path_ + ".pending").c_str());
  }
  impl_ = std::move(fresh);
  return true;
}

void SettingsStore::beginBatch() {
  ++batchDepth_;
}

void SettingsStore::endBatch() {
  if (--batchDepth_ > 0 || access_ == Access::ReadOnly) return;
  if (!pending_.empty() && monotonicSeconds() < nextTry_) {
    keepPendingBeside();  // a lock was met just now: tried again later
    return;
  }
  writePending(kFrameWaitMs);
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
  store_.beginBatch();
}

SettingsStore::Batch::~Batch() {
  store_.endBatch();
}

std::optional<std::string> SettingsStore::find(std::string_view key) const {
  if (const std::string* waiting = lookup(pending_, key)) return *waiting;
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
  put(pending_, key, value);
  pendingBeside_ = false;
  if (batchDepth_ > 0) return;  // its end writes the batch as one
  if (monotonicSeconds() < nextTry_) {
    keepPendingBeside();
    return;
  }
  writePending(kFrameWaitMs);
}

void SettingsStore::setBool(std::string_view key, bool value) {
  setString(key, value ? "true" : "false");
}

std::map<std::string, std::string> SettingsStore::all() const {
  std::map<std::string, std::string> out;
  if (!impl_) return {known_.begin(), known_.end()};
  for (auto& [key, value] : impl_->readAll()) out.emplace(key, std::move(value));
  for (const auto& [key, value] : pending_) out[key] = value;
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

void SettingsStore::retryShared() {
  if (auto& store = sharedSlot()) store->retryPending();
}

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
