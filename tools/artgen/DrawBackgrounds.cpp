// The title, menu and level backdrops.
#include "GroupMain.h"
#include "Groups.h"

int main(int argc, char** argv) {
  return artgen::runGroup(argc, argv, "OUTDIR", 1, 0,
                          [](char** args) { artgen::makeBackgrounds(args[0]); });
}
