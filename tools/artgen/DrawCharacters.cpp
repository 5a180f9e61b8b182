// The baby, the cows, the bottles and the other sprites.
#include "GroupMain.h"
#include "Groups.h"

int main(int argc, char** argv) {
  return artgen::runGroup(argc, argv, "OUTDIR", 1, 0,
                          [](char** args) { artgen::makeCharacters(args[0]); });
}
