// One level's sheet from its level file.
#include "GroupMain.h"
#include "Groups.h"

int main(int argc, char** argv) {
  return artgen::runGroup(argc, argv, "LEVELFILE OUTLINES OUTDIR", 3, 2,
                          [](char** args) { artgen::makeLevelSheet(args[0], args[1], args[2]); });
}
