#include "engine/Settings.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "SettingsRecovery.h"
#include "SettingsWaiting.h"
#include "SqliteHandles.h"
#include "engine/Log.h"
#ifdef __EMSCRIPTEN__
#include "web/Web.h"
#endif

namespace fs = std::filesystem;

namespace engine {

using namespace settings;
using sqlite::Connection;
using sqlite::Statement;

namespace {

constexpr const char* kInMemory = ":memory:";

// Our one table. A rowid table, so the order of first writes stays visible.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Members are destroyed in reverse order: statements before the connection.
struct SettingsStore::Impl {
  Connection conn;
  Statement selectOne;
  Statement upsert;
  Statement selectAll;

  // Opens for writing, or through `view` for reading only.
  bool open(const std::string& path, const ReadView* view, std::string& error) {
    const bool readOnly = view != nullptr;
    int rc = readOnly
                 ? view->open(conn)
                 : sqlite::open(path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, conn);
    if (rc != SQLITE_OK) {
      error = sqlite::errorText(conn.get(), rc);
      return false;
    }
    sqlite3_busy_timeout(conn.get(), SettingsStore::kBusyWaitMs);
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
        rc = sqlite3_exec(conn.get(), sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
          error = message ? message : sqlite3_errstr(rc);
          sqlite3_free(message);
          return false;
        }
      }
    }
    return prepare(selectOne, "SELECT value FROM settings WHERE key = ?1", error) &&
           (readOnly || prepare(upsert,
                                "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                error)) &&
           prepare(selectAll, "SELECT key, value FROM settings ORDER BY key", error);
  }

  // The first column of the first row `sql` gives, or empty.
  std::string exec(const char* sql) {
    Statement s;
    if (sqlite::prepare(conn.get(), sql, s) != SQLITE_OK) return {};
    if (sqlite3_step(s.get()) != SQLITE_ROW) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    return text ? text : "";
  }

  bool prepare(Statement& s, const char* sql, std::string& error) {
    int rc = sqlite::prepare(conn.get(), sql, s, SQLITE_PREPARE_PERSISTENT);
    if (rc != SQLITE_OK) error = sqlite::errorText(conn.get(), rc);
    return rc == SQLITE_OK;
  }

  // Returns the step's result code.
  int write(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = upsert.get();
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
    int rc = sqlite3_exec(conn.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      for (const auto& [key, value] : rows) {
        rc = write(key, value);
        if (rc != SQLITE_DONE) break;
      }
      if (rc == SQLITE_DONE) rc = sqlite3_exec(conn.get(), "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && error) *error = sqlite3_errmsg(conn.get());
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(conn.get())) {
      sqlite3_exec(conn.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
  }

  Rows readAll() {
    Rows out;
    sqlite3_stmt* s = selectAll.get();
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
    sqlite3_busy_timeout(impl_->conn.get(), kFrameWaitMs);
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
  sqlite3* db = impl_->conn.get();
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
  if (sqlite::isDamage(rc)) {
    // The rebuilt file is given every known value, the waiting ones included.
    recover();
    return pending_.empty();
  }
  const std::string why = sqlite::isBusy(rc) ? "locked by another program" : error;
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
  if (sqlite::open(path_.c_str(), SQLITE_OPEN_READWRITE, c) != SQLITE_OK) {
    return false;
  }
  sqlite3_busy_timeout(c.get(), kFrameWaitMs);
  Statement check;
  int rc = sqlite::prepare(c.get(), "PRAGMA integrity_check", check);
  if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return sqlite::isDamage(rc);
  const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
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
  sqlite3_busy_timeout(fresh->conn.get(), kFrameWaitMs);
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
  sqlite3_stmt* s = impl_->selectOne.get();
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
  if (sqlite::isDamage(rc)) recover();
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
  if (sqlite::prepare(impl_->conn.get(), "VACUUM INTO ?1", s) != SQLITE_OK) {
    return {};
  }
  sqlite3_bind_text(s.get(), 1, copy.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    logf("settings: cannot keep a copy of %s: %s", path_.c_str(),
         sqlite3_errmsg(impl_->conn.get()));
    return {};
  }
  return copy;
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
