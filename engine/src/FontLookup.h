#pragma once
// Internal: where the labels' fonts come from. On the desktop fontconfig
// maps family names to installed fonts (native/FontLookup.cpp); a page reads
// the font table the build put beside the assets (web/FontLookup.cpp). Main
// thread only.

#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::fonts {

struct Face {
  std::string file;
  int index = 0;
  std::string family;
};

// The face that shows `text` (its code points) when `family` is asked for:
// the family's own, or the fallback language's where the family has none or
// cannot show every character. Null when there is neither. `fuller` is set
// when that face lacks characters that a fuller one, still to come, may
// have (see whenFullerFace).
const Face* faceFor(const std::string& family, const std::vector<char32_t>& text, bool& fuller);
// Runs `then` once a fuller face has come, if one is coming.
void whenFullerFace(std::function<void()> then);
// The language whose font shows what a requested font cannot (empty: none).
void setFallbackLanguage(std::string language);
// The face in `file` at `pixels`, opened once; null when it cannot be (said
// once a font).
TTF_Font* open(const std::string& file, int index, int pixels);

}  // namespace engine::fonts
