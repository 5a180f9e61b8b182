#include <emscripten.h>

#include "web/Web.h"

namespace engine::web {

void persistData() {
  // The page pushes every file of the mounted data folder to IndexedDB; a
  // sync still running folds the next request into one more pass.
  EM_ASM({
    if (Module.dunvelPersist) Module.dunvelPersist();
  });
}

}  // namespace engine::web
