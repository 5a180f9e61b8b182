#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "FontLookup.h"
#include "Renderer.h"
#include "SdlPtr.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderContext.h"

namespace engine {

namespace {

// Decodes one code point at `i`; returns its length, or 0 for an invalid
// sequence (overlong, surrogate, beyond U+10FFFF, truncated).
std::size_t decodeOne(std::string_view s, std::size_t i, char32_t& cp) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Valid UTF-8 out: each bad byte becomes U+FFFD; NUL is dropped since the
// renderer takes C strings.
std::string sanitize(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    char32_t cp;
    std::size_t n = decodeOne(in, i, cp);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      if (cp != 0) out.append(in.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::vector<char32_t> codePoints(std::string_view s, std::vector<std::size_t>* offsets) {
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp;
    std::size_t n = decodeOne(s, i, cp);
    if (n == 0) n = 1, cp = 0xFFFD;  // not reached for sanitized text
    if (offsets) offsets->push_back(i);
    cps.push_back(cp);
    i += n;
  }
  if (offsets) offsets->push_back(s.size());
  return cps;
}

// Chinese punctuation that must not start a line.
bool closesLine(char32_t cp) {
  constexpr std::u32string_view kClosing = U"，。！？、；：）」』》”’";
  return kClosing.find(cp) != std::u32string_view::npos;
}

int textWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Chinese, Japanese and Korean text may break between any two characters.
bool breaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Breaks a paragraph into lines no wider than `width`: after spaces or
// between Chinese characters where it can, anywhere else when a word is too
// long. Stops once `maxLines` lines exist: a box shows no more than that, and
// a long text would otherwise cost a measurement of all of it per line.
void wrapParagraph(TTF_Font* font, std::string_view para, int width, std::size_t maxLines,
                   std::vector<std::string>& lines) {
  std::vector<std::size_t> at;
  std::vector<char32_t> cps = codePoints(para, &at);
  const std::size_t n = cps.size();
  auto piece = [&](std::size_t from, std::size_t to) {
    return std::string(para.substr(at[from], at[to] - at[from]));
  };
  std::size_t start = 0;
  if (n == 0) lines.emplace_back();
  while (start < n && lines.size() < maxLines) {
    // Every glyph is at least a pixel wide, so a line holds at most `width`
    // characters: never measure more than that.
    const std::size_t limit = std::min(n, start + static_cast<std::size_t>(std::max(width, 1)) + 1);
    if (limit == n && textWidth(font, piece(start, n)) <= width) {
      lines.push_back(piece(start, n));
      break;
    }
    // The longest prefix that fits, at least one character.
    std::size_t lo = start + 1, hi = limit - 1, best = start + 1;
    while (lo <= hi) {
      std::size_t mid = lo + (hi - lo) / 2;
      if (textWidth(font, piece(start, mid)) <= width) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    std::size_t end = best;
    // A last character wider than the box is a line of its own: there is
    // nothing after it to break before.
    if (best < n) {
      for (std::size_t p = best; p > start; --p) {
        if (cps[p] == U' ' ||
            ((breaksAnywhere(cps[p]) || breaksAnywhere(cps[p - 1])) && !closesLine(cps[p]))) {
          end = p;
          break;
        }
      }
      if (end == best && closesLine(cps[end]) && end - 1 > start) --end;
    }
    std::string line = piece(start, end);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    start = end;
    while (start < n && cps[start] == U' ') ++start;
  }
}

}  // namespace

struct Label::Impl {
  std::string resolvedFamily;
  // The laid-out text, kept to rasterise it again at another pixel scale.
  std::string file;
  int faceIndex = 0;
  std::string joined;  // the lines, one per '\n'
  bool hasText = false;
  float rasterScale = 0;  // output pixels per point the texture was made for
  SdlSurface pending;     // rendered but not yet uploaded (no renderer yet)
  Ref<Texture> texture;
  Size textureSize;  // pixels

  void upload(Renderer& r) {
    if (!pending) return;
    texture = r.createTexture("label", pending.get());
    pending.reset();
  }

  void raster(const Label& label, float scale);
};

void Label::setFallbackLanguage(std::string language) {
  fonts::setFallbackLanguage(std::move(language));
}

Ref<Label> Label::create(std::string_view text, std::string_view fontFamily, float fontSize,
                         Size dimensions, TextHAlign h, TextVAlign v) {
  auto label = make<Label>();
  label->text_ = sanitize(text);
  label->font_ = std::string(fontFamily);
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->hAlign_ = h;
  label->vAlign_ = v;
  label->rebuild();
  return label;
}

Label::Label() : impl_(std::make_unique<Impl>()) {
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() = default;

const std::string& Label::getResolvedFontFamily() const {
  return impl_->resolvedFamily;
}

void Label::setString(std::string_view text) {
  std::string clean = sanitize(text);
  if (clean == text_) return;
  text_ = std::move(clean);
  rebuild();
}

namespace {

TTF_Font* openFont(const std::string& file, int index, float points, float scale) {
  return fonts::open(file, index, std::max(1, static_cast<int>(std::lround(points * scale))));
}

}  // namespace

// Lines are broken and the content size is found at design size, so the
// layout is the same at any pixel scale; only the glyphs are drawn finer.
void Label::rebuild() {
  // A boxed label keeps its size whatever the text, so say so here.
  markDrawnStateChanged();
  impl_->texture.reset();
  impl_->pending.reset();
  impl_->textureSize = {};
  impl_->hasText = false;
  impl_->rasterScale = 0;
  const bool boxed = dimensions_.width > 0 && dimensions_.height > 0;
  setContentSize(boxed ? dimensions_ : Size{});

  bool fuller = false;
  const fonts::Face* f = fonts::faceFor(font_, codePoints(text_, nullptr), fuller);
  // Beyond the characters shipped: drawn again once the whole font is in.
  if (fuller) fonts::whenFullerFace([self = Ref<Label>(this)] { self->rebuild(); });
  if (!f) return;
  impl_->resolvedFamily = f->family;
  impl_->file = f->file;
  impl_->faceIndex = f->index;
  TTF_Font* font = openFont(f->file, f->index, fontSize_, 1);
  if (!font || text_.empty()) return;

  std::vector<std::string> lines;
  const int boxW = boxed ? static_cast<int>(std::ceil(dimensions_.width)) : 0;
  const int boxH = boxed ? static_cast<int>(std::ceil(dimensions_.height)) : 0;
  std::size_t from = 0;
  while (from <= text_.size()) {
    std::size_t nl = text_.find('\n', from);
    std::string_view para = std::string_view(text_).substr(
        from, nl == std::string::npos ? std::string::npos : nl - from);
    if (boxed) {
      const int lineSkip = std::max(1, TTF_FontLineSkip(font));
      const auto maxLines = static_cast<std::size_t>(boxH / lineSkip + 1);
      if (lines.size() >= maxLines) break;
      wrapParagraph(font, para, boxW, maxLines, lines);
    } else {
      lines.emplace_back(para);
    }
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  std::string& joined = impl_->joined;
  joined.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
  }
  impl_->hasText = true;

  Renderer* r = Director::getInstance().getRenderer();
  const float scale = r ? r->pixelScale() : 1;
  if (!boxed) {
    // One line measures as it renders; several are measured by rendering
    // them, since the renderer's own rules for blank and trailing lines
    // decide the height.
    int w = 0, h = 0;
    if (joined.find('\n') == std::string::npos && scale != 1) {
      if (TTF_SizeUTF8(font, joined.c_str(), &w, &h) != 0) w = h = 0;
    } else {
      impl_->raster(*this, 1);
      w = static_cast<int>(impl_->textureSize.width);
      h = static_cast<int>(impl_->textureSize.height);
    }
    // Only blanks: nothing to draw, but an unboxed label keeps a line's height.
    if (w <= 0 || h <= 0) {
      impl_->hasText = false;
      impl_->pending.reset();
      setContentSize(Size{0, static_cast<float>(TTF_FontLineSkip(font))});
      return;
    }
    setContentSize(Size{static_cast<float>(w), static_cast<float>(h)});
  }
  if (impl_->rasterScale != scale) impl_->raster(*this, scale);
  if (r) impl_->upload(*r);
}

void Label::Impl::raster(const Label& label, float scale) {
  pending.reset();
  texture.reset();
  textureSize = {};
  rasterScale = scale;
  TTF_Font* font = openFont(file, faceIndex, label.fontSize_, scale);
  if (!font) return;
  const TextHAlign hAlign = label.hAlign_;
  TTF_SetFontWrappedAlign(font, hAlign == TextHAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : hAlign == TextHAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                               : TTF_WRAPPED_ALIGN_RIGHT);
  // White glyphs: the node's colour tints them when drawn, so a colour change
  // needs no new texture.
  SdlSurface text(
      TTF_RenderUTF8_Blended_Wrapped(font, joined.c_str(), SDL_Color{255, 255, 255, 255}, 0));
  if (!text) return;

  const Size box = label.dimensions_;
  SdlSurface out;
  if (box.width > 0 && box.height > 0) {
    const int boxW = static_cast<int>(std::ceil(std::ceil(box.width) * scale));
    const int boxH = static_cast<int>(std::ceil(std::ceil(box.height) * scale));
    out.reset(SDL_CreateRGBSurfaceWithFormat(0, boxW, boxH, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return;
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    SDL_Rect dst{0, 0, text->w, text->h};
    if (hAlign == TextHAlign::Center) dst.x = (boxW - text->w) / 2;
    if (hAlign == TextHAlign::Right) dst.x = boxW - text->w;
    if (label.vAlign_ == TextVAlign::Center) dst.y = (boxH - text->h) / 2;
    if (label.vAlign_ == TextVAlign::Bottom) dst.y = boxH - text->h;
    // Copy, not blend: blending onto transparent pixels would darken the
    // glyph edges.
    SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(text.get(), nullptr, out.get(), &dst);
  } else {
    out = std::move(text);
  }
  textureSize = Size{static_cast<float>(out->w), static_cast<float>(out->h)};
  pending = std::move(out);
}

void Label::draw(RenderContext& ctx, const Affine& toWorld) {
  Renderer& renderer = ctx.renderer();
  // The window was resized or moved to a denser screen: the same layout,
  // drawn again with finer (or coarser) glyphs.
  if (impl_->hasText && impl_->rasterScale != renderer.pixelScale()) {
    impl_->raster(*this, renderer.pixelScale());
  }
  impl_->upload(renderer);
  if (!impl_->texture) return;
  const float k = impl_->rasterScale;
  const Size s = impl_->textureSize;
  const Rect quad(0, 0, s.width / k, s.height / k);
  Affine m = toWorld;
  // Upright and one texel to a pixel: put the texels on whole pixels, or
  // every glyph is smeared over two.
  if (m.b == 0 && m.c == 0 && std::fabs(m.a / k - 1) < 1e-3f && std::fabs(m.d / k - 1) < 1e-3f) {
    const Vec2 corner = m.apply({quad.getMinX(), quad.getMaxY()});
    m.tx += std::round(corner.x) - corner.x;
    m.ty += std::round(corner.y) - corner.y;
  }
  ctx.drawTexture(*impl_->texture, Rect(0, 0, s.width, s.height), false, quad, m, getColor(),
                  getOpacity());
}

}  // namespace engine
