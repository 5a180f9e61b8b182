#pragma once
// Starts SDL and a backend: an SDL window, or headless (no window, a software
// renderer drawing offscreen so screenshots work, virtual clock of 1/60 s per
// frame). Platform headers stay inside the engine.

#include <functional>
#include <memory>
#include <string>

#include "engine/FrameStats.h"
#include "engine/Geometry.h"

namespace engine {

struct AppConfig {
  // The window asked for, in pixels; a window larger than the screen is
  // shrunk to fit, its shape kept.
  int width = 800;
  int height = 480;
  // The size the scene lays out in, in points (0: the window's pixels). It
  // is scaled to fill the window as far as its shape allows and centred,
  // following every resize; touches come in these points.
  int designWidth = 0;
  int designHeight = 0;
  // A window wider than the design's shape shows more width beside the
  // design area, up to this many points (0: only the design width); the
  // height always stays the design's. See fitScreen.
  int widestWidth = 0;
  // Painted into whatever bars the shape leaves (stretched over the whole
  // output); empty: a plain dark colour.
  std::string barPicture;
  bool fullscreen = false;
  // The window asked for is in the desktop's points: on a desktop scaled to
  // 2 it opens with twice the pixels (see Desktop.h).
  bool followDesktopScale = false;
  bool headless = false;
  // Who the application is: its window title, the name before every log
  // line and of saved pictures, and the language whose font shows text the
  // requested font cannot (empty: no such fallback).
  std::string title;
  std::string name;
  std::string fallbackLanguage;
  // The window's class (X11 WM_CLASS, the Wayland app id); a desktop ties a
  // window to the launcher of the same id. Empty: SDL's default. The
  // environment's SDL_VIDEO_X11_WMCLASS still wins.
  std::string windowClass;
  std::string assetDir;  // where pictures, sheets, sounds and fonts.conf are
  // Headless runs that only need screenshots now and then can skip drawing
  // the frames in between: a screenshot draws the running scene itself.
  bool drawEveryFrame = true;
};

class Application {
 public:
  explicit Application(const AppConfig& config);  // throws std::runtime_error
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Polls platform events (window, mouse, touch, keys) and advances the
  // director one frame, so every call is one step of the game. A window
  // hidden or minimised blocks here until it comes back (or is closed).
  // Returns false when the game should stop.
  bool frame();
  // Window backend: sleeps until the next 1/60 s slot so the game runs at 60
  // frames per second whatever the display's refresh rate. Headless: returns
  // at once.
  void waitForNextFrame();
  // The window loop: frame() + waitForNextFrame() until frame() is false.
  void run();

  // Starts timing every frame() from now on (the --stats readout).
  void enableStats();
  // Null until enableStats(); the drawn-frame count is brought up to date.
  const FrameStats* stats() const;

  bool isHeadless() const;
  // The output in pixels.
  Size getWindowSize() const;
  // Window backend: F11 does the same.
  void toggleFullscreen();

  // A finger the system took back (a page's touchcancel: a system gesture,
  // a notification), by the platform's finger id. It ends as cancelled, after
  // whatever it did before, and the lift the platform makes of it is ignored.
  // Safe to call between frames from the platform's event handlers.
  static void cancelFinger(long long fingerId);

  // What Esc does (the script's `back` too): the handler goes back a step and
  // returns true, or returns false when there is nowhere to go back to; then
  // the application ends (a page never ends itself). Without a handler Esc
  // ends the application.
  void setBackHandler(std::function<bool()> handler);
  void back();

  // Hooks for going to the background and coming back (window minimised or
  // hidden, restored).
  void setBackgroundHooks(std::function<void()> toBackground, std::function<void()> toForeground);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
