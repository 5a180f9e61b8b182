#pragma once
// Drawing helpers shared by every picture group: a Cairo canvas with the
// house style (two-stop gradients, one highlight, warm brown outline), text
// through Pango, and writers for PNG, JPEG and sprite sheets.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
  double r, g, b;
};

// Colours are written as 0xRRGGBB, the way the palettes list them.
constexpr Rgb hex(uint32_t v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);

inline constexpr Rgb kOutline = hex(0x5a3414);

struct Pt {
  double x, y;
};

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Pictures are drawn in points; at a picture scale of 2 each point is 2x2
// pixels, for windows of high pixel density. The drawing code is the same
// at both scales, so the two pictures agree in every line.
// withScales() runs `draw` at 1 and then at 2; the files written at 2 are
// "name@2x.png" beside "name.png".
void withScales(const std::function<void()>& draw);

// A picture being drawn. Cairo coordinates: origin top-left, y down, in
// points; the pixels are the current picture scale's.
class Canvas {
 public:
  Canvas(int w, int h);
  // In points.
  int width() const { return w_; }
  int height() const { return h_; }
  int scale() const { return scale_; }
  cairo_t* cr() const { return cr_.get(); }
  cairo_surface_t* surface() const { return surface_.get(); }

  void savePng(const std::string& path) const;
  // JPEG has no alpha: the picture is flattened onto white first.
  void saveJpg(const std::string& path, int quality = 90) const;

 private:
  int w_, h_, scale_;
  Surface surface_;
  Context cr_;
};

void setColor(cairo_t* cr, Rgb c, double a = 1.0);
// Vertical two-stop gradient from `top` to `bottom` over y0..y1.
void setVGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a = 1.0);
void setRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer);

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void polygonPath(cairo_t* cr, const std::vector<Pt>& pts);
// Closed smooth curve through the points (Catmull-Rom converted to Béziers).
void blobPath(cairo_t* cr, const std::vector<Pt>& pts);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// Fills the current path with a vertical gradient, strokes the house
// outline and keeps nothing on the path.
void fillShape(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double outline = 3.5,
               Rgb line = kOutline);
// A soft white sheen: the one highlight a shape gets.
void highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.45);

// Text centred on (cx, cy). `family` is a fontconfig family; `outline` > 0
// draws a brown rim under the fill so the letters read on any ground.
struct TextStyle {
  std::string family = "Comfortaa";
  bool bold = true;
  double size = 20;
  Rgb fill = hex(0xffffff);
  double outline = 0;
  Rgb line = kOutline;
};
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st,
              double maxWidth = 0);
inline TextStyle latin(double size, Rgb fill, double outline = 0) {
  return {"Comfortaa", true, size, fill, outline, kOutline};
}
inline TextStyle hei(double size, Rgb fill, double outline = 0) {
  return {"WenQuanYi Micro Hei", false, size, fill, outline, kOutline};
}

// A deterministic pseudo-random stream, so every build draws the same art.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double uniform(double lo = 0, double hi = 1) { return lo + (hi - lo) * (next() / 4294967296.0); }

 private:
  uint32_t s_;
};

// Sprite sheet: frames are packed in rows with 2 points of padding and
// written as the texture PNG plus the XML property list the engine reads.
// The list is in points, so it serves the 2x texture too (written at scale
// 2, where only the texture is), whose frames lie at doubled pixels.
struct Frame {
  std::string name;
  std::unique_ptr<Canvas> pic;
};
void writeSheet(const std::string& dir, const std::string& base, std::vector<Frame>& frames);

// Writes `text` to `path`; throws on failure so the build stops.
void writeFile(const std::string& path, const std::string& text);

}  // namespace artgen
