// The level tests need the generated assets, the level sources and SDL's
// dummy drivers. When the runner passes no such variables (ctest, run by
// hand), this build's own folders are used; values already set win.
#include <cstdlib>

namespace {

const bool kEnvironmentReady = [] {
  setenv("DUNVEL_ASSETS", LEVEL_TEST_ASSETS, 0);
  setenv("DUNVEL_SOURCE_DIR", LEVEL_TEST_SOURCE_DIR, 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace
