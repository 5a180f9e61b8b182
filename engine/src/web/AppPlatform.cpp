#include "AppPlatform.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include "engine/Application.h"
#include "web/Web.h"

namespace engine::platform {

void beforeVideo(const AppConfig&) {
  // Nor do fingers come back as a mouse: the page sends touches only.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void afterVideo(const AppConfig&) {}

Uint32 windowFlags(Uint32 asked) {
  // The page sizes the canvas on screen; its pixels stay as created.
  return asked & ~Uint32{SDL_WINDOW_RESIZABLE};
}

void afterWindow() {
  // The page hands fingers over itself with their fractions of a pixel
  // (engine_page_touch); SDL's handlers, set on the canvas with the window,
  // would add them again, rounded.
  emscripten_set_touchstart_callback("#canvas", nullptr, EM_FALSE, nullptr);
  emscripten_set_touchmove_callback("#canvas", nullptr, EM_FALSE, nullptr);
  emscripten_set_touchend_callback("#canvas", nullptr, EM_FALSE, nullptr);
}

std::string glOnTheProcessor(SDL_Renderer*) {
  return "";
}

Renderer::Decoding decoding(bool) {
  // The page has no threads to decode on: a picture is decoded when first drawn.
  return Renderer::Decoding::WhenDrawn;
}

bool backEndsApplication() {
  // A page has nothing to quit to: the tab stays open on the game.
  return false;
}

bool waitsInBackground() {
  // A page cannot block; hidden, it gets no frames at all.
  return false;
}

bool soundWaitsForGesture() {
  // Sound waits for the first touch anyway, and opening the device before
  // the first frame held it back by a third of a second.
  return true;
}

void runLoop(const std::function<bool()>& frame, const std::function<void()>&) {
  web::runMainLoop(frame);
}

}  // namespace engine::platform
