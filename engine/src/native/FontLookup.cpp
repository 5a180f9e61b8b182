/*
 * Finds installed fonts through fontconfig and opens them at a pixel size. One FontLibrary serves
 * the functions at the end: it remembers the match for each family and one for the fallback
 * language, and forgets them when the asset directory changes. faceFor() takes the family's own
 * face first and turns to the fallback when that face is missing or lacks a character of the text.
 */
#include "FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OpenFonts.h"
#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine::fonts {

namespace {

// Copying a face copies the bare charset pointer without a new reference, so only the instance
// kept by FontLibrary may be released, by dropFaces() or dropFallback().
struct FontFace : Face {
  FcCharSet* charset = nullptr;  // owned
};

// Font lookup and open fonts, shared by every label. Main thread only.
class FontLibrary {
 public:
  ~FontLibrary() {
    dropFaces();
    if (config_) FcConfigDestroy(config_);
  }

  const FontFace* face(const std::string& family) {
    if (!ensureConfig()) return nullptr;
    auto it = faces_.find(family);
    // An entry with an empty file records a failed lookup, so the search and its log line are not
    // repeated for that family.
    if (it != faces_.end()) return it->second.file.empty() ? nullptr : &it->second;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FontFace found = match(pattern);
    if (found.file.empty()) logf("label: no font for family \"%s\"", family.c_str());
    // Map nodes do not move, so the returned pointer survives later insertions. It dies with
    // dropFaces(), when the asset directory changes.
    auto& slot = faces_[family] = std::move(found);
    return slot.file.empty() ? nullptr : &slot;
  }

  void setFallbackLanguage(std::string language) {
    // Setting the same language again keeps the face already found and pointers to it.
    if (language == fallbackLanguage_) return;
    fallbackLanguage_ = std::move(language);
    dropFallback();
  }

  // A face for the fallback language, for text the requested font cannot show.
  const FontFace* fallbackFace() {
    if (fallbackLanguage_.empty() || !ensureConfig()) return nullptr;
    if (!fallbackLooked_) {
      // Set before matching, so that a failed search also counts as done until dropFallback().
      fallbackLooked_ = true;
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_LANG,
                         reinterpret_cast<const FcChar8*>(fallbackLanguage_.c_str()));
      fallback_ = match(pattern);
    }
    return fallback_.file.empty() ? nullptr : &fallback_;
  }

  TTF_Font* font(const std::string& file, int index, int pixels) {
    return fonts_.open(file, index, pixels);
  }

 private:
  // The configuration follows the asset directory, whose fonts.conf maps the
  // family names the game asks for to installed fonts.
  bool ensureConfig() {
    const std::string& dir = Assets::getInstance().directory();
    // After a failed load config_ is null, so the next call tries again even for the same
    // directory.
    if (config_ && dir == configDir_) return true;
    if (config_) FcConfigDestroy(config_);
    dropFaces();
    configDir_ = dir;
    config_ = FcInitLoadConfig();
    if (!config_) {
      logLine("label: fontconfig has no configuration");
      return false;
    }
    // fontconfig reads relative names against its own folders, not ours.
    std::error_code ec;
    std::string extra =
        std::filesystem::absolute(Assets::getInstance().path("fonts.conf"), ec).string();
    if (std::filesystem::is_regular_file(extra, ec) &&
        !FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(extra.c_str()), FcTrue)) {
      logf("label: cannot read %s", extra.c_str());
    }
    // Comes after fonts.conf is parsed, so that font folders named there are scanned too.
    if (!FcConfigBuildFonts(config_)) logLine("label: fontconfig found no fonts");
    return true;
  }

  // Takes the pattern.
  FontFace match(FcPattern* pattern) {
    FontFace out;
    // The configuration's rules, with the aliases of fonts.conf, must be applied before the
    // defaults fill in what is still unset. FcFontMatch then picks the nearest font, so the family
    // found may differ from the one asked for.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    if (!m) return out;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) {
      out.file = reinterpret_cast<const char*>(file);
    }
    // Tells apart the faces of a collection, where one file holds several.
    if (FcPatternGetInteger(m, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
    if (FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch && family) {
      out.family = reinterpret_cast<const char*>(family);
    }
    if (FcPatternGetCharSet(m, FC_CHARSET, 0, &charset) == FcResultMatch && charset) {
      // Takes a reference of its own, since the charset would otherwise go with m below. The
      // strings are copied for the same reason.
      out.charset = FcCharSetCopy(charset);
    }
    FcPatternDestroy(m);
    return out;
  }

  void dropFaces() {
    for (auto& [family, f] : faces_) {
      if (f.charset) FcCharSetDestroy(f.charset);
    }
    faces_.clear();
    dropFallback();
  }

  void dropFallback() {
    if (fallback_.charset) FcCharSetDestroy(fallback_.charset);
    fallback_ = {};
    fallbackLooked_ = false;
  }

  FcConfig* config_ = nullptr;
  std::string configDir_;
  std::map<std::string, FontFace> faces_;
  std::string fallbackLanguage_;
  FontFace fallback_;
  bool fallbackLooked_ = false;
  OpenFonts fonts_;
};

FontLibrary& fontLibrary() {
  static FontLibrary library;
  return library;
}

bool covers(const FontFace& f, const std::vector<char32_t>& cps) {
  // A face with unknown coverage is taken as sufficient. Control characters such as a line feed
  // (0x0A, below 0x20) need no glyph and never force the fallback.
  if (!f.charset) return true;
  return std::all_of(cps.begin(), cps.end(), [&](char32_t cp) {
    return cp < 0x20 || FcCharSetHasChar(f.charset, static_cast<FcChar32>(cp));
  });
}

}  // namespace

const Face* faceFor(const std::string& family, const std::vector<char32_t>& text, bool& fuller) {
  FontLibrary& fonts = fontLibrary();
  const FontFace* f = fonts.face(family);
  if (!f || !covers(*f, text)) {
    // The fallback is not itself checked against the text. Without one, the family's face stays,
    // incomplete or null.
    if (const FontFace* other = fonts.fallbackFace()) f = other;
  }
  // Every installed font is there from the start.
  fuller = false;
  return f;
}

// The callback is dropped without being called, in keeping with faceFor(), which never announces a
// fuller face.
void whenFullerFace(std::function<void()>) {}

void setFallbackLanguage(std::string language) {
  fontLibrary().setFallbackLanguage(std::move(language));
}

TTF_Font* open(const std::string& file, int index, int pixels) {
  return fontLibrary().font(file, index, pixels);
}

}  // namespace engine::fonts
