#pragma once
// Key-value settings store on SQLite: booleans and texts under keys.
//
// A write is committed before it returns, or with the other writes of its
// batch when the batch ends: a game killed at any moment leaves every commit
// whole and nothing of an unfinished one. The file keeps a write-ahead log
// that is synced at checkpoints, not at every commit. Only a damaged
// file (not a database, malformed, foreign) is set aside
// ("settings.db.broken-<time>"): the rows that can still be read are copied
// into the fresh store first. A file locked by another program is waited for
// and never moved; if it stays locked the run keeps its settings in memory
// and says so. Damage found while running is handled the same way, and the
// fresh file is given every value this run has read or written.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
 public:
  enum class Access { ReadWrite, ReadOnly };

  // Opens or creates the store file (its folder is created when missing). A
  // read-only store reads the file once, as it opens, and creates, repairs
  // and moves nothing, beside the file either; when the file cannot be read,
  // problem() says why and the store is empty.
  explicit SettingsStore(std::string path, Access access = Access::ReadWrite);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool getBool(std::string_view key, bool defaultValue) const;
  std::string getString(std::string_view key, std::string_view defaultValue) const;
  // The stored text, or nothing when the key is absent.
  std::optional<std::string> find(std::string_view key) const;
  void setBool(std::string_view key, bool value);
  void setString(std::string_view key, std::string_view value);
  // Writes are already committed; kept for callers that flush explicitly.
  void flush() {}

  // Groups the writes made while it lives into one transaction: they reach
  // the file together when the outermost batch ends, or none of them does.
  // Batches nest; an inner one joins the outer.
  class Batch {
   public:
    explicit Batch(SettingsStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

  // All stored keys with their values as text, sorted by key.
  std::map<std::string, std::string> all() const;
  const std::string& path() const { return path_; }
  // Where a broken file was moved, or empty.
  const std::string& setAsidePath() const { return setAside_; }
  // Why the file is not in use (locked, damaged, unreadable), or empty.
  const std::string& problem() const { return problem_; }
  // Settings live in memory only for this run.
  bool temporary() const { return temporary_; }
  // A consistent copy of the file next to it ("<path>.kept-<time>"), made
  // before a repair; its path, or empty when there is no file to copy.
  std::string keepCopy();

  // How long a locked file is waited for, at start and on every access.
  static constexpr int kBusyWaitMs = 5000;

  // The process-wide store used by the game; set by the application shell.
  static SettingsStore& shared();
  static void setShared(std::unique_ptr<SettingsStore> store);

  struct Impl;

 private:
  void openFile(const std::map<std::string, std::string, std::less<>>& rows);
  void openTemporary(const std::map<std::string, std::string, std::less<>>& rows);
  // Damage found after the start: set the file aside and rebuild it. Reads
  // may repair too, hence the mutable state.
  bool recover() const;
  void beginBatch();
  void endBatch();
  void beginTransaction() const;

  std::string path_;
  Access access_;
  mutable std::string setAside_;
  std::string problem_;
  mutable bool temporary_ = false;
  mutable std::unique_ptr<Impl> impl_;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  // Every value read or written this run: what a rebuilt file is given.
  mutable std::map<std::string, std::string, std::less<>> known_;
};

// One game per data folder: an advisory lock (flock) on "<store>.lock", held
// for the whole run. A lock file rather than holding SQLite's own exclusive
// lock, because that would also shut out readers such as --print-settings,
// and the kernel drops an flock when its process dies, even by SIGKILL, so a
// crash never leaves a stale lock behind.
class StoreLock {
 public:
  explicit StoreLock(const std::string& storePath);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // This game may use the store: it holds the lock, or no lock file can be
  // made there at all (a folder that takes no writes).
  bool held() const { return fd_ >= 0 || unguarded_; }
  // Why the lock was not taken (another game, with its process id if known).
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  bool unguarded_ = false;
  std::string error_;
};

}  // namespace engine
