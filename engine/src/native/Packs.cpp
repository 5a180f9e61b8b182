#include "engine/Packs.h"

// Installed files are all there before the game starts.
namespace engine::packs {

bool arrived(std::string_view) {
  return true;
}

float progress(std::string_view) {
  return 1.0f;
}

void want(std::string_view) {}

bool coming(std::string_view) {
  return false;
}

}  // namespace engine::packs
