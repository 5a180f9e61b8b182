#include "engine/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Renderer.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Desktop.h"
#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/PageHooks.h"
#include "engine/Settings.h"
#include "engine/Texture.h"
#ifdef __EMSCRIPTEN__
#include "web/Web.h"
#endif

namespace engine {

namespace {

// Synthetic pinch fingers (mouse wheel, ctrl + drag): far from SDL's finger
// slots and the mouse finger 0.
constexpr int kPinchA = 1001;
constexpr int kPinchB = 1002;
constexpr float kPinchHalfGap = 30;       // fingers begin 60 px apart
constexpr float kPinchNotchStep = 5;      // each finger moves 5 px: 10 px per notch
constexpr int kPinchMaxNotches = 5;       // keeps the fingers from crossing
constexpr float kPinchDoublingDrag = 60;  // ctrl + drag: pixels that double the gap
constexpr int kFingerSlots = 10;
constexpr int kFramesPerSecond = 60;

using TouchList = std::vector<std::pair<int, Vec2>>;

// The event of Application::cancelFinger, numbered by SDL once.
Uint32 fingerCancelEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

// A window bigger than the usable screen (a 1600 x 960 window on a laptop)
// would open with its bottom under the task bar: shrink it, keeping its shape.
void fitToScreen(int& width, int& height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  // Room for the title bar and the frame.
  constexpr int kDecoration = 48;
  const double room = std::min(static_cast<double>(usable.w) / width,
                               static_cast<double>(usable.h - kDecoration) / height);
  if (room >= 1 || room <= 0) return;
  width = std::max(1, static_cast<int>(width * room));
  height = std::max(1, static_cast<int>(height * room));
}

// The GL renderer string of the current context ("" when there is none).
std::string glRendererName() {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Whether an accelerated SDL renderer is OpenGL drawn by Mesa on the
// processor. A renderer the user chose (SDL_RENDER_DRIVER) is kept.
bool drawsOnTheProcessor(SDL_Renderer* sdl) {
#ifdef __EMSCRIPTEN__
  (void)sdl;
  return false;
#else
  if (const char* chosen = SDL_getenv("SDL_RENDER_DRIVER"); chosen && *chosen) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  const std::string name = glRendererName();
  for (const char* soft : {"llvmpipe", "softpipe", "swrast"}) {
    if (name.find(soft) != std::string::npos) return true;
  }
  return false;
#endif
}

}  // namespace

struct Application::Impl {
  AppConfig config;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Surface* surface = nullptr;  // the headless frame
  std::unique_ptr<Renderer> renderer;
  bool sdlStarted = false;
  bool imageStarted = false;

  std::function<bool()> backHandler;
  std::function<void()> toBackground;
  std::function<void()> toForeground;
  bool inBackground = false;
  bool quit = false;
  // Fullscreen by hand where no window manager would act on SDL's request:
  // the window, without borders, made as big as its display; `windowed` is
  // where it was before.
  bool coveringDisplay = false;
  SDL_Rect windowed{};

  bool mouseDown = false;
  bool pinchDrag = false;
  Vec2 pressPoint;
  Vec2 pinchA, pinchB;
  std::array<SDL_FingerID, kFingerSlots> fingerIds{};
  std::array<bool, kFingerSlots> fingerUsed{};
  TouchList touches;  // reused for every dispatch

  Uint64 clockFrequency = 1;
  Uint64 clockStart = 0;
  Uint64 framesSinceStart = 0;
  std::unique_ptr<FrameStats> stats;

  ~Impl();
  void start();
  void handle(const SDL_Event& e);
  void enterBackground();
  void enterForeground();
  void refreshOutputSize();
  void toggleFullscreen();
  void coverDisplay(bool cover);
  void back();
  Vec2 fromWindow(float x, float y) const;
  Vec2 fromFinger(float x, float y) const;
  void dispatch(TouchPhase phase);
  void setPinch(Vec2 centre, float halfGap);
  void wheelPinch(int notches, Vec2 centre);
  int fingerSlot(SDL_FingerID id, bool allocate);
};

void Application::Impl::start() {
  if (config.width <= 0 || config.height <= 0) {
    throw std::runtime_error("window size must be positive");
  }
  if (config.headless) {
    // No window at all, even when a display is there.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  } else {
    // An earlier headless run in this process must not keep the window away.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // Sprites are scaled with the design area; smooth them.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Touch events come as fingers; the mouse copies SDL would add are dropped
  // in handle(), and mouse clicks must not come back as extra fingers.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __EMSCRIPTEN__
  // Nor do fingers come back as a mouse: the page sends touches only.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
#ifndef __EMSCRIPTEN__
  if (!config.windowClass.empty()) {
    // SDL reads these when it opens the video driver.
    setenv("SDL_VIDEO_X11_WMCLASS", config.windowClass.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.windowClass.c_str(), 0);
  }
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
  }
  sdlStarted = true;
#ifndef __EMSCRIPTEN__
  // SDL's software renderer draws into a window surface. On X11, SDL would
  // back that surface with a texture of a GL renderer of its own, so every
  // present uploaded the whole window, drew it and swapped it through Mesa:
  // 3 ms a frame at 800 x 480, 13 at 1600 x 960 under Xvfb. The X server's
  // own image, shared memory where the server offers it, takes a tenth of
  // that. Only the window surface reads this hint; SDL_FRAMEBUFFER_ACCELERATION
  // in the environment still decides.
  if (!config.headless && std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
#endif
  const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(wanted) & wanted) != wanted) {
    throw std::runtime_error(std::string("IMG_Init: ") + IMG_GetError());
  }
  imageStarted = true;

  Assets::getInstance().setDirectory(config.assetDir);
  HostShell::getInstance().setHeadless(config.headless);

  if (config.headless) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    sdl = SDL_CreateSoftwareRenderer(surface);
  } else {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas on screen; its pixels stay as created.
    flags &= ~SDL_WINDOW_RESIZABLE;
#endif
    const bool byHand = config.fullscreen && !windowManagerRuns();
    if (config.fullscreen && !byHand) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.followDesktopScale) {
      const double scale = currentDesktopScale();
      config.width = static_cast<int>(std::lround(config.width * scale));
      config.height = static_cast<int>(std::lround(config.height * scale));
    }
    fitToScreen(config.width, config.height);
    window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              config.width, config.height, flags);
    if (!window) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    const Uint32 attempts[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                               SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
    for (Uint32 rflags : attempts) {
      if ((sdl = SDL_CreateRenderer(window, -1, rflags))) break;
    }
    if (sdl && drawsOnTheProcessor(sdl)) {
      // Mesa's GL on the processor draws a frame several times slower than
      // SDL's own software renderer and costs far more memory.
      logf("renderer: OpenGL is drawn on the processor (%s); using the software renderer",
           glRendererName().c_str());
      SDL_DestroyRenderer(sdl);
      sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!sdl) throw std::runtime_error(std::string("renderer: ") + SDL_GetError());

  int w = config.width, h = config.height;
  SDL_GetRendererOutputSize(sdl, &w, &h);
  renderer = std::make_unique<Renderer>(sdl, w, h);
  renderer->setSoftwareTarget(surface);
  renderer->setDesignSize(
      Size{static_cast<float>(config.designWidth), static_cast<float>(config.designHeight)},
      static_cast<float>(config.widestWidth));
  renderer->setFramePersistent(config.headless && config.drawEveryFrame);
#ifdef __EMSCRIPTEN__
  // The page has no threads to decode on: a picture is decoded when first drawn.
  renderer->setDecoding(Renderer::Decoding::WhenDrawn);
#else
  renderer->setDecoding(config.headless ? Renderer::Decoding::WhenDrawn
                                        : Renderer::Decoding::InBackground);
#endif
  if (!config.barPicture.empty()) renderer->setBarPicture(renderer->loadTexture(config.barPicture));
  Director::getInstance().setDrawEveryFrame(config.drawEveryFrame);
  Director::getInstance().setRenderer(renderer.get());

  // --fullscreen where no window manager runs: covered by hand.
  if (window && config.fullscreen && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP))
    coverDisplay(true);

  touches.reserve(4);
  clockFrequency = SDL_GetPerformanceFrequency();
  clockStart = SDL_GetPerformanceCounter();
}

Application::Impl::~Impl() {
  Director& director = Director::getInstance();
  if (renderer && director.getRenderer() == renderer.get()) director.setRenderer(nullptr);
  // The caches go first; whatever nodes still hold is emptied by the
  // renderer, so no SDL texture outlives the SDL renderer.
  TextureCache::getInstance().removeAllTextures();
  SpriteFrameCache::getInstance().removeSpriteFrames();
  renderer.reset();
  if (sdl) SDL_DestroyRenderer(sdl);
  if (surface) SDL_FreeSurface(surface);
  if (window) SDL_DestroyWindow(window);
  if (sdlStarted) {
    // SDL_Quit takes the audio device away from under the mixer.
    Audio::getInstance().close();
  }
  if (imageStarted) IMG_Quit();
  if (sdlStarted) SDL_Quit();
}

void Application::Impl::enterBackground() {
  if (inBackground) return;
  inBackground = true;
  if (toBackground) toBackground();
}

void Application::Impl::enterForeground() {
  if (!inBackground) return;
  inBackground = false;
  if (toForeground) toForeground();
}

void Application::Impl::coverDisplay(bool cover) {
  if (cover == coveringDisplay) return;
  if (cover) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_Rect bounds;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayBounds(display, &bounds) != 0) {
      logf("fullscreen: %s", SDL_GetError());
      return;
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  } else {
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
  }
  coveringDisplay = cover;
  SDL_RaiseWindow(window);
  refreshOutputSize();
}

void Application::Impl::toggleFullscreen() {
  if (!window) return;
  // Without a window manager SDL would take the window for the display's
  // size while it stays as it was: a cropped picture, and touches placed
  // for a window that is not there.
  if (coveringDisplay || !windowManagerRuns()) {
    coverDisplay(!coveringDisplay);
    return;
  }
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    logf("fullscreen: %s", SDL_GetError());
  }
  // Some window systems send no size change for it.
  refreshOutputSize();
}

void Application::Impl::back() {
  if (backHandler && backHandler()) return;
#ifndef __EMSCRIPTEN__
  // A page has nothing to quit to: the tab stays open on the game.
  Director::getInstance().end();
#endif
}

void Application::Impl::refreshOutputSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl, &w, &h) == 0 && w > 0 && h > 0) {
    renderer->setOutputSize(Size{static_cast<float>(w), static_cast<float>(h)});
  }
  Director::getInstance().markSceneChanged();
}

// Window points (y down) to the scene's points (y up), through the output's
// pixels (more of them than points on a high-DPI screen) and the letterbox.
Vec2 Application::Impl::fromWindow(float x, float y) const {
  Size out = renderer->outputSize();
  int ww = config.width, wh = config.height;
  if (window) SDL_GetWindowSize(window, &ww, &wh);
  float sx = ww > 0 ? out.width / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? out.height / static_cast<float>(wh) : 1.0f;
  return renderer->toDesign({x * sx, out.height - y * sy});
}

// A finger's place, in fractions of the window (y down), as a scene point.
Vec2 Application::Impl::fromFinger(float x, float y) const {
  Size out = renderer->outputSize();
  return renderer->toDesign({x * out.width, (1.0f - y) * out.height});
}

void Application::Impl::dispatch(TouchPhase phase) {
  Director& director = Director::getInstance();
  switch (phase) {
    case TouchPhase::Began:
      director.touchesBegan(touches);
      break;
    case TouchPhase::Moved:
      director.touchesMoved(touches);
      break;
    case TouchPhase::Ended:
      director.touchesEnded(touches);
      break;
    case TouchPhase::Cancelled:
      director.touchesCancelled(touches);
      break;
  }
}

void Application::Impl::setPinch(Vec2 centre, float halfGap) {
  pinchA = centre + Vec2(halfGap, 0);
  pinchB = centre - Vec2(halfGap, 0);
  touches.clear();
  touches.emplace_back(kPinchA, pinchA);
  touches.emplace_back(kPinchB, pinchB);
}

// One wheel event: both fingers go down around the cursor, move one step per
// notch (apart for wheel up, together for wheel down) and lift.
void Application::Impl::wheelPinch(int notches, Vec2 centre) {
  const int steps = std::min(std::abs(notches), kPinchMaxNotches);
  const float direction = notches > 0 ? 1.0f : -1.0f;
  setPinch(centre, kPinchHalfGap);
  dispatch(TouchPhase::Began);
  for (int i = 1; i <= steps; ++i) {
    setPinch(centre, kPinchHalfGap + direction * kPinchNotchStep * static_cast<float>(i));
    dispatch(TouchPhase::Moved);
  }
  dispatch(TouchPhase::Ended);
}

int Application::Impl::fingerSlot(SDL_FingerID id, bool allocate) {
  for (int i = 0; i < kFingerSlots; ++i) {
    if (fingerUsed[i] && fingerIds[i] == id) return i;
  }
  if (!allocate) return -1;
  for (int i = 0; i < kFingerSlots; ++i) {
    if (!fingerUsed[i]) {
      fingerUsed[i] = true;
      fingerIds[i] = id;
      return i;
    }
  }
  return -1;
}

void Application::Impl::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit = true;
      Director::getInstance().end();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          enterForeground();
          Director::getInstance().markSceneChanged();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          refreshOutputSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The window system lost what was shown; an idle screen has to
          // draw it again.
          Director::getInstance().markSceneChanged();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (window && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
          !e.key.repeat) {
        back();
      }
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouseDown || pinchDrag) break;
      Vec2 p = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (SDL_GetModState() & KMOD_CTRL) {
        pinchDrag = true;
        pressPoint = p;
        setPinch(p, kPinchHalfGap);
        dispatch(TouchPhase::Began);
      } else {
        mouseDown = true;
        touches.clear();
        touches.emplace_back(0, p);
        dispatch(TouchPhase::Began);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID || (!mouseDown && !pinchDrag)) break;
      Vec2 p = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (pinchDrag) {
        // The fingers stay mirrored about the press point. A gap that moved
        // with the cursor would close after kPinchHalfGap pixels to the left
        // and open again as the fingers crossed; one that halves or doubles
        // every kPinchDoublingDrag pixels never closes, so the way of the
        // drag alone says the way of the zoom.
        setPinch(pressPoint, kPinchHalfGap * std::exp2((p.x - pressPoint.x) / kPinchDoublingDrag));
      } else {
        touches.clear();
        touches.emplace_back(0, p);
      }
      dispatch(TouchPhase::Moved);
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      touches.clear();
      if (pinchDrag) {
        pinchDrag = false;
        touches.emplace_back(kPinchA, pinchA);
        touches.emplace_back(kPinchB, pinchB);
      } else if (mouseDown) {
        mouseDown = false;
        touches.emplace_back(
            0, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      } else {
        break;
      }
      dispatch(TouchPhase::Ended);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || pinchDrag) break;
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) break;
      wheelPinch(notches, fromWindow(static_cast<float>(e.wheel.mouseX),
                                     static_cast<float>(e.wheel.mouseY)));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger that is already down does not begin twice.
      if (e.type == SDL_FINGERDOWN && fingerSlot(e.tfinger.fingerId, false) >= 0) break;
      int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      const Vec2 p = fromFinger(e.tfinger.x, e.tfinger.y);
      touches.clear();
      touches.emplace_back(slot + 1, p);
      if (e.type == SDL_FINGERDOWN) {
        dispatch(TouchPhase::Began);
      } else if (e.type == SDL_FINGERMOTION) {
        dispatch(TouchPhase::Moved);
      } else {
        fingerUsed[slot] = false;
        dispatch(TouchPhase::Ended);
      }
      break;
    }
    default:
      if (e.type == fingerCancelEvent()) {
        const int slot = fingerSlot(static_cast<SDL_FingerID>(e.user.code), false);
        if (slot < 0) break;
        fingerUsed[slot] = false;
        touches.clear();
        // A cancel keeps the finger's last place.
        touches.emplace_back(slot + 1, Vec2{});
        dispatch(TouchPhase::Cancelled);
      }
      break;
  }
}

void Application::cancelFinger(long long fingerId) {
  // Queued behind the finger's own events, which are handled first.
  SDL_Event e{};
  e.type = fingerCancelEvent();
  e.user.code = static_cast<Sint32>(fingerId);
  SDL_PushEvent(&e);
}

Application::Application(const AppConfig& config) : impl_(std::make_unique<Impl>()) {
  impl_->config = config;
  if (!config.name.empty()) {
    setLogName(config.name);
    HostShell::getInstance().setPictureName(config.name);
  }
  Label::setFallbackLanguage(config.fallbackLanguage);
  impl_->start();
}

Application::~Application() {
  exposeToPage("stats", {});
}

bool Application::frame() {
  const Uint64 begin = impl_->stats ? SDL_GetPerformanceCounter() : 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->handle(e);
#ifndef __EMSCRIPTEN__  // a page cannot block; hidden, it gets no frames at all
  // A window in the background waits here for its return instead of running
  // frames that stand still: a caller counting frames (the autoplay demo
  // waits and taps by frame count) would otherwise see time pass that the
  // game never saw, and play differently from a headless run.
  if (impl_->window) {
    while (impl_->inBackground && !impl_->quit && SDL_WaitEvent(&e)) impl_->handle(e);
  }
#endif
  const std::uint64_t drawnBefore = impl_->renderer->framesRendered();
  bool running = Director::getInstance().frame();
  // Saves that met another program's lock are tried again between frames.
  SettingsStore::retryShared();
  if (impl_->stats) {
    impl_->stats->addFrame(static_cast<double>(SDL_GetPerformanceCounter() - begin) /
                               static_cast<double>(impl_->clockFrequency),
                           impl_->renderer->framesRendered() != drawnBefore,
                           impl_->renderer->lastPresentSeconds());
  }
  return running && !impl_->quit;
}

void Application::waitForNextFrame() {
  if (impl_->config.headless) return;
  Impl& s = *impl_;
  const Uint64 f = s.clockFrequency;
  ++s.framesSinceStart;
  // Deadlines come from the frame count, not from the last wake-up, so
  // lateness in one frame does not push every later frame back.
  const Uint64 n = s.framesSinceStart;
  const Uint64 deadline =
      s.clockStart + (n / kFramesPerSecond) * f + (n % kFramesPerSecond) * f / kFramesPerSecond;
  Uint64 now = SDL_GetPerformanceCounter();
  if (now > deadline + f / 4) {
    // Far behind (a stall, a dragged window): start a fresh grid instead of
    // racing through the missed frames.
    s.clockStart = now;
    s.framesSinceStart = 0;
    return;
  }
  // One sleep to the deadline, to the nanosecond: spinning the last
  // millisecond would cost an idle screen 6 % of a core.
  if (now < deadline) {
    const auto ns = static_cast<std::int64_t>((deadline - now) * 1'000'000'000ULL / f);
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
  }
}

void Application::run() {
#ifdef __EMSCRIPTEN__
  web::runMainLoop([this] { return frame(); });
#endif
  while (frame()) waitForNextFrame();
}

void Application::enableStats() {
  if (!impl_->stats) impl_->stats = std::make_unique<FrameStats>();
  // A page hosting the game reads the figures while it runs.
  exposeToPage("stats", [this] { return stats()->report(); });
}

const FrameStats* Application::stats() const {
  if (impl_->stats) impl_->stats->setFramesDrawn(impl_->renderer->framesRendered());
  return impl_->stats.get();
}

bool Application::isHeadless() const {
  return impl_->config.headless;
}

Size Application::getWindowSize() const {
  return impl_->renderer->outputSize();
}

void Application::toggleFullscreen() {
  impl_->toggleFullscreen();
}

void Application::setBackHandler(std::function<bool()> handler) {
  impl_->backHandler = std::move(handler);
}

void Application::back() {
  impl_->back();
}

void Application::setBackgroundHooks(std::function<void()> toBackground,
                                     std::function<void()> toForeground) {
  impl_->toBackground = std::move(toBackground);
  impl_->toForeground = std::move(toForeground);
}

}  // namespace engine
