#include "engine/Assets.h"

#include "engine/Log.h"
#include "engine/PageHooks.h"

namespace engine {

Assets& Assets::getInstance() {
  static Assets instance;
  // A page hosting the game reads what failed to load, one a line.
  static const bool exposed = [] {
    exposeToPage("missing", [] {
      std::string out;
      for (const std::string& m : instance.missing_) out += m + "\n";
      return out;
    });
    return true;
  }();
  (void)exposed;
  return instance;
}

std::string Assets::path(std::string_view name) const {
  // An unset directory means the working directory, not the file-system root.
  if (dir_.empty()) return std::string(name);
  std::string out = dir_;
  // The early return keeps back() off an empty string; "data" and "data/" both give "data/a.png".
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

void Assets::reportMissing(std::string_view kind, std::string_view name) {
  std::string key;
  key.reserve(kind.size() + 2 + name.size());
  key.append(kind).append(": ").append(name);
  // Inserting a known key yields false, so repeated failures stay quiet.
  if (missing_.insert(key).second) {
    logf("missing %.*s", static_cast<int>(key.size()), key.data());
  }
}

}  // namespace engine
