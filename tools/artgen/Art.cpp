#include "Art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {

// These two are visible to other files only because Art.h, included above, declares them extern; a
// const at namespace scope would otherwise be private to this file.
const Rgb kOnesie = hex(0x7cc8f2);
const Rgb kOnesieDark = hex(0x4a9ad0);

const Season& season(int mission) {
  // The sky and hills behind the structures keep to one side of the
  // season's wood in lightness (spring, autumn and winter light behind
  // darker pieces, summer deep behind light planks), so pieces stand apart
  // by their fill and not only by their outlines.
  static const Season kSeasons[4] = {
      {hex(0x8fd3f4), hex(0xe3f6ff), hex(0xc8ecb4), hex(0xb4e09c), hex(0x86cf4f), hex(0x5aa33a),
       hex(0xffb7d0), hex(0xff8fb5), hex(0xfff0a0), "春"},
      {hex(0x2a80d8), hex(0x4aa8ec), hex(0x3e9c34), hex(0x2e8a28), hex(0x5cc23a), hex(0x3b8f24),
       hex(0x2e9b3a), hex(0xffd93a), hex(0xffc21a), "夏"},
      {hex(0xf7b46a), hex(0xffe8b8), hex(0xf2cc94), hex(0xeab880), hex(0xd8a24a), hex(0xa8722a),
       hex(0xef6b2a), hex(0xd8402a), hex(0xffcf5a), "秋"},
      {hex(0x9fc4e4), hex(0xeaf4fc), hex(0xeaf2f8), hex(0xe0ecf4), hex(0xf6fbff), hex(0xd2e2ef),
       hex(0x3f7f5f), hex(0x2f6a4e), hex(0xffffff), "冬"},
  };
  return kSeasons[(mission - 1 + 4) % 4];
}

void paintCloud(cairo_t* cr, double x, double y, double s, double alpha) {
  // The four ellipses form one path with a single fill, so a translucent cloud has the same alpha
  // throughout; filling them one by one would make the overlaps denser.
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  ellipsePath(cr, x, y, 34 * s, 18 * s);
  ellipsePath(cr, x - 28 * s, y + 6 * s, 22 * s, 13 * s);
  ellipsePath(cr, x + 30 * s, y + 5 * s, 24 * s, 14 * s);
  ellipsePath(cr, x + 8 * s, y - 12 * s, 22 * s, 16 * s);
  cairo_fill(cr);
}

// The tree grows upward from gy, and both forms top out at gy - 150 * s. The trunk runs 2 * s
// below gy so that it looks rooted in the ground.
void paintTree(cairo_t* cr, int mission, double x, double gy, double s) {
  const Season& se = season(mission);
  // Trunk.
  roundRectPath(cr, x - 7 * s, gy - 60 * s, 14 * s, 62 * s, 4 * s);
  fillShape(cr, gy - 60 * s, gy, hex(0x9a6232), hex(0x6f4220), 3);
  if (mission == 4) {
    // A snowy pine: three stacked triangles.
    for (int i = 0; i < 3; ++i) {
      // The tiers are painted from the top down, each overlapping the one above. With s = 1 the
      // first spans 150 to 70 above gy at half-width 30, the second 118 to 50 at 42 and the third
      // 86 to 30 at 54.
      const double top = gy - (150 - i * 32) * s, base = gy - (70 - i * 20) * s;
      const double hw = (30 + i * 12) * s;
      std::vector<Pt> tri = {{x, top}, {x + hw, base}, {x - hw, base}};
      blobPath(cr, {{x, top},
                    {x + hw * 0.55, (top + base) / 2},
                    {x + hw, base},
                    {x, base - 4 * s},
                    {x - hw, base},
                    {x - hw * 0.55, (top + base) / 2}});
      fillShape(cr, top, base, lighter(se.leaf, 0.15), se.leaf2, 3);
      blobPath(cr, {{x, top + 2},
                    {x + hw * 0.35, top + (base - top) * 0.4},
                    {x, top + (base - top) * 0.3},
                    {x - hw * 0.35, top + (base - top) * 0.4}});
      setColor(cr, hex(0xffffff), 0.95);
      cairo_fill(cr);
    }
    return;
  }
  // In season 1 leaf and leaf2 are the blossom pinks, so the crown has its own greens and the
  // palette colours go to the dots further down.
  const Rgb crown = mission == 1 ? hex(0x8fd36a) : mission == 2 ? se.leaf : se.leaf;
  const Rgb crown2 = mission == 1 ? hex(0x5fae45) : mission == 2 ? darker(se.leaf, 0.25) : se.leaf2;
  blobPath(cr, {{x, gy - 150 * s},
                {x + 40 * s, gy - 132 * s},
                {x + 50 * s, gy - 92 * s},
                {x + 26 * s, gy - 62 * s},
                {x - 26 * s, gy - 62 * s},
                {x - 50 * s, gy - 92 * s},
                {x - 40 * s, gy - 132 * s}});
  fillShape(cr, gy - 150 * s, gy - 60 * s, crown, crown2, 3);
  highlight(cr, x - 16 * s, gy - 124 * s, 14 * s, 9 * s, 0.3);
  if (mission == 1) {
    // Blossom dots.
    Rng r(static_cast<uint32_t>(x * 7 + gy));
    // Seeding from the tree's position gives a tree at the same spot the same blossoms and takes
    // no draws from the caller's generator: x 50 and gy 210 seed 50 * 7 + 210 = 560. The sum must
    // not be negative, as such a double has no defined conversion to uint32_t.
    for (int i = 0; i < 9; ++i) {
      // A random angle and distance around the crown's middle, gy - 105 * s. The factor 0.8 below
      // limits the vertical spread to about 30 * s, which together with the 5 * s radius keeps the
      // dots on the crown.
      const double a = r.uniform(0, 2 * M_PI), d = r.uniform(8, 38) * s;
      ellipsePath(cr, x + std::cos(a) * d, gy - 105 * s + std::sin(a) * d * 0.8, 5 * s, 5 * s);
      setColor(cr, i % 2 ? se.leaf : se.leaf2);
      cairo_fill(cr);
    }
  } else if (mission == 2) {
    Rng r(static_cast<uint32_t>(x * 5 + gy));
    for (int i = 0; i < 5; ++i) {
      ellipsePath(cr, x + r.uniform(-32, 32) * s, gy - r.uniform(80, 135) * s, 5 * s, 5 * s);
      setColor(cr, hex(0xff5a3a));
      cairo_fill(cr);
    }
  }
}

static void hillBand(cairo_t* cr, int w, double baseY, double amp, double period, double phase,
                     Rgb top, Rgb bottom, double bottomY, int extend = 0) {
  cairo_move_to(cr, -10 - extend, bottomY + 10);
  for (int x = -10 - extend; x <= w + 10 + extend; x += 8) {
    const double y = baseY - amp * (0.6 * std::sin(x / period + phase) +
                                    0.4 * std::sin(x / (period * 0.53) + phase * 1.7));
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, w + 10 + extend, bottomY + 10);
  cairo_close_path(cr);
  fillShape(cr, baseY - amp, bottomY, top, bottom, 3);
}

namespace {

// The ground under the grass, seen whole when the view is zoomed out: a
// wavy soil (or snow) edge, strata, stones and the season's litter, so the
// lower part of the field reads as earth and not as a bare slab.
void paintEarth(cairo_t* cr, int w, int h, int mission, double gy, Rng& rng, int extend) {
  const bool snow = mission == 4;
  const Rgb soilTop = snow ? hex(0xdde8f2) : hex(0xb07a44);
  const Rgb soilBottom = snow ? hex(0xa9bdd0) : hex(0x6e4424);
  auto wavyEdge = [&](double base, double amp, double period, double phase) {
    cairo_move_to(cr, -10 - extend, h + 10);
    for (int x = -10 - extend; x <= w + 10 + extend; x += 10)
      cairo_line_to(cr, x,
                    base + amp * std::sin(x / period + phase) +
                        0.5 * amp * std::sin(x / (period * 0.37) + phase * 2.1));
    cairo_line_to(cr, w + 10 + extend, h + 10);
    cairo_close_path(cr);
  };
  wavyEdge(gy + 42, 5, 70, rng.uniform(0, 6));
  setVGradient(cr, gy + 36, h, soilTop, soilBottom);
  cairo_fill_preserve(cr);
  setColor(cr, kOutline, 0.7);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Strata: two darker layers lower down.
  for (int k = 1; k <= 2; ++k) {
    const double base = gy + 42 + (h - gy - 42) * k / 3.0;
    wavyEdge(base, 6, 90 + 30 * k, rng.uniform(0, 6));
    setColor(cr, darker(mix(soilTop, soilBottom, k / 2.5), 0.12), 0.45);
    cairo_fill(cr);
  }
  // Stones with a highlight, some half buried.
  for (int i = 0; i < w / 45; ++i) {
    const double x = rng.uniform(0, w), y = rng.uniform(gy + 58, h - 10);
    const double rx = rng.uniform(6, 15), ry = rx * rng.uniform(0.5, 0.75);
    ellipsePath(cr, x, y, rx, ry);
    fillShape(cr, y - ry, y + ry, snow ? hex(0xf4f8fc) : hex(0xb8aca0),
              snow ? hex(0xc6d6e4) : hex(0x857a70), 2, snow ? hex(0x8aa2b8) : kOutline);
    highlight(cr, x - rx * 0.3, y - ry * 0.45, rx * 0.35, ry * 0.25, 0.5);
  }
  // The season's litter in the soil: roots in spring and summer, fallen
  // leaves in autumn, ice crystals in the snow.
  for (int i = 0; i < w / 55; ++i) {
    const double x = rng.uniform(0, w), y = rng.uniform(gy + 50, h - 12);
    if (mission <= 2) {
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 6, y + 8, x + 2, y + 16, x + 10, y + 24);
      cairo_move_to(cr, x + 4, y + 9);
      cairo_line_to(cr, x - 4, y + 15);
      setColor(cr, hex(0x5a3418), 0.55);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    } else if (mission == 3) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, rng.uniform(0, M_PI));
      ellipsePath(cr, 0, 0, 7, 3.5);
      setColor(cr, i % 2 ? hex(0xd8402a) : hex(0xf08a3a), 0.85);
      cairo_fill(cr);
      cairo_restore(cr);
    } else {
      for (int k = 0; k < 3; ++k) {
        const double a = k * M_PI / 3;
        cairo_move_to(cr, x - 5 * std::cos(a), y - 5 * std::sin(a));
        cairo_line_to(cr, x + 5 * std::cos(a), y + 5 * std::sin(a));
      }
      setColor(cr, hex(0xffffff), 0.9);
      cairo_set_line_width(cr, 1.6);
      cairo_stroke(cr);
    }
  }
  // Tufts along the grass edge (snow crests in winter).
  for (int i = 0; i < w / 18; ++i) {
    const double x = rng.uniform(0, w), y = gy + rng.uniform(3, 8);
    if (snow) {
      ellipsePath(cr, x, y, rng.uniform(6, 12), 3);
      setColor(cr, hex(0xffffff), 0.95);
      cairo_fill(cr);
    } else {
      for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, x + k * 3, y + 4);
        cairo_line_to(cr, x + k * 5, y - 5 - (k == 0 ? 3 : 0));
      }
      setColor(cr, mission == 3 ? hex(0xb8862a) : darker(season(mission).groundTop, 0.25), 0.9);
      cairo_set_line_width(cr, 1.8);
      cairo_stroke(cr);
    }
  }
}

}  // namespace

void paintLandscape(cairo_t* cr, int w, int h, int mission, double gy, bool quiet, uint32_t seed,
                    double fieldX, double fieldW, int extend) {
  const Season& se = season(mission);
  if (fieldW <= 0) fieldW = w;
  Rng rng(seed);
  cairo_rectangle(cr, -extend, 0, w + 2 * extend, h);
  setVGradient(cr, 0, gy, se.skyTop, se.skyBottom);
  cairo_fill(cr);
  // Sun (summer bright and high, autumn lower and amber, winter pale), in
  // the middle of the sky: the score counter covers the top-right corner of
  // the zoomed-out field, and lower down the sun would sit behind the
  // monsters' lane or the structures.
  const double sunX = fieldX + fieldW * 0.5, sunY = gy * (mission == 3 ? 0.32 : 0.22);
  const double sunR = mission == 2 ? 46 : 36;
  setRadial(cr, sunX, sunY, sunR * 2.2, lighter(se.accent, 0.3), se.skyBottom);
  ellipsePath(cr, sunX, sunY, sunR * 2.2, sunR * 2.2);
  cairo_set_source_rgba(cr, 1, 1, 0.85, mission == 4 ? 0.25 : 0.35);
  cairo_fill(cr);
  ellipsePath(cr, sunX, sunY, sunR, sunR);
  fillShape(cr, sunY - sunR, sunY + sunR, lighter(se.accent, 0.4), se.accent, 3,
            mission == 4 ? hex(0xb8c8d8) : hex(0xe08a20));
  const int clouds = static_cast<int>(w / 260) + 2;
  for (int i = 0; i < clouds; ++i)
    paintCloud(cr, rng.uniform(0, w), rng.uniform(gy * 0.08, gy * 0.4), rng.uniform(0.8, 1.5),
               mission == 2 ? 0.9 : 0.8);
  const double span = gy;
  hillBand(cr, w, gy - span * 0.28, span * 0.1, 140 + rng.uniform(0, 60), rng.uniform(0, 6),
           lighter(se.farHill, 0.2), se.farHill, gy, extend);
  hillBand(cr, w, gy - span * 0.12, span * 0.06, 110 + rng.uniform(0, 40), rng.uniform(0, 6),
           se.nearHill, darker(se.nearHill, 0.03), gy, extend);
  // Distant trees on the near hills; in a play field none stands behind the
  // structures (field x 0.35 .. past its right edge, a crown wide).
  const int trees = static_cast<int>(w / 150);
  for (int i = 0; i < trees; ++i) {
    const double x = (i + rng.uniform(0.2, 0.8)) * w / trees;
    if (quiet && x > fieldX + fieldW * 0.35 && x < fieldX + fieldW + 40) continue;
    paintTree(cr, mission, x, gy - span * 0.06 + rng.uniform(-6, 6), rng.uniform(0.55, 0.8));
  }
  // Ground.
  cairo_rectangle(cr, -5 - extend, gy, w + 10 + 2 * extend, h - gy + 5);
  setVGradient(cr, gy, h, se.groundTop, se.groundBottom);
  cairo_fill(cr);
  cairo_move_to(cr, -5 - extend, gy);
  cairo_line_to(cr, w + 5 + extend, gy);
  setColor(cr, kOutline);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  // A grass lip or snow crest along the edge, with a soil band below it.
  setColor(cr, lighter(se.groundTop, 0.3));
  cairo_rectangle(cr, -5 - extend, gy + 2, w + 10 + 2 * extend, 6);
  cairo_fill(cr);
  if (h - gy > 60) paintEarth(cr, w, h, mission, gy, rng, extend);
  // Flowers, leaves or snow tufts on the grass.
  for (int i = 0; i < w / 40; ++i) {
    const double x = rng.uniform(0, w), y = gy + rng.uniform(10, 34);
    if (mission == 1 || mission == 2) {
      for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * M_PI / 5;
        ellipsePath(cr, x + std::cos(a) * 3, y + std::sin(a) * 3, 2.6, 2.6);
      }
      setColor(cr, mission == 1 ? (i % 2 ? hex(0xffffff) : se.leaf) : hex(0xffd93a));
      cairo_fill(cr);
      ellipsePath(cr, x, y, 1.6, 1.6);
      setColor(cr, hex(0xe08a20));
      cairo_fill(cr);
    } else if (mission == 3) {
      ellipsePath(cr, x, y, 5, 2.5);
      setColor(cr, i % 2 ? se.leaf : se.leaf2, 0.9);
      cairo_fill(cr);
    } else {
      ellipsePath(cr, x, y, 7, 3);
      setColor(cr, hex(0xffffff), 0.9);
      cairo_fill(cr);
    }
  }
  if (mission == 4) {
    for (int i = 0; i < w * gy / 9000; ++i) {
      ellipsePath(cr, rng.uniform(0, w), rng.uniform(0, gy), 2.2, 2.2);
      setColor(cr, hex(0xffffff), 0.8);
      cairo_fill(cr);
    }
  }
  // The strips beyond: the bands above run on unbroken; a few trees, stones
  // and tufts of their own, drawn apart so what lies between is unchanged.
  if (extend > 0) {
    Rng side(seed * 7919 + 17);
    for (const double x0 : {static_cast<double>(-extend), static_cast<double>(w)}) {
      cairo_save(cr);
      cairo_rectangle(cr, x0, 0, extend, h);
      cairo_clip(cr);
      // Clear of the strip's edges, so no crown is cut at the seam.
      const int sideTrees = extend / 150;
      for (int i = 0; i < sideTrees; ++i)
        paintTree(cr, mission, x0 + (i + 0.5 + side.uniform(-0.1, 0.1)) * extend / sideTrees,
                  gy - span * 0.06 + side.uniform(-6, 6), side.uniform(0.55, 0.7));
      for (int i = 0; i < extend / 18; ++i) {
        const double x = x0 + side.uniform(0, extend), y = gy + side.uniform(3, 8);
        for (int k = -1; k <= 1; ++k) {
          cairo_move_to(cr, x + k * 3, y + 4);
          cairo_line_to(cr, x + k * 5, y - 5 - (k == 0 ? 3 : 0));
        }
      }
      setColor(cr,
               mission == 4   ? hex(0xffffff)
               : mission == 3 ? hex(0xb8862a)
                              : darker(se.groundTop, 0.25),
               0.9);
      cairo_set_line_width(cr, 1.8);
      cairo_stroke(cr);
      if (h - gy > 60) {
        for (int i = 0; i < extend / 45; ++i) {
          const double x = x0 + side.uniform(0, extend), y = side.uniform(gy + 58, h - 10);
          const double rx = side.uniform(6, 15), ry = rx * side.uniform(0.5, 0.75);
          ellipsePath(cr, x, y, rx, ry);
          fillShape(cr, y - ry, y + ry, mission == 4 ? hex(0xf4f8fc) : hex(0xb8aca0),
                    mission == 4 ? hex(0xc6d6e4) : hex(0x857a70), 2,
                    mission == 4 ? hex(0x8aa2b8) : kOutline);
        }
      }
      cairo_restore(cr);
    }
  }
}

void paintDoor(cairo_t* cr, double w, double h) {
  // An arched door of upright planks with two iron bands, a knob and a
  // star. The level shows it at a third of full opacity over hills of every
  // season, so its edge and bands are near black and thick.
  auto shape = [&] {
    const double r = std::min(w / 2.0, h / 2.0);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, r);
    cairo_arc(cr, w / 2.0, r, w / 2.0, M_PI, 2 * M_PI);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
  };
  const double edge = std::max(2.5, std::min({7.0, w / 6.0, h / 6.0}));
  cairo_save(cr);
  shape();
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  setVGradient(cr, 0, h, hex(0xd89a5a), hex(0xa86a32));
  cairo_fill(cr);
  for (int i = 1; i < 3; ++i) {
    cairo_move_to(cr, w * i / 3.0, 0);
    cairo_line_to(cr, w * i / 3.0, h);
  }
  setColor(cr, hex(0x2a160a), 0.9);
  cairo_set_line_width(cr, std::max(1.5, w / 28));
  cairo_stroke(cr);
  for (double y : {0.35, 0.78}) {
    cairo_rectangle(cr, 0, h * y, w, std::max(4.0, h * 0.07));
    setColor(cr, hex(0x141414));
    cairo_fill(cr);
  }
  const double kr = std::max(3.0, w * 0.08);
  ellipsePath(cr, w * 0.75, h * 0.58, kr, kr);
  fillShape(cr, h * 0.58 - kr, h * 0.58 + kr, hex(0xffe27a), hex(0xd0a020), 1.2, hex(0x141414));
  std::vector<Pt> star;
  const double sr = std::min(w, h) * 0.16;
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? sr * 0.45 : sr;
    star.push_back({w / 2.0 + std::cos(a) * rr, h * 0.2 + std::sin(a) * rr});
  }
  polygonPath(cr, star);
  setColor(cr, hex(0xd02010));
  cairo_fill(cr);
  highlight(cr, w * 0.35, h * 0.12, w * 0.18, h * 0.03, 0.3);
  // The edge inside the shape: the clip cuts its outer half.
  shape();
  setColor(cr, hex(0x141414));
  cairo_set_line_width(cr, edge * 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void paintPanel(cairo_t* cr, double x, double y, double w, double h, Rgb fill) {
  // The wooden shape is covered by a second one inset by 12 on every side, which leaves the rim.
  // Both w and h must therefore exceed 24; a panel of 300 by 400 has an inner face of 276 by 376.
  roundRectPath(cr, x, y, w, h, 26);
  fillShape(cr, y, y + h, hex(0xd99a52), hex(0xa86a32), 4);
  roundRectPath(cr, x + 12, y + 12, w - 24, h - 24, 18);
  fillShape(cr, y + 12, y + h - 12, lighter(fill, 0.4), fill, 3);
  highlight(cr, x + w * 0.3, y + 10, w * 0.22, 4, 0.35);
}

void paintRibbon(cairo_t* cr, double cx, double cy, double w, const std::string& title, Rgb c) {
  const double h = 52;
  for (double side : {-1.0, 1.0}) {
    // The tails are painted first and begin 10 points inside the band, which then hides their
    // inner ends. They reach w / 2 + 34 from cx, so a ribbon with w = 240 takes up 308 points. The
    // corner at w / 2 + 18 cuts the notch in the tail.
    polygonPath(cr, {{cx + side * (w / 2 - 10), cy - h / 2 + 12},
                     {cx + side * (w / 2 + 34), cy - h / 2 + 12},
                     {cx + side * (w / 2 + 18), cy + 4},
                     {cx + side * (w / 2 + 34), cy + h / 2 + 10},
                     {cx + side * (w / 2 - 10), cy + h / 2 + 10}});
    fillShape(cr, cy, cy + h, darker(c, 0.15), darker(c, 0.35), 3.5);
  }
  roundRectPath(cr, cx - w / 2, cy - h / 2, w, h, 14);
  fillShape(cr, cy - h / 2, cy + h / 2, lighter(c, 0.2), c, 3.5);
  highlight(cr, cx, cy - h / 2 + 9, w * 0.38, 4, 0.4);
  drawText(cr, title, cx, cy + 1, hei(30, hex(0xffffff), 2.5), w - 10);
}

void veil(cairo_t* cr, int w, int h, double alpha) {
  // On a canvas with nothing drawn yet this leaves just a translucent brown film, which can be
  // saved and laid over another picture.
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source_rgba(cr, 0.2, 0.1, 0.04, alpha);
  cairo_fill(cr);
}

void paintCow(cairo_t* cr, double w, double h, bool happy) {
  // The outline follows the cow's width but never gets thinner than 2: w = 78 gives 3, while w =
  // 40 would give 1.5 and is raised to 2.
  const double lw = std::max(2.0, w / 26);
  // Body: the collision hexagon with rounded corners, slightly inset so the
  // outline stays inside the picture.
  const std::vector<Pt> hexPts = {{-0.17 * w, -0.46 * h}, {0.17 * w, -0.46 * h},
                                  {0.46 * w, 0.12 * h},   {0.2 * w, 0.47 * h},
                                  {-0.2 * w, 0.47 * h},   {-0.46 * w, 0.12 * h}};
  blobPath(cr, hexPts);
  fillShape(cr, -0.5 * h, 0.5 * h, hex(0xffffff), hex(0xe2e4ea), lw);
  // Patches, clipped to the body.
  cairo_save(cr);
  // The patches deliberately overshoot the body and the clip trims them to its edge. The clip
  // lasts until cairo_restore; without that call the ears, which stick out past the body, would be
  // cut off as well.
  blobPath(cr, hexPts);
  cairo_clip(cr);
  setColor(cr, hex(0x2c2a30));
  blobPath(cr, {{0.18 * w, 0.0}, {0.5 * w, -0.02 * h}, {0.5 * w, 0.28 * h}, {0.25 * w, 0.22 * h}});
  cairo_fill(cr);
  blobPath(
      cr, {{-0.5 * w, 0.22 * h}, {-0.22 * w, 0.2 * h}, {-0.28 * w, 0.42 * h}, {-0.5 * w, 0.5 * h}});
  cairo_fill(cr);
  cairo_restore(cr);
  // Belly and hooves.
  ellipsePath(cr, 0, 0.24 * h, 0.2 * w, 0.15 * h);
  setColor(cr, hex(0xffe0e6));
  cairo_fill(cr);
  for (double s : {-1.0, 1.0}) {
    ellipsePath(cr, s * 0.14 * w, 0.44 * h, 0.1 * w, 0.045 * h);
    fillShape(cr, 0.4 * h, 0.49 * h, hex(0x6a4a3a), hex(0x3e2a20), lw * 0.8);
    // Front legs (arms) resting on the belly.
    ellipsePath(cr, s * 0.28 * w, 0.12 * h, 0.09 * w, 0.07 * h);
    fillShape(cr, 0.05 * h, 0.19 * h, hex(0xffffff), hex(0xe0e2e8), lw * 0.8);
  }
  // Head with horns and ears.
  const double hy = -0.24 * h, hr = 0.27 * w;
  // Horns and ears come before the head so that the head covers their inner ends. The head's
  // height on the body scales with h but its radius with w, so at 78 by 116 it is centred at about
  // y -28 with a radius of about 21.
  for (double s : {-1.0, 1.0}) {
    blobPath(cr, {{s * 0.16 * w, hy - 0.8 * hr},
                  {s * 0.22 * w, hy - 1.05 * hr},
                  {s * 0.27 * w, hy - 0.98 * hr},
                  {s * 0.25 * w, hy - 0.7 * hr}});
    fillShape(cr, hy - hr, hy, hex(0xfff4c8), hex(0xe8c880), lw * 0.7);
    ellipsePath(cr, s * 0.36 * w, hy - 0.25 * hr, 0.13 * w, 0.06 * h);
    fillShape(cr, hy - 0.4 * hr, hy, hex(0xffffff), hex(0xf0c8d0), lw * 0.8);
  }
  ellipsePath(cr, 0, hy, hr, hr * 1.02);
  fillShape(cr, hy - hr, hy + hr, hex(0xffffff), hex(0xeceef2), lw);
  ellipsePath(cr, -0.1 * w, hy - 0.45 * hr, 0.11 * w, 0.09 * w);
  setColor(cr, hex(0x2c2a30));
  cairo_fill(cr);
  // Snout.
  ellipsePath(cr, 0, hy + 0.45 * hr, 0.21 * w, 0.12 * w);
  fillShape(cr, hy + 0.3 * hr, hy + 0.9 * hr, hex(0xffc4d2), hex(0xf59ab2), lw * 0.8);
  for (double s : {-1.0, 1.0}) {
    ellipsePath(cr, s * 0.08 * w, hy + 0.45 * hr, 0.03 * w, 0.022 * w);
    setColor(cr, hex(0xb85a72));
    cairo_fill(cr);
    // Eyes.
    const double ex = s * 0.11 * w, ey = hy - 0.08 * hr;
    if (happy) {
      // Cairo's y points down, so angles from 1.1 to 1.9 pi trace the upper part of a circle: an
      // eye closed in a smile. cairo_arc would draw a line from an existing current point, but the
      // fill of the nostril has already cleared the path.
      cairo_arc(cr, ex, ey + 0.02 * w, 0.05 * w, M_PI * 1.1, M_PI * 1.9);
      setColor(cr, kOutline);
      cairo_set_line_width(cr, lw * 0.8);
      cairo_stroke(cr);
    } else {
      ellipsePath(cr, ex, ey, 0.055 * w, 0.07 * w);
      setColor(cr, hex(0x2c2a30));
      cairo_fill(cr);
      // The glint is shifted the same way in both eyes rather than mirrored, so the light seems to
      // come from one side.
      ellipsePath(cr, ex + 0.018 * w, ey - 0.025 * w, 0.02 * w, 0.02 * w);
      setColor(cr, hex(0xffffff));
      cairo_fill(cr);
    }
  }
  highlight(cr, -0.1 * w, hy - 0.6 * hr, 0.09 * w, 0.04 * w, 0.5);
}

void paintBaby(cairo_t* cr, bool shoulder) {
  // Layout in baby space: head above y 20, torso from the shoulders
  // (y -5) down to the feet on the bottom edge (y -110, Cairo y 225).
  for (double sx : {-1.0, 1.0}) {
    ellipsePath(cr, 75 + sx * 24, 213, 25, 14);
    fillShape(cr, 199, 227, kOnesie, kOnesieDark, 3.5);
  }
  // The throwing arm turns about baby (-55, -5), just outside the torso: a
  // rounded shoulder there is part of the body, so every pose of the arm
  // grows out of it instead of hanging beside the body.
  const double sx = 24, sy = 120, sr = 15;
  if (shoulder) {
    ellipsePath(cr, sx, sy, sr, sr);
    fillShape(cr, sy - sr, sy + sr, kOnesie, kOnesieDark, 3.5);
  }
  blobPath(
      cr,
      {{75, 96}, {118, 102}, {126, 150}, {116, 200}, {75, 212}, {34, 200}, {24, 150}, {32, 102}});
  fillShape(cr, 96, 212, kOnesie, kOnesieDark, 3.5);
  if (shoulder) {
    // Over the torso's edge, so the two read as one outline.
    ellipsePath(cr, sx, sy, sr - 2, sr - 2);
    setVGradient(cr, 96, 212, kOnesie, kOnesieDark);
    cairo_fill(cr);
  }
  ellipsePath(cr, 75, 165, 27, 24);
  setColor(cr, hex(0xffffff), 0.55);
  cairo_fill(cr);
  // A duck on the tummy.
  ellipsePath(cr, 75, 168, 10, 8);
  ellipsePath(cr, 82, 158, 6, 6);
  setColor(cr, hex(0xffd84a));
  cairo_fill(cr);
  polygonPath(cr, {{87, 157}, {93, 159}, {87, 161}});
  setColor(cr, hex(0xf08a20));
  cairo_fill(cr);
  highlight(cr, 55, 122, 12, 8, 0.35);
  // Bib collar joins head and torso.
  ellipsePath(cr, 75, 100, 26, 9);
  fillShape(cr, 91, 109, hex(0xffffff), hex(0xdde8f0), 3);
  cairo_save(cr);
  cairo_translate(cr, 76, 56);
  paintBabyHead(cr, 48);
  cairo_restore(cr);
}

void paintBabyHead(cairo_t* cr, double r) {
  ellipsePath(cr, 0, 0, r, r * 0.95);
  // The outline width is r / 14, about 3.4 for r = 48, and stops shrinking at 2.5 once r falls
  // below 35.
  fillShape(cr, -r, r, hex(0xffe2c8), hex(0xf7bf98), std::max(2.5, r / 14));
  // Hair curl.
  cairo_move_to(cr, -0.1 * r, -0.93 * r);
  cairo_curve_to(cr, -0.05 * r, -1.2 * r, 0.4 * r, -1.12 * r, 0.2 * r, -0.95 * r);
  setColor(cr, hex(0x8a5228));
  cairo_set_line_width(cr, r / 9);
  cairo_stroke(cr);
  for (double s : {-1.0, 1.0}) {
    ellipsePath(cr, s * 0.35 * r, -0.05 * r, 0.16 * r, 0.21 * r);
    setColor(cr, hex(0x3a2418));
    cairo_fill(cr);
    ellipsePath(cr, s * 0.35 * r + 0.06 * r, -0.12 * r, 0.06 * r, 0.07 * r);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    ellipsePath(cr, s * 0.6 * r, 0.3 * r, 0.15 * r, 0.09 * r);
    setColor(cr, hex(0xff9a9a), 0.6);
    cairo_fill(cr);
  }
  // With y pointing down, 0.15 to 0.85 pi is the lower part of the circle, which makes a smile.
  cairo_arc(cr, 0, 0.3 * r, 0.2 * r, 0.15 * M_PI, 0.85 * M_PI);
  setColor(cr, kOutline);
  cairo_set_line_width(cr, r / 14);
  cairo_stroke(cr);
  highlight(cr, -0.35 * r, -0.6 * r, 0.25 * r, 0.12 * r, 0.45);
}

// Kind 1 and any number without a case of its own get the plain blue.
static Rgb capColour(int kind) {
  switch (kind) {
    case 2:
      return hex(0x3cc04a);  // steer
    case 3:
      return hex(0xff5030);  // speed-up
    case 4:
      return hex(0xa05ae0);  // split
    case 5:
      return hex(0xff7fb0);  // spring tool
    case 6:
      return hex(0xffc81a);  // summer tool
    case 7:
      return hex(0xf07a20);  // autumn tool
    case 8:
      return hex(0x5ab8f0);  // winter tool
    default:
      return hex(0x4aa0e8);  // plain
  }
}

void paintBottle(cairo_t* cr, int kind, double h) {
  // The bottle is designed on a grid 30 units high, and s turns units into points. Teat and glass
  // span -15 to 14.5 units, which keeps it centred on the origin. At h = 60, s is 2 and the
  // outline 2.8; below a height of about 28 the outline stays at 1.3.
  const double s = h / 30.0, lw = std::max(1.3, 1.4 * s);
  const Rgb cap = capColour(kind);
  const bool tool = kind >= 5;
  // Glass with milk.
  roundRectPath(cr, -8 * s, -6 * s, 16 * s, 20.5 * s, 5 * s);
  fillShape(cr, -6 * s, 14.5 * s, hex(0xffffff), hex(0xe6eef6), lw);
  roundRectPath(cr, -5.5 * s, -6 * s, 11 * s, 6 * s, 2 * s);
  fillShape(cr, -6 * s, 0, hex(0xffffff), hex(0xeef4fa), lw * 0.8);
  // Band around the glass in the cap colour, a mark for the power.
  cairo_rectangle(cr, -7.3 * s, 3 * s, 14.6 * s, 5 * s);
  setColor(cr, tool ? cap : lighter(cap, 0.35));
  cairo_fill(cr);
  if (tool) {
    // A star on the band for the seasonal tool.
    std::vector<Pt> star;
    // Ten corners 36 degrees apart alternate between radius 3.2 for the tips and 1.4 for the inner
    // corners. Starting at -pi / 2 points the first tip upward, and 5.5 * s is the middle of the
    // band.
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2 ? 1.4 : 3.2) * s;
      star.push_back({std::cos(a) * r, 5.5 * s + std::sin(a) * r});
    }
    polygonPath(cr, star);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  }
  // Teat and cap.
  ellipsePath(cr, 0, -11.5 * s, 3.5 * s, 3.5 * s);
  // The teat is painted before the cap, whose upper edge then covers the teat's base.
  fillShape(cr, -15 * s, -8 * s, hex(0xffe6b0), hex(0xf0c070), lw * 0.8);
  roundRectPath(cr, -7 * s, -9.5 * s, 14 * s, 5 * s, 2 * s);
  fillShape(cr, -9.5 * s, -4.5 * s, lighter(cap, 0.3), darker(cap, 0.15), lw);
  highlight(cr, -3.5 * s, 4 * s, 1.4 * s, 6 * s, 0.55);
}

// Looks follow from kind alone and repeat every 12: 13 looks like 1. Kind 6, for example, is tall
// with feather wings, horns and a single eye. Kind must be at least 1, since 0 would index the
// colour table at -1.
void paintMonster(cairo_t* cr, int kind, double size) {
  static const uint32_t body[12] = {0x9b6ae0, 0x4ac07a, 0xf05a7a, 0x3aa0f0, 0xf0a030, 0x6a5acd,
                                    0xe05ac0, 0x2ab8a8, 0xd84a3a, 0x8ac03a, 0x5a7ae0, 0xf07a50};
  const double s = size / 60.0, lw = 3 * s;
  const Rgb c = hex(body[(kind - 1) % 12]);
  const int shape = (kind - 1) % 4;        // round, tall, spiky, cloud
  const int wings = ((kind - 1) / 4) % 3;  // bat, feather, propeller
  // Wings behind the body.
  for (double sd : {-1.0, 1.0}) {
    if (wings == 0) {
      blobPath(cr, {{sd * 12 * s, -6 * s},
                    {sd * 28 * s, -18 * s},
                    {sd * 29 * s, 2 * s},
                    {sd * 22 * s, 0},
                    {sd * 20 * s, 8 * s},
                    {sd * 12 * s, 6 * s}});
      fillShape(cr, -18 * s, 8 * s, darker(c, 0.2), darker(c, 0.45), lw);
    } else if (wings == 1) {
      ellipsePath(cr, sd * 22 * s, -8 * s, 9 * s, 14 * s);
      fillShape(cr, -22 * s, 6 * s, hex(0xffffff), hex(0xd8e4f0), lw);
    }
  }
  // The propeller is a single part on the middle line, so it stays outside the loop over the two
  // sides, but it still comes before the body.
  if (wings == 2) {
    roundRectPath(cr, -2 * s, -29 * s, 4 * s, 8 * s, 1 * s);
    fillShape(cr, -29 * s, -21 * s, hex(0xc0c0c8), hex(0x8a8a96), lw * 0.7);
    ellipsePath(cr, 0, -28 * s, 16 * s, 3 * s);
    fillShape(cr, -31 * s, -25 * s, hex(0xffe070), hex(0xe0a020), lw * 0.7);
  }
  // The cases only lay down the path; the shared fillShape after the switch paints it, so every
  // shape gets the same gradient and outline.
  switch (shape) {
    case 0:
      ellipsePath(cr, 0, 2 * s, 17 * s, 17 * s);
      break;
    case 1:
      blobPath(
          cr,
          {{0, -21 * s}, {13 * s, -4 * s}, {12 * s, 18 * s}, {-12 * s, 18 * s}, {-13 * s, -4 * s}});
      break;
    // The braces end the scope of p; without them the jump to default would skip its
    // initialisation, which C++ does not allow.
    case 2: {
      std::vector<Pt> p;
      // Fourteen points alternate between radius 19 and 14, which gives seven spikes.
      for (int i = 0; i < 14; ++i) {
        const double a = i * M_PI / 7, r = (i % 2 ? 14 : 19) * s;
        p.push_back({std::cos(a) * r, 2 * s + std::sin(a) * r});
      }
      blobPath(cr, p);
      break;
    }
    default:
      blobPath(cr, {{-17 * s, 12 * s},
                    {-19 * s, -2 * s},
                    {-8 * s, -14 * s},
                    {8 * s, -15 * s},
                    {19 * s, -2 * s},
                    {17 * s, 12 * s},
                    {8 * s, 18 * s},
                    {0, 12 * s},
                    {-8 * s, 18 * s}});
  }
  fillShape(cr, -20 * s, 20 * s, lighter(c, 0.25), darker(c, 0.2), lw);
  // Horns on some.
  if (kind % 3 == 0) {
    for (double sd : {-1.0, 1.0}) {
      polygonPath(cr, {{sd * 5 * s, -14 * s}, {sd * 11 * s, -24 * s}, {sd * 12 * s, -11 * s}});
      fillShape(cr, -24 * s, -11 * s, hex(0xfff4c8), hex(0xe0c080), lw * 0.7);
    }
  }
  // Eyes: one big eye for some, two for the rest; frowning brows.
  const bool cyclops = kind % 4 == 2;
  const double ey = -2 * s;
  // Captures ey, so two eyes always sit level. The pupil is shifted the same way whichever side
  // the eye is on, so both look in one direction.
  auto eye = [&](double ex, double r) {
    ellipsePath(cr, ex, ey, r, r * 1.1);
    fillShape(cr, ey - r, ey + r, hex(0xffffff), hex(0xe8eef4), lw * 0.6);
    ellipsePath(cr, ex + r * 0.2, ey + r * 0.15, r * 0.5, r * 0.55);
    setColor(cr, hex(0x2a1a30));
    cairo_fill(cr);
  };
  if (cyclops) {
    eye(0, 8 * s);
  } else {
    eye(-6.5 * s, 5.5 * s);
    eye(6.5 * s, 5.5 * s);
  }
  // The inner ends of the brows lie 4 * s lower than the outer ones, which makes the frown. Both
  // are separate lines in one path and share a stroke.
  cairo_move_to(cr, -12 * s, ey - 9 * s);
  cairo_line_to(cr, -2 * s, ey - 5 * s);
  cairo_move_to(cr, 12 * s, ey - 9 * s);
  cairo_line_to(cr, 2 * s, ey - 5 * s);
  setColor(cr, kOutline);
  cairo_set_line_width(cr, 2.4 * s);
  cairo_stroke(cr);
  // Grin with a fang.
  cairo_move_to(cr, -7 * s, 9 * s);
  cairo_curve_to(cr, -3 * s, 13 * s, 3 * s, 13 * s, 7 * s, 9 * s);
  // cairo_stroke clears the path but keeps colour and line width, so the grin reuses those set for
  // the brows. Changing the source in between would recolour the mouth.
  cairo_stroke(cr);
  polygonPath(cr, {{2 * s, 11.3 * s}, {5 * s, 10.4 * s}, {3.6 * s, 14 * s}});
  setColor(cr, hex(0xffffff));
  cairo_fill(cr);
  highlight(cr, -7 * s, -13 * s, 6 * s, 3 * s, 0.45);
}

}  // namespace artgen
