// Sprite sheets are XML property lists. The accepted layout:
//
//   <plist version="1.0"><dict>
//     <key>frames</key><dict>
//       <key>NAME.png</key><dict>
//         <key>frame</key><string>{{x,y},{w,h}}</string>
//         <key>offset</key><string>{ox,oy}</string>
//         <key>rotated</key><false/>
//         <key>sourceColorRect</key><string>{{x,y},{w,h}}</string>
//         <key>sourceSize</key><string>{W,H}</string>
//       </dict>
//       ...
//     </dict>
//     <key>metadata</key><dict>
//       <key>format</key><integer>2</integer>
//       <key>realTextureFileName</key><string>sheet.png</string>
//       <key>size</key><string>{W,H}</string>
//       <key>textureFileName</key><string>sheet.png</string>
//     </dict>
//   </dict></plist>
//
// - "frame": x, y from the texture's top-left corner, w, h the frame's size
//   as shown. A rotated frame (<true/>) is stored turned 90 degrees clockwise,
//   so it covers h x w texture pixels starting at (x, y).
// - "offset": where the trimmed rect's centre sits relative to the centre of
//   the untrimmed picture, in points with y up. Defaults to {0,0}.
// - "sourceSize": the untrimmed picture's size (the sprite's content size).
//   Defaults to the frame's size. "sourceColorRect" is accepted and unused.
// - "format" 1 is the same without "rotated". Format 3 keys are accepted too
//   ("textureRect", "spriteOffset", "textureRotated", "spriteSourceSize",
//   "aliases"), as are format 0 numbers ("x", "y", "width", "height",
//   "offsetX", "offsetY", "originalWidth", "originalHeight"). Each frame is
//   read by the keys it carries.
// - Numbers may be integers or decimals; spaces inside the braces are fine.
// - Rectangles are in points: the pixels of the texture the sheet names. The
//   same sheet serves that texture's "@2x" file (TextureCache picks it on
//   dense outputs), which holds every frame at doubled pixels.
//
// A sheet is taken whole or not at all: an unreadable file, a broken
// structure, a value that does not parse, or a frame outside its texture
// rejects the sheet, so no half-loaded level can show up.

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Numbers.h"
#include "engine/Texture.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

std::string_view textOf(const XMLElement* e) {
  const char* t = e ? e->GetText() : nullptr;
  return t ? std::string_view(t) : std::string_view();
}

bool named(const XMLElement* e, std::string_view name) {
  return e && std::string_view(e->Name()) == name;
}

// The value element that follows <key>`key`</key> in a <dict>.
const XMLElement* dictValue(const XMLElement* dict, std::string_view key) {
  for (const XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (!named(e, "key")) continue;
    const XMLElement* value = e->NextSiblingElement();
    if (textOf(e) == key) return value;
    if (!value) break;
    e = value;
  }
  return nullptr;
}

// Reads exactly `count` numbers from a text such as "{{x,y},{w,h}}".
bool parseNumbers(std::string_view text, float* out, int count) {
  int found = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (found == count) return false;
    const char* begin = text.data() + i;
    if (*begin == '+') ++begin;  // from_chars refuses a leading plus
    float value = 0;
    auto [end, ec] = fromChars(begin, text.data() + text.size(), value);
    if (ec != std::errc() || end == begin || !std::isfinite(value)) return false;
    out[found++] = value;
    i = static_cast<std::size_t>(end - text.data());
  }
  return found == count;
}

// A lone number in <integer>, <real> or <string>.
bool numberValue(const XMLElement* e, float& out) {
  if (!named(e, "integer") && !named(e, "real") && !named(e, "string")) return false;
  return parseNumbers(textOf(e), &out, 1);
}

// <true/> or <false/>; a missing key reads false.
bool boolValue(const XMLElement* e, bool& out) {
  if (!e) {
    out = false;
    return true;
  }
  if (named(e, "true") || named(e, "false")) {
    out = named(e, "true");
    return true;
  }
  return false;
}

bool rectValue(const XMLElement* e, Rect& out) {
  float v[4];
  if (!named(e, "string") || !parseNumbers(textOf(e), v, 4)) return false;
  out = Rect(v[0], v[1], v[2], v[3]);
  return true;
}

bool pairValue(const XMLElement* e, float& x, float& y) {
  float v[2];
  if (!named(e, "string") || !parseNumbers(textOf(e), v, 2)) return false;
  x = v[0];
  y = v[1];
  return true;
}

struct ParsedFrame {
  std::string name;
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;
};

// Fills `f` from one frame dict; returns an empty text or what is wrong.
std::string parseFrame(const XMLElement* dict, ParsedFrame& f) {
  bool hasOriginal = false;
  if (const XMLElement* frame = dictValue(dict, "frame")) {
    if (!rectValue(frame, f.rect)) return "bad \"frame\"";
    if (!boolValue(dictValue(dict, "rotated"), f.rotated)) return "bad \"rotated\"";
    if (const XMLElement* o = dictValue(dict, "offset")) {
      if (!pairValue(o, f.offset.x, f.offset.y)) return "bad \"offset\"";
    }
    if (const XMLElement* s = dictValue(dict, "sourceSize")) {
      if (!pairValue(s, f.originalSize.width, f.originalSize.height)) return "bad \"sourceSize\"";
      hasOriginal = true;
    }
  } else if (const XMLElement* rect = dictValue(dict, "textureRect")) {
    if (!rectValue(rect, f.rect)) return "bad \"textureRect\"";
    if (!boolValue(dictValue(dict, "textureRotated"), f.rotated)) return "bad \"textureRotated\"";
    if (const XMLElement* o = dictValue(dict, "spriteOffset")) {
      if (!pairValue(o, f.offset.x, f.offset.y)) return "bad \"spriteOffset\"";
    }
    if (const XMLElement* s = dictValue(dict, "spriteSourceSize")) {
      if (!pairValue(s, f.originalSize.width, f.originalSize.height)) {
        return "bad \"spriteSourceSize\"";
      }
      hasOriginal = true;
    }
    if (const XMLElement* a = dictValue(dict, "aliases")) {
      if (!named(a, "array")) return "bad \"aliases\"";
      for (const XMLElement* s = a->FirstChildElement(); s; s = s->NextSiblingElement()) {
        if (!named(s, "string") || textOf(s).empty()) return "bad alias";
        f.aliases.emplace_back(textOf(s));
      }
    }
  } else if (dictValue(dict, "x")) {
    float x, y, w, h;
    if (!numberValue(dictValue(dict, "x"), x) || !numberValue(dictValue(dict, "y"), y) ||
        !numberValue(dictValue(dict, "width"), w) || !numberValue(dictValue(dict, "height"), h)) {
      return "bad x/y/width/height";
    }
    f.rect = Rect(x, y, w, h);
    if (dictValue(dict, "offsetX") && (!numberValue(dictValue(dict, "offsetX"), f.offset.x) ||
                                       !numberValue(dictValue(dict, "offsetY"), f.offset.y))) {
      return "bad offsetX/offsetY";
    }
    if (dictValue(dict, "originalWidth")) {
      if (!numberValue(dictValue(dict, "originalWidth"), f.originalSize.width) ||
          !numberValue(dictValue(dict, "originalHeight"), f.originalSize.height)) {
        return "bad originalWidth/originalHeight";
      }
      hasOriginal = true;
    }
  } else {
    return "no frame rectangle";
  }
  if (f.rect.size.width <= 0 || f.rect.size.height <= 0) return "empty frame rectangle";
  if (!hasOriginal) f.originalSize = f.rect.size;
  if (f.originalSize.width < 0 || f.originalSize.height < 0) return "negative source size";
  return {};
}

std::string defaultTextureName(std::string_view plist) {
  std::string name(plist);
  auto dot = name.rfind('.');
  auto slash = name.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
  return name + ".png";
}

bool reject(std::string_view plist, std::string_view why) {
  logf("sprite sheet %.*s: %.*s", static_cast<int>(plist.size()), plist.data(),
       static_cast<int>(why.size()), why.data());
  Assets::getInstance().reportMissing("sheet", plist);
  return false;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache instance;
  return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistFile,
                                               std::string_view textureFile) {
  tinyxml2::XMLDocument doc;
  std::string path = Assets::getInstance().path(plistFile);
  if (plistFile.empty() || doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
    return reject(plistFile, doc.ErrorStr() ? doc.ErrorStr() : "cannot be read");
  }
  const XMLElement* plist = doc.RootElement();
  const XMLElement* root = named(plist, "plist") ? plist->FirstChildElement("dict") : nullptr;
  if (!root) return reject(plistFile, "no <plist><dict>");
  const XMLElement* frames = dictValue(root, "frames");
  if (!named(frames, "dict")) return reject(plistFile, "no frames dict");

  std::string texName(textureFile);
  if (const XMLElement* meta = dictValue(root, "metadata")) {
    if (!named(meta, "dict")) return reject(plistFile, "bad metadata");
    if (const XMLElement* fmt = dictValue(meta, "format")) {
      float format = -1;
      if (!numberValue(fmt, format) || format < 0 || format > 3) {
        return reject(plistFile, "unknown format");
      }
    }
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
      if (texName.empty()) texName = textOf(dictValue(meta, key));
    }
    // The sheet names its texture relative to its own folder.
    if (textureFile.empty() && !texName.empty()) {
      auto slash = plistFile.rfind('/');
      if (slash != std::string_view::npos) texName.insert(0, plistFile.substr(0, slash + 1));
    }
  }
  if (texName.empty()) texName = defaultTextureName(plistFile);

  std::vector<ParsedFrame> parsed;
  for (const XMLElement* e = frames->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (!named(e, "key")) return reject(plistFile, "frames dict out of order");
    const XMLElement* dict = e->NextSiblingElement();
    ParsedFrame f;
    f.name = textOf(e);
    if (f.name.empty() || !named(dict, "dict")) return reject(plistFile, "bad frame entry");
    std::string why = parseFrame(dict, f);
    if (!why.empty()) return reject(plistFile, f.name + ": " + why);
    parsed.push_back(std::move(f));
    e = dict;
  }

  Ref<Texture> texture = TextureCache::getInstance().addImage(texName);
  if (!texture) return false;  // reported as a missing picture
  Size texSize = texture->getContentSize();
  for (const ParsedFrame& f : parsed) {
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.origin.x + w > texSize.width ||
        f.rect.origin.y + h > texSize.height) {
      return reject(plistFile, f.name + ": outside the texture");
    }
  }
  for (ParsedFrame& f : parsed) {
    auto frame = make<SpriteFrame>(texture, f.rect, f.rotated, f.offset, f.originalSize);
    for (const std::string& alias : f.aliases) frames_[alias] = frame;
    frames_[std::move(f.name)] = std::move(frame);
  }
  return true;
}

Ref<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(std::string_view frameName) const {
  auto it = frames_.find(frameName);
  return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::addSpriteFrame(Ref<SpriteFrame> frame, std::string_view name) {
  if (!frame || name.empty()) return;
  frames_.insert_or_assign(std::string(name), std::move(frame));
}

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
}

}  // namespace engine
