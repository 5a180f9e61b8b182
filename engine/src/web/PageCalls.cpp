// The C functions the page calls into the game.
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/PageHooks.h"

extern "C" {

// The answer stays valid until the next question.
EMSCRIPTEN_KEEPALIVE const char* engine_page_ask(const char* name) {
  static std::string answer;
  answer = engine::askFromPage(name ? name : "");
  return answer.c_str();
}

// The page is covered (portrait, a hidden tab) or shown again: the game takes
// it as going to the background and coming back, during its next frame.
EMSCRIPTEN_KEEPALIVE void engine_page_background(int inBackground) {
  SDL_Event e{};
  e.type = inBackground ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
}

// A touchcancel (a system gesture, a notification) took this finger, by its
// identifier: SDL would make a lift of it, which throws a pulled bottle.
// Called before SDL's own handler sees the event.
EMSCRIPTEN_KEEPALIVE void engine_page_touch_cancel(int identifier) {
  engine::Application::cancelFinger(identifier);
}

// A finger down (0), moved (1) or lifted (2) on the canvas, at its place in
// fractions of the canvas's box, fractions of a pixel kept: a pull plays as
// the same pull does headless.
EMSCRIPTEN_KEEPALIVE void engine_page_touch(int phase, int identifier, double x, double y) {
  SDL_Event e{};
  e.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.fingerId = identifier;
  e.tfinger.x = static_cast<float>(x);
  e.tfinger.y = static_cast<float>(y);
  e.tfinger.pressure = 1;
  if (SDL_Window* window = SDL_GetKeyboardFocus()) e.tfinger.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&e);
}

// The page's box for the canvas changed (a rotation, a resized window, another
// pixel ratio), in CSS pixels: the canvas's own pixels follow at the device
// pixel ratio, and the game lays out again and maps touches through the new
// size, during its next frame.
EMSCRIPTEN_KEEPALIVE void engine_page_resize(int width, int height) {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (!window || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window, width, height);
  // SDL tells of a change of size only: the same size at another pixel ratio
  // must be measured again too.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.data1 = width;
  e.window.data2 = height;
  SDL_PushEvent(&e);
}

// The player's first touch, click or key: sound may start.
EMSCRIPTEN_KEEPALIVE void engine_page_gesture() {
  engine::Audio::getInstance().gestureCame();
}

}  // extern "C"
