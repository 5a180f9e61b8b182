// Generates the game's pictures, sheets and sounds, one group per call, so
// the build reruns only the group whose sources changed.
//   dunvel_artgen backgrounds|ui|characters|fonts OUTDIR
//   dunvel_artgen sounds OUTDIR RENDERED (the tunes' WAVs)
//   dunvel_artgen level LEVELFILE OUTLINES OUTDIR
//   dunvel_artgen icon NAME OUTDIR

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Groups.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s GROUP [LEVELFILE OUTLINES | NAME] OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string group = argv[1];
  try {
    if (group == "level") {
      if (argc != 5) throw std::runtime_error("level needs LEVELFILE OUTLINES OUTDIR");
      std::filesystem::create_directories(argv[4]);
      artgen::makeLevelSheet(argv[2], argv[3], argv[4]);
      return 0;
    }
    if (group == "icon") {
      if (argc != 4) throw std::runtime_error("icon needs NAME OUTDIR");
      artgen::makeIcon(argv[3], argv[2]);
      return 0;
    }
    const std::string out = argv[2];
    std::filesystem::create_directories(out);
    if (group == "backgrounds") {
      artgen::makeBackgrounds(out);
    } else if (group == "ui") {
      artgen::makeUi(out);
    } else if (group == "characters") {
      artgen::makeCharacters(out);
    } else if (group == "sounds") {
      if (argc != 4) throw std::runtime_error("sounds needs OUTDIR RENDERED");
      artgen::makeSounds(out, argv[3]);
    } else if (group == "fonts") {
      artgen::makeFontsConf(out);
    } else {
      throw std::runtime_error("unknown group " + group);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dunvel_artgen %s: %s\n", group.c_str(), e.what());
    return 1;
  }
  return 0;
}
