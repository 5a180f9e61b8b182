// The font map the labels use.
#include "GroupMain.h"
#include "Groups.h"

int main(int argc, char** argv) {
  return artgen::runGroup(argc, argv, "OUTDIR", 1, 0,
                          [](char** args) { artgen::makeFontsConf(args[0]); });
}
