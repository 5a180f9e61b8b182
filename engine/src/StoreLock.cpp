#include "engine/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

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

}  // namespace engine
