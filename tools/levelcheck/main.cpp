/*
 * Passes the command line to levelcheck::run, whose result becomes the exit status.
 */
#include "LevelCheck.h"

int main(int argc, char** argv) {
  return levelcheck::run(argc, argv);
}
