#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <utility>

#include "engine/PageHooks.h"
#include "web/Web.h"

namespace engine::web {

namespace {

constexpr double kStep = 1.0 / 60.0;
// A tab that was throttled or stalled catches up a few steps, never a burst
// that would freeze the next frames.
constexpr int kMaxStepsPerCallback = 4;

struct Loop {
  std::function<bool()> frame;
  double last = 0;
  double owed = 0;
  bool drewFirst = false;
};

Loop& loop() {
  static Loop instance;
  return instance;
}

void tick() {
  Loop& l = loop();
  const double now = emscripten_get_now() / 1000.0;
  if (l.last == 0) {
    l.last = now - kStep;
  }
  l.owed += now - l.last;
  l.last = now;
  int steps = 0;
  while (l.owed >= kStep && steps < kMaxStepsPerCallback) {
    l.owed -= kStep;
    ++steps;
    if (!l.frame()) {
      emscripten_cancel_main_loop();
      // The page shows its own goodbye; the last frame stays on the canvas.
      EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
      });
      return;
    }
  }
  if (steps == kMaxStepsPerCallback) l.owed = 0;
  if (steps > 0 && !l.drewFirst) {
    l.drewFirst = true;
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
}

std::function<void()>& nextStep() {
  static std::function<void()> step;
  return step;
}

void runNextStep(void*) {
  // Taken out first: the step may ask for the one after it.
  std::function<void()> step = std::move(nextStep());
  nextStep() = nullptr;
  step();
}

}  // namespace

void runMainLoop(std::function<bool()> frame) {
  loop().frame = std::move(frame);
  EM_ASM({
    if (Module.dunvelLoopRuns) Module.dunvelLoopRuns();
  });
  // The display's own rate (0): steps come from the accumulator above.
  emscripten_set_main_loop(tick, 0, 1);
  std::abort();  // not reached: the call above unwinds into the browser
}

}  // namespace engine::web

namespace engine {

void continueAfterPageTurn(std::function<void()> next) {
  web::nextStep() = std::move(next);
  EM_ASM({ Module.dunvelStartsInSteps = true; });
  emscripten_async_call(web::runNextStep, nullptr, 0);
  emscripten_exit_with_live_runtime();
}

}  // namespace engine
