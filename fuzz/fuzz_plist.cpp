// Sprite-sheet plists: any file is read into frames or refused with a line.

#include <filesystem>
#include <fstream>

#include "FuzzKit.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzkit::headless();
  namespace fs = std::filesystem;
  const std::string dir = fuzzkit::tempDir() + "/sheets";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Overwriting lets a later run reuse a directory that already holds the picture.
  fs::copy_file(std::string(DUNVEL_FUZZ_ASSETS) + "/bao.png", dir + "/sheet.png",
                fs::copy_options::overwrite_existing, ec);
  engine::Assets::getInstance().setDirectory(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzkit::tempDir() + "/sheets/fuzz.plist";
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
  // parser opens the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto& frames = engine::SpriteFrameCache::getInstance();
  // The parity of the length picks the second argument, so a given input repeats the same form of
  // the call.
  frames.addSpriteFramesWithFile("fuzz.plist", size % 2 ? "sheet.png" : "");
  frames.removeSpriteFrames();
  return 0;
}
