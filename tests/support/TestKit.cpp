#include "TestKit.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

// Sanitizer settings for the test binaries themselves (read before main);
// the environment set below carries them to any game binary a test starts.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=0";
}
extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libasound\n"
         "leak:libpulse\nleak:libglib\nleak:libgobject\nleak:libpango\nleak:libharfbuzz\n"
         "leak:libfreetype\nleak:libcurl\nleak:libgnutls\nleak:libp11-kit\n";
}

namespace {

// Headless drivers and the paths of this build, unless the caller set them.
const struct TestEnvironment {
  TestEnvironment() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("DUNVEL_ASSETS", DUNVEL_TEST_ASSETS, 0);
    ::setenv("DUNVEL_BINARY", DUNVEL_TEST_BINARY, 0);
    ::setenv("DUNVEL_SOURCE_DIR", DUNVEL_TEST_SOURCE_DIR, 0);
    ::setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0", 0);
    ::setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1", 0);
    ::setenv("LSAN_OPTIONS", "suppressions=" DUNVEL_TEST_LSAN_SUPPRESSIONS ":print_suppressions=0",
             0);
  }
} testEnvironment;

}  // namespace

namespace testkit {

std::string assetDir() {
  const char* dir = std::getenv("DUNVEL_ASSETS");
  return dir ? dir : "assets";
}

namespace {

// Scratch folders go to memory where the machine has it: the saves in them
// are real SQLite files whose syncs, on a disk, were most of the suite's time.
// DUNVEL_TEST_TMPDIR picks another place.
std::filesystem::path scratchRoot() {
  if (const char* dir = std::getenv("DUNVEL_TEST_TMPDIR"); dir && *dir) return dir;
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// Removed when the test binary ends; not by a forked child on its way out,
// while the parent still works in them.
struct ScratchDirs {
  const pid_t owner = ::getpid();
  std::mutex lock;
  std::vector<std::filesystem::path> dirs;
  ~ScratchDirs() {
    if (::getpid() != owner) return;
    std::error_code ec;
    for (const auto& dir : dirs) std::filesystem::remove_all(dir, ec);
  }
};

ScratchDirs& scratchDirs() {
  static ScratchDirs dirs;
  return dirs;
}

}  // namespace

std::string freshDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  auto dir = scratchRoot() / ("dunvel-" + hint + "-" + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ScratchDirs& made = scratchDirs();
  const std::lock_guard<std::mutex> hold(made.lock);
  made.dirs.push_back(dir);
  return dir.string();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CommandOutcome runIn(const std::string& dir, const std::string& command) {
  const std::string cmd =
      "cd '" + dir + "' && " + command + " >'" + dir + "/out.txt' 2>'" + dir + "/err.txt'";
  const int status = std::system(cmd.c_str());
  CommandOutcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(dir + "/out.txt");
  r.err = readFile(dir + "/err.txt");
  return r;
}

HeadlessApp::HeadlessApp(int width, int height, bool drawEveryFrame, int widest) {
  engine::AppConfig config;
  config.width = width;
  config.height = height;
  if (widest > 0) {
    config.designWidth = 800;
    config.designHeight = 480;
    config.widestWidth = widest;
  }
  config.headless = true;
  // Named as the game names itself, so its texts and pictures come out alike.
  config.name = "dunvel";
  config.fallbackLanguage = "zh-cn";
  config.drawEveryFrame = drawEveryFrame;
  config.assetDir = assetDir();
  app_ = std::make_unique<engine::Application>(config);
}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::frames(int n) {
  for (int i = 0; i < n; ++i) app_->frame();
}

void HeadlessApp::seconds(double s) {
  frames(static_cast<int>(std::ceil(s * 60.0 - 1e-9)));
}

}  // namespace testkit
