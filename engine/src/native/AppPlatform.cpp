#include "AppPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/Application.h"

namespace engine::platform {

namespace {

// The GL renderer string of the current context ("" when there is none).
std::string glRendererName() {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

void beforeVideo(const AppConfig& config) {
  if (!config.windowClass.empty()) {
    // SDL reads these when it opens the video driver.
    setenv("SDL_VIDEO_X11_WMCLASS", config.windowClass.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.windowClass.c_str(), 0);
  }
}

void afterVideo(const AppConfig& config) {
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
}

Uint32 windowFlags(Uint32 asked) {
  return asked;
}

void afterWindow() {}

std::string glOnTheProcessor(SDL_Renderer* sdl) {
  if (const char* chosen = SDL_getenv("SDL_RENDER_DRIVER"); chosen && *chosen) return "";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl, &info) != 0 || !info.name) return "";
  if (std::strncmp(info.name, "opengl", 6) != 0) return "";
  std::string name = glRendererName();
  for (const char* soft : {"llvmpipe", "softpipe", "swrast"}) {
    if (name.find(soft) != std::string::npos) return name;
  }
  return "";
}

Renderer::Decoding decoding(bool headless) {
  return headless ? Renderer::Decoding::WhenDrawn : Renderer::Decoding::InBackground;
}

bool backEndsApplication() {
  return true;
}

bool waitsInBackground() {
  return true;
}

bool soundWaitsForGesture() {
  return false;
}

void runLoop(const std::function<bool()>& frame, const std::function<void()>& wait) {
  while (frame()) wait();
}

}  // namespace engine::platform
