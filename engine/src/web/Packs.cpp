#include "engine/Packs.h"

#include <emscripten.h>

#include <string>

#include "engine/Audio.h"

// The page's pack loader (Module.dunvelPacks, page.js) answers; the game runs
// on the page's one thread, so the answers are current.
namespace {

EM_JS(int, packArrived, (const char* name), {
  var packs = Module.dunvelPacks;
  return !packs || packs.arrived(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(double, packProgress, (const char* name), {
  var packs = Module.dunvelPacks;
  return packs ? packs.progress(UTF8ToString(name)) : 1;
});
EM_JS(void, packWant, (const char* name), {
  if (Module.dunvelPacks) Module.dunvelPacks.want(UTF8ToString(name));
});
EM_JS(int, packComing, (const char* asset), {
  var packs = Module.dunvelPacks;
  return packs && packs.coming(UTF8ToString(asset)) ? 1 : 0;
});

}  // namespace

namespace engine::packs {

bool arrived(std::string_view pack) {
  return packArrived(std::string(pack).c_str()) != 0;
}

float progress(std::string_view pack) {
  return static_cast<float>(packProgress(std::string(pack).c_str()));
}

void want(std::string_view pack) {
  packWant(std::string(pack).c_str());
}

bool coming(std::string_view asset) {
  return packComing(std::string(asset).c_str()) != 0;
}

}  // namespace engine::packs

extern "C" {

// A pack's files were written under the assets folder, between two frames.
EMSCRIPTEN_KEEPALIVE void engine_page_pack_arrived() {
  engine::Audio::getInstance().filesArrived();
}

}  // extern "C"
