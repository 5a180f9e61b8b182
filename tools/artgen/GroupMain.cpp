/*
 * Wraps a drawing callback as a program's whole run, turning standard exceptions into an exit
 * status.
 */
#include "GroupMain.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace artgen {

int runGroup(int argc, char** argv, const char* usage, int wanted, int outIndex,
             const std::function<void(char** args)>& draw) {
  if (argc != wanted + 1) {
    std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    return 2;
  }
  try {
    // Skips the program's name: outIndex 2 means argv[3]. A folder that already exists is no
    // error.
    if (outIndex >= 0) std::filesystem::create_directories(argv[1 + outIndex]);
    draw(argv + 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}

}  // namespace artgen
