// A page has no fontconfig: the build resolves every family the game's
// fonts.conf names to a shipped file and lists them in "fonts/fonts.txt"
// beside the assets, one "family<TAB>file<TAB>family of the file" a line
// ("*" for the face that covers what the others lack). That face is packed
// cut down to the game's own characters; "+" names the whole file on the
// site, fetched the first time a text (a server's notice) needs more.
// Coverage is asked of the font itself.

#include "FontLookup.h"

#include <SDL_ttf.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "OpenFonts.h"
#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine::fonts {
namespace {

struct FontFace : Face {
  TTF_Font* probe = nullptr;  // for coverage; owned by the library's cache
};

class FontLibrary {
 public:
  const FontFace* face(const std::string& family) {
    ensureTable();
    auto it = faces_.find(family);
    if (it == faces_.end()) {
      // Said once; the label then takes the fallback face.
      logf("label: no font for family \"%s\"", family.c_str());
      it = faces_.emplace(family, FontFace{}).first;
    }
    return it->second.file.empty() ? nullptr : &it->second;
  }

  // The build resolved "*" for the game's one fallback language; a game that
  // sets none has no fallback, as natively.
  void setFallbackLanguage(std::string language) { fallbackLanguage_ = std::move(language); }

  const FontFace* fallbackFace() {
    if (fallbackLanguage_.empty()) return nullptr;
    ensureTable();
    return fallback();
  }

  // Fetches the whole fallback face once; `then` runs when it is in (or at
  // once never, when there is none or it already came). Labels drawn with
  // missing characters ask this to be drawn again.
  void fetchWholeFace(std::function<void()> then) {
    ensureTable();
    if (whole_.file.empty() || wholeState_ == Whole::Loaded || wholeState_ == Whole::Failed) return;
    waiting_.push_back(std::move(then));
    if (wholeState_ == Whole::Fetching) return;
    wholeState_ = Whole::Fetching;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = this;
    attr.onsuccess = [](emscripten_fetch_t* fetch) {
      static_cast<FontLibrary*>(fetch->userData)->wholeArrived(fetch);
    };
    attr.onerror = attr.onsuccess;
    emscripten_fetch(&attr, wholeUrl_.c_str());
  }

  TTF_Font* font(const std::string& file, int index, int pixels) {
    return fonts_.open(file, index, pixels);
  }

 private:
  const FontFace* fallback() { return fallback_.file.empty() ? nullptr : &fallback_; }

  void wholeArrived(emscripten_fetch_t* fetch) {
    const bool ok = fetch->status >= 200 && fetch->status < 300 && fetch->numBytes > 0;
    if (ok) {
      std::ofstream out(whole_.file, std::ios::binary);
      out.write(fetch->data, static_cast<std::streamsize>(fetch->numBytes));
    } else {
      logf("label: cannot fetch %s (status %d)", wholeUrl_.c_str(), fetch->status);
    }
    emscripten_fetch_close(fetch);
    wholeState_ = ok ? Whole::Loaded : Whole::Failed;
    if (ok && (whole_.probe = font(whole_.file, whole_.index, 16))) fallback_ = whole_;
    std::vector<std::function<void()>> waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& then : waiting) then();
  }

  void ensureTable() {
    const std::string& dir = Assets::getInstance().directory();
    if (loaded_ && dir == tableDir_) return;
    loaded_ = true;
    tableDir_ = dir;
    faces_.clear();
    fallback_ = {};
    whole_ = {};
    wholeUrl_.clear();
    std::ifstream in(Assets::getInstance().path("fonts/fonts.txt"));
    if (!in) logLine("label: no font table (fonts/fonts.txt) among the assets");
    std::string line;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      const auto tab2 = line.find('\t', tab == std::string::npos ? tab : tab + 1);
      if (line.empty() || line[0] == '#' || tab2 == std::string::npos) continue;
      const std::string asked = line.substr(0, tab);
      FontFace f;
      f.file = Assets::getInstance().path(line.substr(tab + 1, tab2 - tab - 1));
      f.family = line.substr(tab2 + 1);
      if (asked != "+") f.probe = font(f.file, f.index, 16);
      if (asked == "+") {
        wholeUrl_ = line.substr(tab + 1, tab2 - tab - 1);
        whole_ = f;
      } else if (asked == "*") {
        fallback_ = f;
      } else {
        faces_[asked] = f;
      }
    }
  }

  bool loaded_ = false;
  std::string tableDir_;
  std::map<std::string, FontFace> faces_;
  FontFace fallback_;
  std::string fallbackLanguage_;
  enum class Whole { Absent, Fetching, Loaded, Failed };
  FontFace whole_;
  std::string wholeUrl_;  // relative to the page
  Whole wholeState_ = Whole::Absent;
  std::vector<std::function<void()>> waiting_;
  OpenFonts fonts_;
};

FontLibrary& fontLibrary() {
  static FontLibrary library;
  return library;
}

bool covers(const FontFace& f, const std::vector<char32_t>& cps) {
  if (!f.probe) return true;
  for (char32_t cp : cps) {
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(f.probe, static_cast<Uint32>(cp))) return false;
  }
  return true;
}

}  // namespace

const Face* faceFor(const std::string& family, const std::vector<char32_t>& text, bool& fuller) {
  FontLibrary& fonts = fontLibrary();
  const FontFace* f = fonts.face(family);
  if (!f || !covers(*f, text)) {
    if (const FontFace* other = fonts.fallbackFace()) f = other;
  }
  fuller = f && !covers(*f, text);
  return f;
}

void whenFullerFace(std::function<void()> then) {
  fontLibrary().fetchWholeFace(std::move(then));
}

void setFallbackLanguage(std::string language) {
  fontLibrary().setFallbackLanguage(std::move(language));
}

TTF_Font* open(const std::string& file, int index, int pixels) {
  return fontLibrary().font(file, index, pixels);
}

}  // namespace engine::fonts
