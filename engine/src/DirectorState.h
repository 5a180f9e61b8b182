#pragma once
// Internal: what the director owns besides the scene.

#include <functional>
#include <mutex>
#include <vector>

#include "Scheduler.h"
#include "TouchDispatch.h"
#include "engine/Director.h"

namespace engine {

struct Director::State {
  Scheduler scheduler;
  TouchDispatch touches;

  std::mutex postedMutex;
  std::vector<std::function<void()>> posted;    // guarded by postedMutex
  std::vector<std::function<void()>> draining;  // main thread only; swapped with `posted`
};

}  // namespace engine
