#pragma once
// What the desktop around the window is like: how much it enlarges what it
// shows (2 on a screen set to 200 %), so a window opens at the size its
// content has there, and whether a window manager runs, which fullscreen
// needs.

#include <string_view>

namespace engine {

// From GDK_SCALE (a whole number, which wins when set) or from the X
// resources' Xft.dpi (96 is 1). Anything absent, unreadable or below 1
// reads as 1; more than 4 reads as 4.
double desktopScale(const char* gdkScale, std::string_view xResources);

// The running desktop's scale: the environment and, on X11, the resources
// of the display SDL uses (read through the X library SDL itself loads).
double currentDesktopScale();

// On X11: whether a window manager runs on the display SDL uses (one
// announces itself on the root window). Without one, nothing acts on a
// request for fullscreen. Elsewhere: true.
bool windowManagerRuns();

}  // namespace engine
