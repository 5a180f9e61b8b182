#include "engine/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "AppPlatform.h"
#include "FramePacer.h"
#include "Renderer.h"
#include "SdlPtr.h"
#include "TouchInput.h"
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

namespace engine {

namespace {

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

void dispatchTouches(TouchPhase phase, const TouchInput::Touches& touches) {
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

}  // namespace

struct Application::Impl {
  AppConfig config;
  SdlWindow window;
  SdlRenderer sdl;
  SdlSurface surface;  // the headless frame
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

  TouchInput touchInput{[this](float x, float y) { return fromWindow(x, y); },
                        [this](float x, float y) { return fromFinger(x, y); }, dispatchTouches};
  FramePacer pacer;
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
  // by the touch input, and mouse clicks must not come back as extra fingers.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  platform::beforeVideo(config);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
  }
  sdlStarted = true;
  platform::afterVideo(config);
  const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(wanted) & wanted) != wanted) {
    throw std::runtime_error(std::string("IMG_Init: ") + IMG_GetError());
  }
  imageStarted = true;

  Assets::getInstance().setDirectory(config.assetDir);
  HostShell::getInstance().setHeadless(config.headless);

  if (config.headless) {
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32,
                                                 SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    sdl.reset(SDL_CreateSoftwareRenderer(surface.get()));
  } else {
    Uint32 flags = platform::windowFlags(SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    const bool byHand = config.fullscreen && !windowManagerRuns();
    if (config.fullscreen && !byHand) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.followDesktopScale) {
      const double scale = currentDesktopScale();
      config.width = static_cast<int>(std::lround(config.width * scale));
      config.height = static_cast<int>(std::lround(config.height * scale));
    }
    fitToScreen(config.width, config.height);
    window.reset(SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.width, config.height, flags));
    if (!window) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    platform::afterWindow();
    const Uint32 attempts[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                               SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
    for (Uint32 rflags : attempts) {
      sdl.reset(SDL_CreateRenderer(window.get(), -1, rflags));
      if (sdl) break;
    }
    if (sdl) {
      if (const std::string gl = platform::glOnTheProcessor(sdl.get()); !gl.empty()) {
        // Mesa's GL on the processor draws a frame several times slower than
        // SDL's own software renderer and costs far more memory.
        logf("renderer: OpenGL is drawn on the processor (%s); using the software renderer",
             gl.c_str());
        sdl.reset();
        sdl.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
      }
    }
  }
  if (!sdl) throw std::runtime_error(std::string("renderer: ") + SDL_GetError());

  int w = config.width, h = config.height;
  SDL_GetRendererOutputSize(sdl.get(), &w, &h);
  renderer = std::make_unique<Renderer>(sdl.get(), w, h);
  renderer->setSoftwareTarget(surface.get());
  renderer->setDesignSize(
      Size{static_cast<float>(config.designWidth), static_cast<float>(config.designHeight)},
      static_cast<float>(config.widestWidth));
  renderer->setFramePersistent(config.headless && config.drawEveryFrame);
  renderer->setDecoding(platform::decoding(config.headless));
  if (!config.barPicture.empty()) renderer->setBarPicture(renderer->loadTexture(config.barPicture));
  Director::getInstance().setDrawEveryFrame(config.drawEveryFrame);
  Director::getInstance().setRenderer(renderer.get());

  // --fullscreen where no window manager runs: covered by hand.
  if (window && config.fullscreen &&
      !(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP))
    coverDisplay(true);

  pacer.start();
}

Application::Impl::~Impl() {
  Director& director = Director::getInstance();
  if (renderer && director.getRenderer() == renderer.get()) director.setRenderer(nullptr);
  // The caches go first; whatever nodes still hold is emptied by the
  // renderer, so no SDL texture outlives the SDL renderer. The SDL objects
  // go in this order, before SDL itself.
  TextureCache::getInstance().removeAllTextures();
  SpriteFrameCache::getInstance().removeSpriteFrames();
  renderer.reset();
  sdl.reset();
  surface.reset();
  window.reset();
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
  SDL_Window* w = window.get();
  if (cover) {
    SDL_GetWindowPosition(w, &windowed.x, &windowed.y);
    SDL_GetWindowSize(w, &windowed.w, &windowed.h);
    SDL_Rect bounds;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(w));
    if (SDL_GetDisplayBounds(display, &bounds) != 0) {
      logf("fullscreen: %s", SDL_GetError());
      return;
    }
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, bounds.x, bounds.y);
    SDL_SetWindowSize(w, bounds.w, bounds.h);
  } else {
    SDL_SetWindowSize(w, windowed.w, windowed.h);
    SDL_SetWindowPosition(w, windowed.x, windowed.y);
    SDL_SetWindowBordered(w, SDL_TRUE);
  }
  coveringDisplay = cover;
  SDL_RaiseWindow(w);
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
  const bool full = SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    logf("fullscreen: %s", SDL_GetError());
  }
  // Some window systems send no size change for it.
  refreshOutputSize();
}

void Application::Impl::back() {
  if (backHandler && backHandler()) return;
  if (platform::backEndsApplication()) Director::getInstance().end();
}

void Application::Impl::refreshOutputSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl.get(), &w, &h) == 0 && w > 0 && h > 0) {
    renderer->setOutputSize(Size{static_cast<float>(w), static_cast<float>(h)});
  }
  Director::getInstance().markSceneChanged();
}

// Window points (y down) to the scene's points (y up), through the output's
// pixels (more of them than points on a high-DPI screen) and the letterbox.
Vec2 Application::Impl::fromWindow(float x, float y) const {
  Size out = renderer->outputSize();
  int ww = config.width, wh = config.height;
  if (window) SDL_GetWindowSize(window.get(), &ww, &wh);
  float sx = ww > 0 ? out.width / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? out.height / static_cast<float>(wh) : 1.0f;
  return renderer->toDesign({x * sx, out.height - y * sy});
}

// A finger's place, in fractions of the window (y down), as a scene point.
Vec2 Application::Impl::fromFinger(float x, float y) const {
  Size out = renderer->outputSize();
  return renderer->toDesign({x * out.width, (1.0f - y) * out.height});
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
    default:
      touchInput.handle(e);
      break;
  }
}

void Application::cancelFinger(long long fingerId) {
  TouchInput::cancelFinger(fingerId);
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
  // A window in the background waits here for its return instead of running
  // frames that stand still: a caller counting frames (the autoplay demo
  // waits and taps by frame count) would otherwise see time pass that the
  // game never saw, and play differently from a headless run.
  if (impl_->window && platform::waitsInBackground()) {
    while (impl_->inBackground && !impl_->quit && SDL_WaitEvent(&e)) impl_->handle(e);
  }
  const std::uint64_t drawnBefore = impl_->renderer->framesRendered();
  bool running = Director::getInstance().frame();
  // Saves that met another program's lock are tried again between frames.
  SettingsStore::retryShared();
  if (impl_->stats) {
    impl_->stats->addFrame(static_cast<double>(SDL_GetPerformanceCounter() - begin) /
                               static_cast<double>(impl_->pacer.frequency()),
                           impl_->renderer->framesRendered() != drawnBefore,
                           impl_->renderer->lastPresentSeconds());
  }
  return running && !impl_->quit;
}

void Application::waitForNextFrame() {
  if (impl_->config.headless) return;
  impl_->pacer.waitForNextFrame();
}

void Application::run() {
  platform::runLoop([this] { return frame(); }, [this] { waitForNextFrame(); });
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
