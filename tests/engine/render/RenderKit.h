#pragma once
// Helpers for drawing tests: small pictures written with SDL_image, and the
// drawn frame read back through the real screenshot path.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/Director.h"

namespace renderkit {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "rgba(" << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ')';
}

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kClear{0, 0, 0, 0};
// The renderer's clear colour.
inline constexpr Rgba kBackground{24, 24, 28, 255};

inline bool near(Rgba a, Rgba b, int tolerance = 2) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Writes a w x h picture whose pixel (x, y), y down, is fill(x, y). JPEG
// when the path ends in ".jpg".
inline void writePicture(const std::string& path, int w, int h,
                         const std::function<Rgba(int, int)>& fill) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32),
               &SDL_FreeSurface);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      Rgba c = fill(x, y);
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
  bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
  int rc = jpeg ? IMG_SaveJPG(s.get(), path.c_str(), 95) : IMG_SavePNG(s.get(), path.c_str());
  if (rc != 0) throw std::runtime_error("cannot write test picture " + path);
}

inline void writeSolid(const std::string& path, int w, int h, Rgba c) {
  writePicture(path, w, h, [c](int, int) { return c; });
}

// A frame read back from a PNG screenshot.
class Frame {
 public:
  explicit Frame(SurfacePtr s) : s_(std::move(s)) {}
  int width() const { return s_->w; }
  int height() const { return s_->h; }
  // Pixel at column x, row y (y down).
  Rgba pixel(int x, int y) const {
    auto* p = static_cast<const std::uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // The pixel that covers world point (x, y), y up from the bottom-left.
  Rgba at(float x, float y) const {
    return pixel(static_cast<int>(x), static_cast<int>(static_cast<float>(height()) - y));
  }

 private:
  SurfacePtr s_;
};

inline Frame loadFrame(const std::string& png) {
  SurfacePtr raw(IMG_Load(png.c_str()), &SDL_FreeSurface);
  if (!raw) throw std::runtime_error("cannot read screenshot " + png);
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
  return Frame(std::move(rgba));
}

// The last drawn frame, through Director::saveScreenshot.
inline Frame grab(const std::string& dir) {
  std::string path = dir + "/frame.png";
  if (!engine::Director::getInstance().saveScreenshot(path)) {
    throw std::runtime_error("screenshot failed");
  }
  return loadFrame(path);
}

}  // namespace renderkit
