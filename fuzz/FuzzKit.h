#pragma once
// Shared by the fuzz targets: a headless engine on the generated assets and a
// private temporary folder, so no target writes into the user's home.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "shell/Identity.h"

namespace fuzzkit {

inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process under the system's temporary folder, made once.
inline const std::string& tempDir() {
  static const std::string dir = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/dunvel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) abort();
    // The game's default data folder must never be the one written.
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    return pattern;
  }();
  static const bool cleaned = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return true;
  }();
  (void)cleaned;
  return dir;
}

// The engine on the headless backend with SDL's dummy drivers, made once and
// never destroyed: at exit the engine's caches may already be gone.
inline engine::Application& headless() {
  static engine::Application* app = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    tempDir();
    engine::AppConfig config = gameIdentity();
    config.headless = true;
    config.drawEveryFrame = false;
    config.assetDir = DUNVEL_FUZZ_ASSETS;
    return new engine::Application(config);
  }();
  return *app;
}

}  // namespace fuzzkit
