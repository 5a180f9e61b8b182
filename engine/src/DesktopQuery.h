#pragma once
// Internal: what the X display SDL uses tells of the desktop, read through
// the X library SDL itself loads (native/DesktopQuery.cpp); a page has no
// such display (web/DesktopQuery.cpp). windowManagerRuns() of Desktop.h is
// defined beside it.

#include <string>

namespace engine::desktop {

// The X resources as xrdb set them, or "" when there is no X display.
std::string xResources();

}  // namespace engine::desktop
