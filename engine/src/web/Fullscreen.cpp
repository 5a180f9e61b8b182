// The page's fullscreen, seen from the game: the page asks for it on a touch
// (a browser allows it only then) and keeps whether the player wants it.
#include <emscripten.h>

#include "web/Web.h"

namespace engine::web {

void leaveFullscreen() {
  EM_ASM({
    if (Module.dunvelLeaveFullscreen) Module.dunvelLeaveFullscreen();
  });
}

}  // namespace engine::web
