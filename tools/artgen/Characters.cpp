// The baby, cows, monsters, treasures, bottles, cannon and burst.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Art.h"
#include "Groups.h"

namespace artgen {
namespace {

const Rgb kSkin = hex(0xffdcc0);
const Rgb kSkinDark = hex(0xf2b690);

// Baby space: y up, origin at the baby's centre; pictures are centred on
// their given positions, so a picture's Cairo point for baby point p is
// (w/2 + p.x - pos.x, h/2 - (p.y - pos.y)).
constexpr Pt kShoulder{-55, -5};

void paintLimb(cairo_t* cr, Pt from, Pt to, double sleeveFrac, double width,
               bool joinsShoulder = false) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double len = std::hypot(dx, dy);
  const double ang = std::atan2(dy, dx);
  cairo_save(cr);
  cairo_translate(cr, from.x, from.y);
  cairo_rotate(cr, ang);
  // Forearm in skin, sleeve over the upper part, round shoulder cap.
  roundRectPath(cr, 0, -width * 0.42, len, width * 0.84, width * 0.42);
  fillShape(cr, -width, width, kSkin, kSkinDark, 3);
  roundRectPath(cr, -width * 0.55, -width * 0.55, len * sleeveFrac + width * 0.55, width * 1.1,
                width * 0.55);
  fillShape(cr, -width, width, kOnesie, kOnesieDark, 3);
  // Cuff.
  roundRectPath(cr, len * sleeveFrac - 3, -width * 0.58, 7, width * 1.16, 3);
  fillShape(cr, -width, width, hex(0xffffff), hex(0xdde8f0), 2.5);
  ellipsePath(cr, len, 0, width * 0.62, width * 0.62);
  fillShape(cr, -width, width, kSkin, kSkinDark, 3);
  highlight(cr, len * 0.25, -width * 0.25, len * 0.15, width * 0.12, 0.35);
  if (joinsShoulder) {
    // The root lies on the body's shoulder: no rim there, in the onesie's
    // colour at that height, so the sleeve grows out of the body.
    ellipsePath(cr, 0, 0, width * 0.55 - 1.8, width * 0.55 - 1.8);
    setColor(cr, mix(kOnesie, kOnesieDark, 0.2));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// An arm pose picture: shoulder to hand, in baby space, centred on `pos`.
Canvas armPicture(Pt pos, Pt hand, double width) {
  const double ext = std::max({std::fabs(kShoulder.x - pos.x), std::fabs(kShoulder.y - pos.y),
                               std::fabs(hand.x - pos.x), std::fabs(hand.y - pos.y)}) +
                     width + 4;
  const int size = static_cast<int>(std::ceil(ext)) * 2;
  Canvas c(size, size);
  auto toPic = [&](Pt p) { return Pt{size / 2.0 + p.x - pos.x, size / 2.0 - (p.y - pos.y)}; };
  paintLimb(c.cr(), toPic(kShoulder), toPic(hand), 0.45, width, true);
  return c;
}

void makeBaby(const std::string& out) {
  {
    Canvas c(150, 230);
    cairo_t* cr = c.cr();
    paintBaby(cr, true);
    c.savePng(out + "/baby_body.png");
  }
  {
    // The far arm, drawn behind the body: it reaches forward, toward the
    // target, out of the right side of the torso. Centred at baby (20, 10).
    const Pt pos{20, 10};
    Canvas c(104, 56);
    auto toPic = [&](Pt p) { return Pt{52 + p.x - pos.x, 28 - (p.y - pos.y)}; };
    paintLimb(c.cr(), toPic({28, 8}), toPic({62, 20}), 0.5, 16);
    c.savePng(out + "/hands.png");
  }
  {
    // Idle throwing arm hanging at the side, at baby (-35, -20).
    const Pt pos{-35, -20};
    Canvas c = armPicture(pos, {-42, -62}, 17);
    c.savePng(out + "/hand1s.png");
  }
  {
    // The aiming arm: hangs down from the holder; the holder's origin is the
    // shoulder, the picture is centred 50 below it, the hand at 85 below.
    Canvas c(36, 120);
    paintLimb(c.cr(), {18, 10}, {18, 95}, 0.42, 18, true);
    c.savePng(out + "/hand2.png");
  }
  // Throw poses: the arm swings from behind over the head to the front.
  struct Pose {
    Pt pos;
    double deg;
  };
  const Pose poses[5] = {
      {{-25, -25}, 235}, {{-16, -25}, 150}, {{-16, -15}, 100}, {{-14, -10}, 55}, {{-4, 0}, 10}};
  for (int i = 0; i < 5; ++i) {
    const double a = poses[i].deg * M_PI / 180;
    const Pt hand{kShoulder.x + 64 * std::cos(a), kShoulder.y + 64 * std::sin(a)};
    Canvas c = armPicture(poses[i].pos, hand, 17);
    c.savePng(out + "/hand" + std::to_string(i + 3) + ".png");
  }
}

void makeCows(const std::string& out) {
  struct Size {
    int w, h;
  };
  const Size sizes[3] = {{78, 116}, {68, 100}, {62, 86}};
  for (int i = 0; i < 3; ++i) {
    Canvas c(sizes[i].w, sizes[i].h);
    cairo_translate(c.cr(), sizes[i].w / 2.0, sizes[i].h / 2.0);
    paintCow(c.cr(), sizes[i].w - 2, sizes[i].h - 2, false);
    c.savePng(out + "/cow" + std::to_string(i + 1) + ".png");
  }
  Canvas c(70, 80);
  cairo_t* cr = c.cr();
  // Little wings and a halo: the freed cow floats away.
  for (double s : {-1.0, 1.0}) {
    blobPath(cr, {{35 + s * 14, 40}, {35 + s * 33, 26}, {35 + s * 34, 44}, {35 + s * 22, 52}});
    fillShape(cr, 24, 54, hex(0xffffff), hex(0xd8e8f8), 2.5);
  }
  cairo_save(cr);
  cairo_translate(cr, 35, 46);
  paintCow(cr, 46, 64, true);
  cairo_restore(cr);
  ellipsePath(cr, 35, 8, 13, 4);
  setColor(cr, hex(0xffd84a));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  c.savePng(out + "/cow_win.png");
}

void makeTreasures(const std::string& out) {
  for (int k = 1; k <= 4; ++k) {
    Canvas c(40, 40);
    cairo_t* cr = c.cr();
    switch (k) {
      case 1:  // heart
        cairo_move_to(cr, 20, 35);
        cairo_curve_to(cr, 2, 22, 2, 6, 12, 6);
        cairo_curve_to(cr, 17, 6, 20, 10, 20, 12);
        cairo_curve_to(cr, 20, 10, 23, 6, 28, 6);
        cairo_curve_to(cr, 38, 6, 38, 22, 20, 35);
        cairo_close_path(cr);
        fillShape(cr, 6, 35, hex(0xff7a9a), hex(0xe03a5a), 3);
        break;
      case 2: {  // star
        std::vector<Pt> p;
        for (int i = 0; i < 10; ++i) {
          const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 7.5 : 17;
          p.push_back({20 + std::cos(a) * r, 21 + std::sin(a) * r});
        }
        blobPath(cr, p);
        polygonPath(cr, p);
        fillShape(cr, 4, 36, hex(0xffe870), hex(0xf0a820), 3);
        break;
      }
      case 3:  // gem
        polygonPath(cr, {{10, 8}, {30, 8}, {37, 16}, {20, 36}, {3, 16}});
        fillShape(cr, 8, 36, hex(0x8af0f0), hex(0x2aa0d8), 3);
        cairo_move_to(cr, 3, 16);
        cairo_line_to(cr, 37, 16);
        cairo_move_to(cr, 14, 8);
        cairo_line_to(cr, 20, 36);
        cairo_line_to(cr, 26, 8);
        setColor(cr, hex(0xffffff), 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        break;
      default:  // golden milk can
        roundRectPath(cr, 9, 12, 22, 24, 6);
        fillShape(cr, 12, 36, hex(0xffe070), hex(0xe0a020), 3);
        roundRectPath(cr, 13, 5, 14, 9, 3);
        fillShape(cr, 5, 14, hex(0xfff0a0), hex(0xe8b830), 3);
        drawText(cr, "M", 20, 25, latin(12, hex(0xffffff), 1.2));
    }
    highlight(cr, 14, 14, 5, 3, 0.6);
    c.savePng(out + "/part1_health" + std::to_string(k) + ".png");
  }
}

void makeMonsters(const std::string& out) {
  for (int k = 1; k <= 12; ++k) {
    Canvas c(60, 60);
    cairo_translate(c.cr(), 30, 31);
    paintMonster(c.cr(), k, 58);
    c.savePng(out + "/guai" + std::to_string(k) + ".png");
  }
}

void makeBottles(const std::string& out) {
  for (int k = 1; k <= 8; ++k) {
    Canvas c(18, 30);
    cairo_translate(c.cr(), 9, 15);
    paintBottle(c.cr(), k, 30);
    const std::string name = k == 1   ? "bottle.png"
                             : k <= 4 ? "bottle" + std::to_string(k) + ".png"
                                      : "tool" + std::to_string(k - 4) + ".png";
    c.savePng(out + "/" + name);
  }
  Canvas dot(6, 6);
  ellipsePath(dot.cr(), 3, 3, 2.3, 2.3);
  fillShape(dot.cr(), 0, 6, hex(0xffffff), hex(0xe0e8f0), 1.2);
  dot.savePng(out + "/point.png");
  // The stone's size is its mass: at 48 x 48 the cannon's fixed push sends it
  // across the band where the bottles fly (the level checker measures it).
  Canvas stone(48, 48);
  cairo_scale(stone.cr(), 48.0 / 22, 48.0 / 22);
  blobPath(stone.cr(), {{11, 1.5}, {19.5, 5.5}, {20.5, 15}, {12, 20.5}, {2.5, 16.5}, {1.5, 7}});
  fillShape(stone.cr(), 1.5, 20.5, hex(0xb0a8a0), hex(0x6a625c), 1.6);
  highlight(stone.cr(), 8, 7, 3.5, 2, 0.5);
  // A few cracks and pits so it reads as rock at this size.
  cairo_set_line_width(stone.cr(), 0.7);
  cairo_set_source_rgba(stone.cr(), 0.25, 0.22, 0.2, 0.55);
  cairo_move_to(stone.cr(), 13, 11);
  cairo_line_to(stone.cr(), 15.5, 13.5);
  cairo_line_to(stone.cr(), 15, 16.5);
  cairo_move_to(stone.cr(), 6, 13);
  cairo_line_to(stone.cr(), 8.5, 14.5);
  cairo_stroke(stone.cr());
  ellipsePath(stone.cr(), 16.5, 8.5, 1.1, 0.9);
  ellipsePath(stone.cr(), 9.5, 17, 0.9, 0.7);
  cairo_fill(stone.cr());
  stone.savePng(out + "/pao_stone.png");
}

// The cannon: carriage right of and below the picture centre (its collision
// outline), barrel pointing left and up to a muzzle near (-95, 30).
void paintCannon(cairo_t* cr, double recoil) {
  const double cx = 120, cy = 75;
  auto P = [&](double x, double y) { return Pt{cx + x, cy - y}; };
  // Carriage block.
  const Pt a = P(-20, 20), b = P(108, 0);
  roundRectPath(cr, a.x, a.y, b.x - a.x, P(0, -52).y - a.y, 10);
  fillShape(cr, a.y, P(0, -52).y, hex(0xc8884a), hex(0x8e5a2a), 3.5);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, a.x + 8, a.y + 18 + i * 16);
    cairo_line_to(cr, b.x - 8, a.y + 18 + i * 16);
  }
  setColor(cr, hex(0x6a4020), 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Barrel.
  const Pt pivot = P(20 + recoil, -6);
  const Pt muzzle = P(-92 + recoil, 30);
  const double ang = std::atan2(muzzle.y - pivot.y, muzzle.x - pivot.x);
  const double len = std::hypot(muzzle.x - pivot.x, muzzle.y - pivot.y);
  cairo_save(cr);
  cairo_translate(cr, pivot.x, pivot.y);
  cairo_rotate(cr, ang);
  cairo_move_to(cr, -10, -22);
  cairo_line_to(cr, len, -15);
  cairo_line_to(cr, len, 15);
  cairo_line_to(cr, -10, 22);
  cairo_arc(cr, -10, 0, 22, M_PI / 2, 1.5 * M_PI);
  cairo_close_path(cr);
  fillShape(cr, -22, 22, hex(0x6a6a78), hex(0x2e2e38), 3.5);
  roundRectPath(cr, len - 12, -19, 16, 38, 5);
  fillShape(cr, -19, 19, hex(0x7a7a88), hex(0x3a3a46), 3);
  roundRectPath(cr, len * 0.35, -19, 10, 38, 4);
  fillShape(cr, -19, 19, hex(0x7a7a88), hex(0x3a3a46), 3);
  highlight(cr, len * 0.45, -11, len * 0.35, 3.5, 0.35);
  cairo_restore(cr);
  // Wheels at the carriage's bottom corners.
  for (double wx : {-2.0, 88.0}) {
    const Pt w = P(wx, -50);
    ellipsePath(cr, w.x, w.y, 19, 19);
    fillShape(cr, w.y - 19, w.y + 19, hex(0xa86a34), hex(0x6a3e1a), 3.5);
    ellipsePath(cr, w.x, w.y, 6, 6);
    fillShape(cr, w.y - 6, w.y + 6, hex(0x8a8a96), hex(0x4a4a56), 2.5);
  }
}

void paintSmoke(cairo_t* cr, double cx, double cy, double r, double alpha) {
  const double offs[5][3] = {
      {0, 0, 1}, {-0.8, -0.4, 0.75}, {-0.6, 0.6, 0.7}, {0.5, -0.6, 0.65}, {-1.5, 0.1, 0.55}};
  for (auto& o : offs) {
    ellipsePath(cr, cx + o[0] * r, cy + o[1] * r, r * o[2], r * o[2]);
  }
  cairo_set_source_rgba(cr, 0.95, 0.94, 0.92, alpha);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.45, 0.4, 0.38, alpha * 0.8);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void makeCannon(const std::string& out) {
  {
    Canvas c(240, 150);
    paintCannon(c.cr(), 0);
    c.savePng(out + "/pao1s.png");
  }
  std::vector<Frame> frames;
  const double recoil[5] = {4, 10, 7, 3, 0};
  for (int i = 0; i < 5; ++i) {
    auto c = std::make_unique<Canvas>(240, 150);
    cairo_t* cr = c->cr();
    paintCannon(cr, recoil[i]);
    const double mx = 28 + recoil[i], my = 45;
    // Flash and smoke stay inside the frame (the muzzle is near its left
    // edge), so the smoke rises above the barrel instead of drifting left.
    // The last frame is the cannon at rest: it stays up between shots.
    if (i <= 1) {
      std::vector<Pt> flash;
      for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6, r = (k % 2 ? 8 : 19) * (i + 1) * 0.55;
        flash.push_back({mx - 4 + std::cos(a) * r, my + std::sin(a) * r});
      }
      polygonPath(cr, flash);
      fillShape(cr, my - 20, my + 20, hex(0xfff6a0), hex(0xff9a20), 2.5);
    }
    if (i >= 1 && i <= 3)
      paintSmoke(cr, mx + 2 + i * 3, my - 6 - i * 5, 7 + i * 3, 1.0 - (i - 1) * 0.25);
    frames.push_back({"pao" + std::to_string(i + 1) + ".png", std::move(c)});
  }
  writeSheet(out, "pao", frames);
}

void makeBurst(const std::string& out) {
  std::vector<Frame> frames;
  for (int i = 0; i < 4; ++i) {
    auto c = std::make_unique<Canvas>(64, 64);
    cairo_t* cr = c->cr();
    const double t = (i + 1) / 4.0;
    const double alpha = i == 3 ? 0.6 : 1.0;
    // Central splash blob and flying droplets.
    std::vector<Pt> blob;
    for (int k = 0; k < 16; ++k) {
      const double a = k * M_PI / 8, r = (k % 2 ? 8 : 13) * (0.6 + t * 0.6) * (i == 3 ? 0.7 : 1);
      blob.push_back({32 + std::cos(a) * r, 32 + std::sin(a) * r});
    }
    blobPath(cr, blob);
    setVGradient(cr, 16, 48, hex(0xffffff), hex(0xe4ecf4), alpha);
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x8a98a8), alpha);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {
      const double a = k * M_PI / 4 + 0.3, d = 10 + t * 18, r = 4.5 - i * 0.8;
      ellipsePath(cr, 32 + std::cos(a) * d, 32 + std::sin(a) * d, r, r);
      setColor(cr, hex(0xffffff), alpha);
      cairo_fill_preserve(cr);
      setColor(cr, hex(0x8a98a8), alpha);
      cairo_set_line_width(cr, 1.6);
      cairo_stroke(cr);
    }
    frames.push_back({"bao" + std::to_string(i + 1) + ".png", std::move(c)});
  }
  writeSheet(out, "bao", frames);
}

}  // namespace

void makeCharacters(const std::string& out) {
  withScales([&] {
    makeBaby(out);
    makeCows(out);
    makeTreasures(out);
    makeMonsters(out);
    makeBottles(out);
    makeCannon(out);
    makeBurst(out);
  });
}

}  // namespace artgen
