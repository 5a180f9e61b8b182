#pragma once
// A running copy of the game binary ($DUNVEL_BINARY) on a folder's data,
// for tests that play, lock and kill it from outside.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testkit {

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A running copy of the game, output to files in its folder.
class Game {
 public:
  Game(const std::string& dir, std::vector<std::string> args, const std::string& name = "game")
      : out_(dir + "/" + name + ".out"), err_(dir + "/" + name + ".err") {
    const char* bin = std::getenv("DUNVEL_BINARY");
    std::vector<std::string> argv{bin ? bin : "dunvel", "--data-dir", dir + "/data", "--notice-url",
                                  "http://127.0.0.1:9/pushinfo.asp"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, cargs[0], &files, nullptr, cargs.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Game() {
    if (pid_ > 0) kill();
  }
  // True when the game was still running and is now killed.
  bool kill() {
    bool running = ::waitpid(pid_, &status_, WNOHANG) == 0;
    if (running) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
    }
    pid_ = -1;
    return running;
  }
  int wait() {
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  bool running() { return pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == 0; }
  std::string out() const { return readWhole(out_); }
  std::string err() const { return readWhole(err_); }
  // Asks it to quit as a window manager would, then waits.
  int terminate() {
    ::kill(pid_, SIGTERM);
    return wait();
  }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
  int status_ = 0;
};

}  // namespace testkit
