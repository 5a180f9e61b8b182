#pragma once
// Where assets are read from, and which of them could not be loaded.

#include <set>
#include <string>
#include <string_view>

namespace engine {

class Assets {
 public:
  static Assets& getInstance();
  void setDirectory(std::string dir) { dir_ = std::move(dir); }
  const std::string& directory() const { return dir_; }
  // Full path of an asset file name.
  std::string path(std::string_view name) const;
  // Records (and logs once) a picture, frame, sheet or sound that failed to load.
  void reportMissing(std::string_view kind, std::string_view name);
  const std::set<std::string>& missing() const { return missing_; }
  void clearMissing() { missing_.clear(); }

 private:
  std::string dir_;
  std::set<std::string> missing_;  // "picture: NAME", "frame: NAME", "sound: NAME"
};

}  // namespace engine
