#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Renderer.h"

// The software path: SDL's software renderer draws some pictures wrongly or
// slowly, and these are drawn by other means.

namespace engine {

namespace {

bool vertical(SDL_FPoint a, SDL_FPoint b) {
  return SDL_fabsf(b.x - a.x) < SDL_fabsf(b.y - a.y);
}

SDL_FPoint lerp2(SDL_FPoint o, SDL_FPoint u, SDL_FPoint v, float s, float t) {
  return {o.x + (u.x - o.x) * s + (v.x - o.x) * t, o.y + (u.y - o.y) * s + (v.y - o.y) * t};
}

// Pieces of a subdivided quad stay below this many pixels (and texels) a side.
constexpr float kSoftwarePiece = 256;
// Scaled copies are made up to the size of a large screen.
constexpr int kMaxScaledSide = 4096;

// One axis of a picture cut to the output: pieces of whole texels, each
// put on whole pixels.
struct Span {
  int src, srcLen;
  float dst, dstLen;
};

// SDL's software renderer scales a picture that reaches past the output's
// edge whole into a scratch surface before clipping it: a wide background
// seen in part cost a full-size scale, clear and copy on every frame. The
// part on the output is cut out here instead. SDL places pictures on whole
// pixels and texels only, so the cut runs along whole texels, each put to
// the nearest pixel of where it belongs (never a whole texel off, which a
// magnified picture would show), and the sliver between the edge and the
// first whole texel is filled from that texel's neighbour. The picture
// runs from `d` for `len` pixels over texels `s` to `s + n` (backwards when
// `flip`), the output from 0 to `extent`. Returns the number of spans (0
// when nothing shows).
int cutAxis(float d, float len, int s, int n, bool flip, float extent, Span (&out)[3]) {
  const float v0 = SDL_max(d, 0.0f), v1 = SDL_min(d + len, extent);
  if (v1 <= v0 || n <= 0 || len <= 0) return 0;
  if (v0 == d && v1 == d + len) {
    out[0] = {s, n, d, len};
    return 1;
  }
  const float perTexel = len / static_cast<float>(n);
  // Texels along the drawing direction: t in [0, n] at pixel d + t * perTexel.
  auto texels = [&](int t0, int t1) {
    return flip ? std::pair{s + n - t1, t1 - t0} : std::pair{s + t0, t1 - t0};
  };
  auto at = [&](int t) { return SDL_roundf(d + static_cast<float>(t) * perTexel); };
  const float e0 = SDL_floorf(v0), e1 = SDL_ceilf(v1);
  int t0 = static_cast<int>(SDL_ceilf((v0 - d) / perTexel));
  int t1 = static_cast<int>(SDL_floorf((v1 - d) / perTexel));
  t0 = SDL_clamp(t0, 0, n);
  t1 = SDL_clamp(t1, 0, n);
  int count = 0;
  if (t1 <= t0 || at(t1) <= at(t0)) {
    // Magnified past the view: what shows lies within a texel or two.
    const int a = SDL_clamp(static_cast<int>(SDL_floorf((v0 - d) / perTexel)), 0, n - 1);
    const int b = SDL_clamp(static_cast<int>(SDL_ceilf((v1 - d) / perTexel)), a + 1, n);
    auto [src, srcLen] = texels(a, b);
    out[count++] = {src, srcLen, e0, e1 - e0};
    return count;
  }
  const float m0 = SDL_max(at(t0), e0), m1 = SDL_min(at(t1), e1);
  if (m0 > e0 && t0 > 0) {
    auto [src, srcLen] = texels(t0 - 1, t0);
    out[count++] = {src, srcLen, e0, m0 - e0};
  }
  auto [src, srcLen] = texels(t0, t1);
  out[count++] = {src, srcLen, m0, m1 - m0};
  if (e1 > m1 && t1 < n) {
    auto [src2, srcLen2] = texels(t1, t1 + 1);
    out[count++] = {src2, srcLen2, m1, e1 - m1};
  }
  return count;
}

}  // namespace

// SDL's software rasteriser has two faults this works around: it crashes on
// some large textured triangles, and it draws a triangle pair that forms an
// axis-aligned rectangle as a plain copy that comes out mirrored when the
// texture is a quarter turn off the screen. Upright (or mirrored) rectangles
// therefore go through SDL_RenderCopyEx, which is also faster, and everything
// else is cut into small pieces; a quarter-turned rectangle is moved off the
// axis by an invisible amount so it stays on the triangle path. The quad is a
// parallelogram (an affine image of a box), so the pieces are exact.
void Renderer::queueSoftwareQuad(Texture::Impl& picture, SDL_BlendMode mode,
                                 const SDL_Vertex (&c)[4]) {
  SDL_Texture* texture = picture.texture.get();
  const SDL_FPoint p[4] = {c[0].position, c[1].position, c[2].position, c[3].position};
  const SDL_FPoint uv[4] = {c[0].tex_coord, c[1].tex_coord, c[2].tex_coord, c[3].tex_coord};
  const bool straight = axisAligned(p[0], p[1], p[2], p[3]);
  const bool turned = vertical(p[0], p[1]) != vertical(uv[0], uv[1]);
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);

  if (straight && !turned && axisAligned(uv[0], uv[1], uv[2], uv[3])) {
    batch_.flush();
    auto lo = [](float a, float b) { return a < b ? a : b; };
    float u0 = lo(uv[0].x, uv[2].x), v0 = lo(uv[0].y, uv[2].y);
    SDL_Rect src{static_cast<int>(SDL_roundf(u0 * tw)), static_cast<int>(SDL_roundf(v0 * th)),
                 static_cast<int>(SDL_roundf(SDL_fabsf(uv[2].x - uv[0].x) * tw)),
                 static_cast<int>(SDL_roundf(SDL_fabsf(uv[2].y - uv[0].y) * th))};
    SDL_FRect dst{lo(p[0].x, p[2].x), lo(p[0].y, p[2].y), SDL_fabsf(p[2].x - p[0].x),
                  SDL_fabsf(p[2].y - p[0].y)};
    int flip = SDL_FLIP_NONE;
    if ((p[2].x - p[0].x) * (uv[2].x - uv[0].x) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((p[2].y - p[0].y) * (uv[2].y - uv[0].y) < 0) flip |= SDL_FLIP_VERTICAL;
    batch_.restart();
    // Drawn at another size: a copy scaled once, put down pixel for pixel.
    // The size is rounded by itself, not from the rounded edges, so a
    // picture moving by fractions of a pixel keeps its copy.
    const SDL_Rect whole{static_cast<int>(SDL_roundf(dst.x)), static_cast<int>(SDL_roundf(dst.y)),
                         static_cast<int>(SDL_roundf(dst.w)), static_cast<int>(SDL_roundf(dst.h))};
    bool from = true;
    const SDL_FRect at{static_cast<float>(whole.x), static_cast<float>(whole.y),
                       static_cast<float>(whole.w), static_cast<float>(whole.h)};
    const SDL_FRect* to = &dst;
    if ((whole.w != src.w || whole.h != src.h) && whole.w > 0 && whole.h > 0 &&
        whole.w <= kMaxScaledSide && whole.h <= kMaxScaledSide) {
      if (SDL_Texture* copy =
              scaled_.get(sdl_, &picture, picture.pixels.get(), src, whole.w, whole.h, draws_)) {
        texture = copy;
        from = false;
        to = &at;
      }
    }
    Span xs[3], ys[3];
    int nx = 1, ny = 1;
    if (from) {
      nx = cutAxis(dst.x, dst.w, src.x, src.w, flip & SDL_FLIP_HORIZONTAL, size_.width, xs);
      ny = cutAxis(dst.y, dst.h, src.y, src.h, flip & SDL_FLIP_VERTICAL, size_.height, ys);
      if (nx == 0 || ny == 0) return;
    }
    // Most pictures are neither tinted nor faded: no modulation to set and
    // put back.
    const SDL_Color k = c[0].color;
    const bool tinted = k.r != 255 || k.g != 255 || k.b != 255;
    SDL_SetTextureBlendMode(texture, mode);
    if (tinted) SDL_SetTextureColorMod(texture, k.r, k.g, k.b);
    if (k.a != 255) SDL_SetTextureAlphaMod(texture, k.a);
    // SDL's software copy with a flip goes through two scratch surfaces
    // made for the call (a scaled one and a turned one); without, it blits
    // straight onto the output.
    auto copy = [&](const SDL_Rect* part, const SDL_FRect* onto) {
      if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(sdl_, texture, part, onto);
      } else {
        SDL_RenderCopyExF(sdl_, texture, part, onto, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
      }
    };
    if (!from) copy(nullptr, to);
    for (int j = 0; from && j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const SDL_Rect part{xs[i].src, ys[j].src, xs[i].srcLen, ys[j].srcLen};
        const SDL_FRect onto{xs[i].dst, ys[j].dst, xs[i].dstLen, ys[j].dstLen};
        copy(&part, &onto);
      }
    }
    if (tinted) SDL_SetTextureColorMod(texture, 255, 255, 255);
    if (k.a != 255) SDL_SetTextureAlphaMod(texture, 255);
    return;
  }

  if (drawTurned(picture, mode, c)) return;

  auto length = [](SDL_FPoint a, SDL_FPoint b, float sx, float sy) {
    float dx = (b.x - a.x) * sx, dy = (b.y - a.y) * sy;
    return SDL_sqrtf(dx * dx + dy * dy);
  };
  auto pieces = [](float len) {
    int n = static_cast<int>(SDL_ceilf(len / kSoftwarePiece));
    return n < 1 ? 1 : (n > 64 ? 64 : n);
  };
  const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
  const int nx = pieces(SDL_max(length(p[0], p[1], 1, 1), length(uv[0], uv[1], fw, fh)));
  const int ny = pieces(SDL_max(length(p[0], p[3], 1, 1), length(uv[0], uv[3], fw, fh)));
  SDL_Vertex piece[4];
  for (int k = 0; k < 4; ++k) piece[k].color = c[0].color;
  for (int j = 0; j < ny; ++j) {
    const float t0 = static_cast<float>(j) / ny, t1 = static_cast<float>(j + 1) / ny;
    for (int i = 0; i < nx; ++i) {
      const float s0 = static_cast<float>(i) / nx, s1 = static_cast<float>(i + 1) / nx;
      const float st[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
      for (int k = 0; k < 4; ++k) {
        piece[k].position = lerp2(p[0], p[1], p[3], st[k][0], st[k][1]);
        piece[k].tex_coord = lerp2(uv[0], uv[1], uv[3], st[k][0], st[k][1]);
      }
      if (straight && turned) piece[3].position.x += 1.0f / 256;
      batch_.append(texture, mode, piece);
    }
  }
}

namespace {

bool isArgbLayout(Uint32 format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// (s, t) in [0, 1) along a row of pixel centres: the pixels from `from` up
// to `to` (not included) whose s = s0 + ds * (x - x0) lies in it.
void narrow(float s0, float ds, int x0, int& from, int& to) {
  if (ds == 0) {
    if (s0 < 0 || s0 >= 1) to = from;
    return;
  }
  float a = (0 - s0) / ds, b = (1 - s0) / ds;
  if (ds < 0) std::swap(a, b);
  // s reaches 0 at a and 1 at b (when growing); the pixel at b is out.
  const int lo = x0 + static_cast<int>(SDL_ceilf(a - 1e-4f));
  const int hi = x0 + static_cast<int>(SDL_ceilf(b - 1e-4f));
  from = SDL_max(from, lo);
  to = SDL_min(to, hi);
}

}  // namespace

// SDL's software rasteriser blends a textured triangle pixel by pixel
// through its general converter: turned pieces of wood cost most of a
// frame at 1600 x 960. A turned picture is a parallelogram, so each row of
// the output crosses it in one span, walked here with the texel position
// stepped along it (nearest texel, as SDL's triangles sample).
bool Renderer::drawTurned(Texture::Impl& picture, SDL_BlendMode mode, const SDL_Vertex (&c)[4]) {
  SDL_Surface* src = picture.pixels.get();
  SDL_Surface* out = softwareTarget();
  if (!src || !out || !isArgbLayout(src->format->format) || !isArgbLayout(out->format->format) ||
      SDL_MUSTLOCK(src) || SDL_MUSTLOCK(out))
    return false;
  const SDL_FPoint p0 = c[0].position, p1 = c[1].position, p3 = c[3].position;
  const SDL_FPoint e1{p1.x - p0.x, p1.y - p0.y}, e2{p3.x - p0.x, p3.y - p0.y};
  const float det = e1.x * e2.y - e1.y * e2.x;
  if (SDL_fabsf(det) < 1e-6f) return true;  // edge-on: nothing shows
  // Everything SDL still holds goes first, so the order of drawing stays.
  batch_.flush();
  batch_.restart();
  SDL_RenderFlush(sdl_);

  SDL_Rect area{0, 0, out->w, out->h};
  if (SDL_RenderIsClipEnabled(sdl_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl_, &clip);
    if (!SDL_IntersectRect(&area, &clip, &area)) return true;
  }
  float minX = p0.x, maxX = p0.x, minY = p0.y, maxY = p0.y;
  for (const SDL_Vertex& v : c) {
    minX = SDL_min(minX, v.position.x), maxX = SDL_max(maxX, v.position.x);
    minY = SDL_min(minY, v.position.y), maxY = SDL_max(maxY, v.position.y);
  }
  const int x0 = SDL_max(area.x, static_cast<int>(SDL_floorf(minX)));
  const int x1 = SDL_min(area.x + area.w, static_cast<int>(SDL_ceilf(maxX)));
  const int y0 = SDL_max(area.y, static_cast<int>(SDL_floorf(minY)));
  const int y1 = SDL_min(area.y + area.h, static_cast<int>(SDL_ceilf(maxY)));
  if (x0 >= x1 || y0 >= y1) return true;

  // s along p0 -> p1, t along p0 -> p3, and their steps per pixel.
  const float dsdx = e2.y / det, dtdx = -e1.y / det;
  const SDL_FPoint uv0 = c[0].tex_coord;
  const SDL_FPoint du{c[1].tex_coord.x - uv0.x, c[1].tex_coord.y - uv0.y};
  const SDL_FPoint dv{c[3].tex_coord.x - uv0.x, c[3].tex_coord.y - uv0.y};
  const float tw = static_cast<float>(src->w), th = static_cast<float>(src->h);
  // Texels per pixel along a row, in 16.16.
  const auto fixed = [](float v) { return static_cast<std::int64_t>(SDL_floorf(v * 65536.0f)); };
  const std::int64_t stepX = fixed((dsdx * du.x + dtdx * dv.x) * tw);
  const std::int64_t stepY = fixed((dsdx * du.y + dtdx * dv.y) * th);
  const std::int64_t maxTx = (static_cast<std::int64_t>(src->w) << 16) - 1;
  const std::int64_t maxTy = (static_cast<std::int64_t>(src->h) << 16) - 1;

  const SDL_Color k = c[0].color;
  const bool srcAlpha = src->format->format == SDL_PIXELFORMAT_ARGB8888;
  const bool tinted = k.r != 255 || k.g != 255 || k.b != 255;
  const bool copy = mode == SDL_BLENDMODE_NONE && !tinted;
  const auto* texels = static_cast<const Uint8*>(src->pixels);
  auto* pixels = static_cast<Uint8*>(out->pixels);

  for (int y = y0; y < y1; ++y) {
    const float dx = static_cast<float>(x0) + 0.5f - p0.x;
    const float dy = static_cast<float>(y) + 0.5f - p0.y;
    const float s = (dx * e2.y - dy * e2.x) / det;
    const float t = (e1.x * dy - e1.y * dx) / det;
    int from = x0, to = x1;
    narrow(s, dsdx, x0, from, to);
    narrow(t, dtdx, x0, from, to);
    if (from >= to) continue;
    const float n = static_cast<float>(from - x0);
    const float ss = s + dsdx * n, tt = t + dtdx * n;
    std::int64_t u = fixed((uv0.x + ss * du.x + tt * dv.x) * tw);
    std::int64_t v = fixed((uv0.y + ss * du.y + tt * dv.y) * th);
    auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = from; x < to; ++x, u += stepX, v += stepY) {
      const auto tx = static_cast<int>(std::clamp<std::int64_t>(u, 0, maxTx) >> 16);
      const auto ty = static_cast<int>(std::clamp<std::int64_t>(v, 0, maxTy) >> 16);
      const Uint32 texel = reinterpret_cast<const Uint32*>(
          texels + static_cast<std::ptrdiff_t>(ty) * src->pitch)[tx];
      if (copy) {
        row[x] = texel | 0xFF000000u;
        continue;
      }
      Uint32 a = srcAlpha ? texel >> 24 : 255;
      if (k.a != 255) a = (a * k.a + 127) / 255;
      if (mode == SDL_BLENDMODE_NONE) a = 255;
      if (a == 0) continue;
      Uint32 r = (texel >> 16) & 0xFF, g = (texel >> 8) & 0xFF, b = texel & 0xFF;
      if (tinted) {
        r = (r * k.r + 127) / 255, g = (g * k.g + 127) / 255, b = (b * k.b + 127) / 255;
      }
      if (a == 255) {
        row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        continue;
      }
      const Uint32 d = row[x], keep = 255 - a;
      const Uint32 dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
      r = (r * a + dr * keep + 127) / 255;
      g = (g * a + dg * keep + 127) / 255;
      b = (b * a + db * keep + 127) / 255;
      const Uint32 outA = a + (da * keep + 127) / 255;
      row[x] = (outA << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

SDL_Surface* Renderer::softwareTarget() const {
  if (!software_) return nullptr;
  if (target_) return target_;
  SDL_Window* window = SDL_RenderGetWindow(sdl_);
  return window ? SDL_GetWindowSurface(window) : nullptr;
}

}  // namespace engine
