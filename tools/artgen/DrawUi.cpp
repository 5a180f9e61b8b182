// Buttons, panels, digits and the other screen parts.
#include "GroupMain.h"
#include "Groups.h"

int main(int argc, char** argv) {
  return artgen::runGroup(argc, argv, "OUTDIR", 1, 0, [](char** args) { artgen::makeUi(args[0]); });
}
