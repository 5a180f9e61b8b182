// The settings file's bytes: whatever lies on disk, the store opens, reads,
// and a write that returned is there for the next store on the same path.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzKit.h"
#include "engine/Log.h"
#include "engine/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzkit::tempDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const std::string dir = fuzzkit::tempDir() + "/settings";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  const std::string path = dir + "/settings.db";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::SettingsStore readOnly(path, engine::SettingsStore::Access::ReadOnly);
    readOnly.all();
    readOnly.getString("crossNum", "");
  }
  bool temporary = false;
  {
    engine::SettingsStore store(path);
    temporary = store.temporary();
    for (const auto& [key, value] : store.all()) {
      if (store.getString(key, "\x01") != value) std::abort();
    }
    store.getBool("cross", false);
    store.setString("crossNum", "13,13,13,13");
  }
  if (!temporary) {
    engine::SettingsStore again(path);
    if (again.getString("crossNum", "") != "13,13,13,13") std::abort();
  }
  return 0;
}
