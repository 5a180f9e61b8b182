// The desktop icon in the hicolor sizes.
#include "GroupMain.h"
#include "Groups.h"

int main(int argc, char** argv) {
  return artgen::runGroup(argc, argv, "NAME OUTDIR", 2, -1,
                          [](char** args) { artgen::makeIcon(args[1], args[0]); });
}
