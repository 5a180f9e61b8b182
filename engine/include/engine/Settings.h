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
#include <utility>
#include <vector>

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
  // Tries the writes that wait for a lock again, unless a try was just made.
  void flush() { retryPending(); }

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

  // What the store can promise the player about saves, for a line on screen.
  enum class Health {
    Saved,     // every write is in the file
    Waiting,   // writes wait for another program's lock, kept beside the file
    NotSaved,  // this run keeps its settings in memory only; problem() says why
  };
  Health health() const;
  // Values written by the game that are not in the file yet.
  std::size_t waitingWrites() const { return pending_.size(); }
  // Where waiting writes are kept between runs ("<path>.pending").
  std::string pendingPath() const { return path_ + ".pending"; }

  // Writes what waits for a lock, at most once per kRetryGapMs; cheap when
  // nothing waits. The application calls it between frames.
  void retryPending();
  static void retryShared();
  // A consistent copy of the file next to it ("<path>.kept-<time>"), made
  // before a repair; its path, or empty when there is no file to copy.
  std::string keepCopy();

  // How long a file that cannot even be read is waited for at start.
  static constexpr int kBusyWaitMs = 5000;
  // How long a write waits for a lock held by another program: a save is
  // made during a frame, which must not stall.
  static constexpr int kFrameWaitMs = 2;
  static constexpr int kRetryGapMs = 250;
  // How long a closing store waits for a lock before it leaves the waiting
  // writes beside the file.
  static constexpr int kExitWaitMs = 2000;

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
  // Commits pending_ as one transaction, waiting up to `waitMs` for the
  // lock; false when the writes still wait.
  bool writePending(int waitMs);
  void keepPendingBeside();
  void foldPendingFile();
  // The file's log as another connection sees it: damage written by another
  // program must not be folded into the file at close.
  bool logDamaged() const;

  std::string path_;
  Access access_;
  mutable std::string setAside_;
  std::string problem_;
  mutable bool temporary_ = false;
  mutable std::unique_ptr<Impl> impl_;
  int batchDepth_ = 0;
  // Written by the game, not yet in the file: the batch under way, or writes
  // that met a lock (or a full disk) and are retried.
  // In the order of first writes, which the file keeps.
  using Writes = std::vector<std::pair<std::string, std::string>>;
  mutable Writes pending_;
  bool pendingBeside_ = false;  // pending_ as it stands is in pendingPath()
  bool pendingKeptStale_ = false;
  double nextTry_ = 0;  // monotonic seconds
  std::string waitReason_;
  // Every value read or written this run: what a rebuilt file is given.
  mutable std::map<std::string, std::string, std::less<>> known_;
};

}  // namespace engine
