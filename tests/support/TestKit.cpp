#include "TestKit.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace testkit {

std::string assetDir() {
  const char* dir = std::getenv("DUNVEL_ASSETS");
  return dir ? dir : "assets";
}

std::string freshDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("dunvel-" + hint + "-" + std::to_string(::getpid()) + "-" +
              std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

HeadlessApp::HeadlessApp(int width, int height) {
  engine::AppConfig config;
  config.width = width;
  config.height = height;
  config.headless = true;
  config.assetDir = assetDir();
  app_ = std::make_unique<engine::Application>(config);
}

HeadlessApp::~HeadlessApp() = default;

void HeadlessApp::frames(int n) {
  for (int i = 0; i < n; ++i) app_->frame();
}

void HeadlessApp::seconds(double s) { frames(static_cast<int>(std::ceil(s * 60.0 - 1e-9))); }

}  // namespace testkit
