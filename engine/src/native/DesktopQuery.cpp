/*
 * Asks the X server two things about the desktop: its resource string, and whether a window
 * manager is running. Both functions first check that SDL is using X11, then open a short-lived
 * XDisplay and look up the Xlib calls by name. When the question cannot be put, they answer with
 * an empty string and with true.
 */
#include "DesktopQuery.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "engine/Desktop.h"

namespace engine {

namespace {

bool onX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

// A connection of our own to the X display, through the X library SDL itself
// loads (the game does not link it). Empty when there is none.
class XDisplay {
 public:
  XDisplay() {
    lib_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    // Leaves display_ null, the one sign of failure callers have to check.
    if (!lib_) return;
    using Open = void* (*)(const char*);
    auto open = reinterpret_cast<Open>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<Close>(dlsym(lib_, "XCloseDisplay"));
    // Opened only when it can also be closed, so a non-null display_ implies a usable close_.
    if (open && close_) display_ = open(nullptr);
  }
  ~XDisplay() {
    // The display goes first: close_ points into the library that the next line unloads.
    if (display_) close_(display_);
    if (lib_) dlclose(lib_);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  void* display() const { return display_; }
  template <class F>
  F symbol(const char* name) const {
    // Needs a loaded library, which a non-null display() guarantees. Gives null for an unknown
    // name.
    return reinterpret_cast<F>(dlsym(lib_, name));
  }

 private:
  using Close = int (*)(void*);
  void* lib_ = nullptr;
  void* display_ = nullptr;
  Close close_ = nullptr;
};

}  // namespace

std::string desktop::xResources() {
  if (!onX11()) return {};
  XDisplay x;
  if (!x.display()) return {};
  using Resources = char* (*)(void*);
  auto resources = x.symbol<Resources>("XResourceManagerString");
  const char* text = resources ? resources(x.display()) : nullptr;
  // The text belongs to the display, so it is copied into the result before x closes the
  // connection.
  return text ? text : "";
}

bool windowManagerRuns() {
  if (!onX11()) return true;
  XDisplay x;
  if (!x.display()) return true;
  using Atom = unsigned long;
  using InternAtom = Atom (*)(void*, const char*, int);
  using RootWindow = unsigned long (*)(void*);
  using GetProperty = int (*)(void*, unsigned long, Atom, long, long, int, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto intern = x.symbol<InternAtom>("XInternAtom");
  auto root = x.symbol<RootWindow>("XDefaultRootWindow");
  auto get = x.symbol<GetProperty>("XGetWindowProperty");
  auto release = x.symbol<Free>("XFree");
  if (!intern || !root || !get || !release) return true;
  // Window managers by the freedesktop rules put this on the root window.
  const Atom check = intern(x.display(), "_NET_SUPPORTING_WM_CHECK", 1);
  // The 1 above asks for an existing atom only. Zero means that no client has ever named it on
  // this server, so no window manager can have set it.
  if (check == 0) return false;
  constexpr Atom kAnyType = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads at most one 32-bit unit from offset 0, of whatever type, without deleting the property.
  // A missing property still returns status 0 but with no items, hence the test of count below.
  const int status = get(x.display(), root(x.display()), check, 0, 1, 0, kAnyType, &type, &format,
                         &count, &after, &data);
  if (data) release(data);
  return status == 0 && count > 0;
}

}  // namespace engine
