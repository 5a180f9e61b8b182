#include "engine/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Numbers.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace engine {

namespace {

constexpr double kMaxScale = 4;
constexpr double kBaseDpi = 96;

#ifndef __EMSCRIPTEN__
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
    if (!lib_) return;
    using Open = void* (*)(const char*);
    auto open = reinterpret_cast<Open>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<Close>(dlsym(lib_, "XCloseDisplay"));
    if (open && close_) display_ = open(nullptr);
  }
  ~XDisplay() {
    if (display_) close_(display_);
    if (lib_) dlclose(lib_);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  void* display() const { return display_; }
  template <class F>
  F symbol(const char* name) const {
    return reinterpret_cast<F>(dlsym(lib_, name));
  }

 private:
  using Close = int (*)(void*);
  void* lib_ = nullptr;
  void* display_ = nullptr;
  Close close_ = nullptr;
};
#endif

// The X resources as xrdb set them, or "" when there is no X display.
std::string xResources() {
#ifdef __EMSCRIPTEN__
  return {};
#else
  if (!onX11()) return {};
  XDisplay x;
  if (!x.display()) return {};
  using Resources = char* (*)(void*);
  auto resources = x.symbol<Resources>("XResourceManagerString");
  const char* text = resources ? resources(x.display()) : nullptr;
  return text ? text : "";
#endif
}

}  // namespace

double desktopScale(const char* gdkScale, std::string_view xResources) {
  if (gdkScale && *gdkScale) {
    int whole = 0;
    const char* end = gdkScale + std::strlen(gdkScale);
    auto [at, ec] = std::from_chars(gdkScale, end, whole);
    if (ec == std::errc() && at == end && whole >= 1) return std::min<double>(whole, kMaxScale);
  }
  constexpr std::string_view key = "Xft.dpi:";
  for (std::size_t start = 0; start < xResources.size();) {
    std::size_t stop = xResources.find('\n', start);
    if (stop == std::string_view::npos) stop = xResources.size();
    std::string_view line = xResources.substr(start, stop - start);
    start = stop + 1;
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
      line.remove_suffix(1);
    double dpi = 0;
    auto [at, ec] = fromChars(line.data(), line.data() + line.size(), dpi);
    if (ec != std::errc() || at != line.data() + line.size() || !(dpi > 0)) return 1;
    return std::clamp(dpi / kBaseDpi, 1.0, kMaxScale);
  }
  return 1;
}

double currentDesktopScale() {
  return desktopScale(std::getenv("GDK_SCALE"), xResources());
}

bool windowManagerRuns() {
#ifdef __EMSCRIPTEN__
  return true;
#else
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
  if (check == 0) return false;
  constexpr Atom kAnyType = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = get(x.display(), root(x.display()), check, 0, 1, 0, kAnyType, &type, &format,
                         &count, &after, &data);
  if (data) release(data);
  return status == 0 && count > 0;
#endif
}

}  // namespace engine
