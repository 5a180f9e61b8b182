// The sound effects and the music, from the tunes' renderings.
#include "GroupMain.h"
#include "Groups.h"

int main(int argc, char** argv) {
  return artgen::runGroup(argc, argv, "OUTDIR RENDERED", 2, 0,
                          [](char** args) { artgen::makeSounds(args[0], args[1]); });
}
