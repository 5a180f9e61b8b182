#pragma once
// The lock that keeps a second game off the same data folder.

#include <string>

namespace engine {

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
