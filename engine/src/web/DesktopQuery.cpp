#include "DesktopQuery.h"

#include <string>

#include "engine/Desktop.h"

namespace engine {

std::string desktop::xResources() {
  return {};
}

// The browser's fullscreen needs none.
bool windowManagerRuns() {
  return true;
}

}  // namespace engine
