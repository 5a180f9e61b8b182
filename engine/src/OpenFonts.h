#pragma once
// Internal: the SDL_ttf side of the labels' fonts, shared by the fontconfig
// lookup and the web's font table: each file, face and pixel size is opened
// once, and SDL_ttf is started on first use. Main thread only.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "SdlPtr.h"
#include "engine/Log.h"

namespace engine {

class OpenFonts {
 public:
  OpenFonts() = default;
  OpenFonts(const OpenFonts&) = delete;
  OpenFonts& operator=(const OpenFonts&) = delete;
  ~OpenFonts() {
    // Closed before SDL_ttf stops.
    fonts_.clear();
    if (started_) TTF_Quit();
  }

  // Null when SDL_ttf or the file cannot be opened (said once a font).
  TTF_Font* open(const std::string& file, int index, int pixels) {
    if (!TTF_WasInit()) {
      if (TTF_Init() != 0) {
        logf("label: cannot start the font renderer: %s", TTF_GetError());
        return nullptr;
      }
      started_ = true;
    }
    auto key = std::make_tuple(file, index, pixels);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixels, index);
    if (!font) logf("label: cannot open %s: %s", file.c_str(), TTF_GetError());
    fonts_.emplace(key, TtfFont(font));
    return font;
  }

 private:
  std::map<std::tuple<std::string, int, int>, TtfFont> fonts_;
  bool started_ = false;
};

}  // namespace engine
