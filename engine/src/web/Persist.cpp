#include <emscripten.h>

#include "web/Web.h"

namespace {

EM_JS(int, offerToPage, (const char* path),
      { return Module.dunvelOffer ? Module.dunvelOffer(UTF8ToString(path)) : 0; });

}  // namespace

namespace engine::web {

void persistData() {
  // The page pushes every file of the mounted data folder to IndexedDB; a
  // sync still running folds the next request into one more pass.
  EM_ASM({
    if (Module.dunvelPersist) Module.dunvelPersist();
  });
}

bool offerDownload(const std::string& path) {
  return offerToPage(path.c_str()) != 0;
}

}  // namespace engine::web
