// Defaults for the variables the tests read, for runs where ctest did not
// pass them (a discovered test gets only the first entry of a list-valued
// ENVIRONMENT property). Values already set win.
#include <cstdlib>

namespace {

struct TestEnv {
  TestEnv() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
#ifdef DUNVEL_TEST_ASSETS
    setenv("DUNVEL_ASSETS", DUNVEL_TEST_ASSETS, 0);
#endif
#ifdef DUNVEL_TEST_BINARY
    setenv("DUNVEL_BINARY", DUNVEL_TEST_BINARY, 0);
#endif
  }
};

const TestEnv testEnv;

}  // namespace
