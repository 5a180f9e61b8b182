// A level's sheet: every frame the level file lists, drawn in its material
// and in its own shape (the outline where it has one), packed into one
// texture with its property list.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Art.h"
#include "Groups.h"
#include "LevelSource.h"

namespace artgen {
namespace {

// Missions pick their colour in cycles of four, and the last entry serves any wood or plank piece
// in winter, whose ice has its own colours in drawPiece.
Rgb woodColour(int mission) {
  // Spring and autumn wood darker than their light hills, summer planks
  // lighter than the deep sky; winter builds in ice.
  static const uint32_t kWood[4] = {0xc08244, 0xf6cc80, 0xb87a3a, 0xd8b88a};
  // Mission 1 gives index 0 and mission 5 wraps back to 0; the added 4 keeps the index from going
  // negative for mission 0.
  return hex(kWood[(mission - 1 + 4) % 4]);
}

// Strokes wavy lines along the longer side. They may stray past the piece's outline, so this
// relies on the clip drawPiece has set. The same seed and size repeat the same grain.
void grain(cairo_t* cr, int w, int h, Rgb c, uint32_t seed, double alpha) {
  Rng r(seed);
  const bool horiz = w >= h;
  const double len = horiz ? w : h, across = horiz ? h : w;
  // Roughly one line per 9 units across, but at least two: 27 gives three, 10 still gives two.
  const int lines = std::max(2, static_cast<int>(across / 9));
  for (int i = 0; i < lines; ++i) {
    // Each line sits in its own strip and shifts by at most a quarter of it, so neighbouring base
    // lines stay at least half a strip apart.
    const double base = (i + 0.5 + r.uniform(-0.25, 0.25)) * across / lines;
    const double amp = r.uniform(0.8, 2.2), ph = r.uniform(0, 6);
    for (double t = 0; t <= len; t += 6) {
      const double off = base + amp * std::sin(t / 23 + ph);
      if (horiz) {
        t == 0 ? cairo_move_to(cr, t, off) : cairo_line_to(cr, t, off);
      } else {
        t == 0 ? cairo_move_to(cr, off, t) : cairo_line_to(cr, off, t);
      }
    }
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  }
  // A knot or two on bigger pieces.
  if (len > 80 && across > 24) {
    const double kx = r.uniform(0.2, 0.8) * w, ky = r.uniform(0.3, 0.7) * h;
    ellipsePath(cr, kx, ky, horiz ? 6 : 3.5, horiz ? 3.5 : 6);
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  }
}

// Builds a piece in layers: gradient, material texture, highlight, snow, edge. A null outline
// means a rounded rectangle. Doors return early and use neither outline, mission nor seed.
std::unique_ptr<Canvas> drawPiece(const levelsource::Frame& f, const std::vector<Pt>* outline,
                                  int mission, uint32_t seed) {
  auto c = std::make_unique<Canvas>(f.width, f.height);
  cairo_t* cr = c->cr();
  if (f.material == "door") {
    paintDoor(cr, f.width, f.height);
    return c;
  }
  auto shape = [&] {
    cairo_new_path(cr);
    if (outline) {
      std::vector<Pt> pts;
      // Outline points are relative to the frame's centre with y up, while Cairo counts down from
      // the top left: in a 100x40 frame, (10, 5) becomes (60, 15).
      for (const Pt& p : *outline) pts.push_back({f.width / 2.0 + p.x, f.height / 2.0 - p.y});
      polygonPath(cr, pts);
    } else {
      const double rad = std::min({4.0, f.width / 4.0, f.height / 4.0});
      roundRectPath(cr, 0, 0, f.width, f.height, rad);
    }
  };
  // At most a sixth of either side, so the highlight, inset by this on left and right, keeps at
  // least two thirds of the width.
  const double edge = std::min({3.5, f.width / 6.0, f.height / 6.0});
  shape();
  // Clipping consumes the path and stays in force until the end, so every later layer can paint
  // plain rectangles.
  cairo_clip(cr);
  const std::string& m = f.material;
  Rgb top, bottom, line;
  if (m == "stone") {
    top = hex(0x9c968e), bottom = hex(0x6e6860), line = hex(0x3a3430);
  } else if (m == "timber") {
    top = hex(0x8a5a34), bottom = hex(0x5a3418), line = hex(0x3a1e0a);
  } else if (m == "ice") {
    // Deeper than the pale winter sky and snow it stands against.
    top = hex(0x7ab4dc), bottom = hex(0x2e6aa0), line = hex(0x1a3e60);
  } else if (m == "plank") {
    top = lighter(woodColour(mission), 0.25), bottom = woodColour(mission), line = kOutline;
  } else {
    // Only wood gets here, because makeLevelSheet rejects unknown materials and doors have already
    // returned.
    top = lighter(woodColour(mission), 0.15), bottom = darker(woodColour(mission), 0.08),
    line = kOutline;
  }
  cairo_rectangle(cr, 0, 0, f.width, f.height);
  setVGradient(cr, 0, f.height, top, bottom);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_fill(cr);
  // The later layers are translucent and must blend; under SOURCE they would replace the gradient.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  Rng r(seed);
  if (m == "stone") {
    // Integer division scales the stones with area: 100x50 gives 10 + 2 = 12.
    for (int i = 0; i < f.width * f.height / 500 + 2; ++i) {
      const double x = r.uniform(0, f.width), y = r.uniform(0, f.height), s = r.uniform(4, 10);
      blobPath(cr, {{x - s, y}, {x, y - s * 0.7}, {x + s, y}, {x, y + s * 0.6}});
      setColor(cr, i % 2 ? hex(0xb0aaa2) : hex(0x7e786e), 0.8);
      cairo_fill_preserve(cr);
      setColor(cr, line, 0.4);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  } else if (m == "ice") {
    // A thin post carries no cracks: across a dozen points they would read
    // as a white piece, not as ice.
    const int cracks = std::min(f.width, f.height) < 16 ? 0 : 3;
    for (int i = 0; i < cracks; ++i) {
      // Starting at 0.7 of the width at most, a crack ends no further than 0.9.
      const double x = r.uniform(0.1, 0.7) * f.width;
      cairo_move_to(cr, x, f.height * 0.15);
      cairo_line_to(cr, x + f.width * 0.2, f.height * 0.85);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  } else {
    grain(cr, f.width, f.height, darker(bottom, 0.35), seed, m == "timber" ? 0.5 : 0.45);
    if (m == "plank") {
      for (double x : {0.1, 0.9}) {
        ellipsePath(cr, f.width * x, f.height / 2.0, 1.8, 1.8);
        setColor(cr, hex(0x5a5a66));
        cairo_fill(cr);
      }
    }
  }
  // One highlight along the top.
  cairo_rectangle(cr, edge, edge, f.width - 2 * edge, std::max(2.0, f.height * 0.12));
  cairo_set_source_rgba(cr, 1, 1, 1, m == "timber" || m == "stone" ? 0.15 : 0.3);
  cairo_fill(cr);
  // Drawn before the edge, so the dark line stays visible over the snow.
  if (mission == 4 && m != "ice") {
    // Snow lies on the winter pieces' top edge.
    cairo_rectangle(cr, 0, 0, f.width, std::max(3.0, std::min(7.0, f.height * 0.2)));
    setColor(cr, hex(0xffffff), 0.9);
    cairo_fill(cr);
  }
  // The darker edge, inside the shape (the clip cuts the outer half).
  shape();
  setColor(cr, line);
  cairo_set_line_width(cr, edge * 2);
  cairo_stroke(cr);
  return c;
}

}  // namespace

// Validates every frame while drawing, and writes the sheet only after all have succeeded.
// "2-05.level" becomes "wood2_5", without the leading zero.
void makeLevelSheet(const std::string& levelFile, const std::string& outlinesFile,
                    const std::string& out) {
  // "M-LL.level" -> mission M, level LL.
  const auto slash = levelFile.find_last_of('/');
  const std::string file = levelFile.substr(slash == std::string::npos ? 0 : slash + 1);
  int mission = 0, level = 0;
  if (std::sscanf(file.c_str(), "%d-%d.level", &mission, &level) != 2 || mission < 1 || level < 1)
    throw std::runtime_error("level file name not M-LL.level: " + file);
  const auto outlines = levelsource::readOutlines(outlinesFile);
  const auto lines = levelsource::readLevel(levelFile).frames;
  if (lines.empty()) throw std::runtime_error(levelFile + " lists no frames");
  withScales([&] {
    std::vector<Frame> frames;
    // Set inside the callback, so each run starts from the same number. Frames count up from it in
    // file order (level 2-05 starts at 206), so inserting one changes the texture of those after
    // it.
    uint32_t seed = static_cast<uint32_t>(mission * 100 + level);
    for (const auto& f : lines) {
      std::vector<Pt> shape;
      // Outlines are numbered from 1; 0 means the piece has none.
      if (f.outline != 0) {
        if (f.outline > static_cast<int>(outlines.size()))
          throw std::runtime_error(f.name + ": unknown outline " + std::to_string(f.outline));
        for (const auto& p : outlines[f.outline - 1]) shape.push_back({p.x, p.y});
      }
      // A new material needs an entry here and its own colours in drawPiece, or it would be drawn
      // as wood.
      static const char* kMaterials[] = {"wood", "plank", "stone", "timber", "ice", "door"};
      bool known = false;
      for (const char* k : kMaterials) known = known || f.material == k;
      if (!known) throw std::runtime_error(f.name + ": unknown material " + f.material);
      // A listed outline without points also passes null and gets the rounded rectangle.
      frames.push_back({f.name, drawPiece(f, shape.empty() ? nullptr : &shape, mission, ++seed)});
    }
    writeSheet(out, "wood" + std::to_string(mission) + "_" + std::to_string(level), frames);
  });
}

}  // namespace artgen
