// The C functions the page calls into the game.
#include <SDL.h>
#include <emscripten.h>

#include <string>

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

}  // extern "C"
