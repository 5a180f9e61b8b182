// Full-screen pictures: mission fields, menus, panels, result screens, help
// pages, mission cards and the bonus boards. Layout numbers below are screen
// points with y up, as the screens place their buttons; Cairo y = 480 - y.
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Art.h"
#include "Groups.h"

namespace artgen {
namespace {

constexpr int W = 800, H = 480;
// Screens are painted as wide as the widest screen shows (21:9 at 480
// points), the design area in the middle: a wide phone sees more of the
// picture, never a bare edge. Layout numbers stay design points.
constexpr int kWide = 1120, kSide = (kWide - W) / 2;
const Rgb kBrownText = hex(0x572409);

double cy(double screenY) {
  return H - screenY;
}

// The baby and a freed cow standing side by side, feet on `groundY`.
void babyAndCow(cairo_t* cr, double x, double groundY, double s) {
  cairo_save(cr);
  cairo_translate(cr, x, groundY);
  cairo_scale(cr, s, s);
  cairo_save(cr);
  cairo_translate(cr, -120, -228);
  paintBaby(cr);
  cairo_restore(cr);
  cairo_translate(cr, 60, -58);
  paintCow(cr, 78, 116, true);
  cairo_restore(cr);
}

// Centred on the play field (x 0..1600) with the ground top at play-field
// y 240. Wider than the field: a bottle flying on to x 1920 pulls the view
// out to play-field x 2320, the edge of the picture's box, which the view
// keeps to. A wide screen shows kSide points more on each side, which is
// twice that in the field when the view is zoomed out to half: the picture
// goes on past its box by that much.
constexpr int kFieldMargin = 720, kFieldOver = 2 * kSide;
constexpr int kFieldBoxWidth = 1600 + 2 * kFieldMargin, kFieldHeight = 960;

void missionField(const std::string& out, int m) {
  Canvas c(kFieldBoxWidth + 2 * kFieldOver, kFieldHeight);
  cairo_t* cr = c.cr();
  cairo_translate(cr, kFieldOver, 0);
  paintLandscape(cr, kFieldBoxWidth, 960, m, 960 - 240, true, 100 + m, kFieldMargin, 1600,
                 kFieldOver);
  cairo_translate(cr, kFieldMargin, 0);
  // The bottle queue waits at x 80..160, bottoms at y ~264: a crate holds
  // it up from the ground.
  const double top = 960 - 264, ground = 960 - 240;
  roundRectPath(cr, 56, top, 128, ground - top + 2, 4);
  fillShape(cr, top, ground, hex(0xd8a060), hex(0xa86a32), 3.5);
  cairo_move_to(cr, 60, (top + ground) / 2);
  cairo_line_to(cr, 180, (top + ground) / 2);
  setColor(cr, kOutline, 0.5);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (m == 4) {
    roundRectPath(cr, 54, top - 5, 132, 8, 4);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  }
  c.saveJpg(out + "/mission" + std::to_string(m) + "_bg.jpg", 88);

  // The sky above the field, for lobs that climb past its top: a gradient
  // that the game stretches, deepening upward from the field's top colour.
  const Season& se = season(m);
  Canvas sky(8, 256);
  cairo_rectangle(sky.cr(), 0, 0, 8, 256);
  setVGradient(sky.cr(), 0, 256, darker(se.skyTop, 0.12), se.skyTop);
  cairo_fill(sky.cr());
  sky.savePng(out + "/mission" + std::to_string(m) + "_sky.png");
}

void homeScreen(const std::string& out) {
  Canvas c(kWide, H);
  cairo_t* cr = c.cr();
  paintLandscape(cr, kWide, H, 1, 400, false, 7, kSide, W);
  cairo_translate(cr, kSide, 0);
  // Title lettering in the middle band, clear of the notice box on top and
  // the buttons below.
  drawText(cr, "Dunvel", 400, 190, latin(96, hex(0xfff2b0), 7));
  drawText(cr, "宝宝奶瓶大作战", 400, 262, hei(34, hex(0xffffff), 3.5));
  // Between the sound button (x <= 230) and the start button (x >= 360).
  babyAndCow(cr, 296, 405, 0.55);
  cairo_save(cr);
  cairo_translate(cr, 762, 360);
  paintCow(cr, 62, 86, false);
  cairo_restore(cr);
  c.saveJpg(out + "/home_bg.jpg");
}

void menuBackdrops(const std::string& out) {
  {
    // Mission menu: sky behind the scrolling landscape halves.
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, kWide, H);
    setVGradient(cr, 0, H, hex(0x7ec4ee), hex(0xe6f6ff));
    cairo_fill(cr);
    Rng r(3);
    for (int i = 0; i < 8; ++i)
      paintCloud(cr, r.uniform(0, kWide), r.uniform(20, 140), r.uniform(0.8, 1.4), 0.85);
    cairo_translate(cr, kSide, 0);
    drawText(cr, "选择季节", 400, 38, hei(30, hex(0xffffff), 3));
    c.saveJpg(out + "/mainmenu_bg.jpg");
  }
  // The two landscape halves, 800x360 each: spring|summer, autumn|winter.
  for (int part = 1; part <= 2; ++part) {
    Canvas c(800, 360);
    cairo_t* cr = c.cr();
    for (int half = 0; half < 2; ++half) {
      const int m = (part - 1) * 2 + half + 1;
      Canvas seg(400, 360);
      cairo_t* s = seg.cr();
      // An island of the season: a rounded ground slab with trees.
      blobPath(s, {{10, 200}, {200, 170}, {390, 200}, {380, 300}, {200, 350}, {20, 300}});
      fillShape(s, 170, 350, season(m).groundTop, season(m).groundBottom, 4);
      blobPath(s, {{30, 250}, {200, 235}, {370, 250}, {360, 300}, {200, 342}, {40, 300}});
      setVGradient(s, 240, 350, m == 4 ? hex(0xc8d8e6) : hex(0xb07a44),
                   m == 4 ? hex(0x9fb4c8) : hex(0x7a4e28));
      cairo_fill(s);
      for (int t = 0; t < 3; ++t) paintTree(s, m, 50 + t * 150, 210 - (t == 1 ? 15 : 0), 0.75);
      cairo_set_source_surface(cr, seg.surface(), half * 400, 0);
      cairo_paint(cr);
    }
    c.savePng(out + "/mainmenu_part" + std::to_string(part) + ".png");
  }
  {
    // Level menu: a board holding the 5x3 grid (x 180..570, y 121..351 up).
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    paintLandscape(cr, kWide, H, 1, 420, false, 11, kSide, W);
    veil(cr, kWide, H, 0.15);
    cairo_translate(cr, kSide, 0);
    paintPanel(cr, 150, 98, 450, 300);
    paintRibbon(cr, 375, 92, 200, "选择关卡", hex(0xe8703a));
    c.saveJpg(out + "/menu_cross_bg.jpg");
  }
}

void selectBottle(const std::string& out) {
  Canvas c(kWide, H);
  cairo_t* cr = c.cr();
  paintLandscape(cr, kWide, H, 2, 430, false, 21, kSide, W);
  veil(cr, kWide, H, 0.2);
  cairo_translate(cr, kSide, 0);
  // The four kind cards stand in one row down to y 19: the panel holds
  // them inside its rim and ends above the screen's bottom edge.
  paintPanel(cr, 40, 50, 720, 424);
  paintRibbon(cr, 400, 48, 220, "选择奶瓶", hex(0x3a9ad8));
  // Three slots at x 273, 389, 507, y 229.
  for (double x : {273.0, 389.0, 507.0}) {
    roundRectPath(cr, x - 46, cy(229) - 56, 92, 112, 20);
    setColor(cr, hex(0xe8d2a8));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xb08050));
    cairo_set_line_width(cr, 3);
    double dash[] = {8, 6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  drawText(cr, "放入三个奶瓶", 389, cy(229) - 74, hei(18, kBrownText));
  c.saveJpg(out + "/select_bottle_bg.jpg");
}

void pausePanel(const std::string& out) {
  Canvas c(kWide, H);
  cairo_t* cr = c.cr();
  // Light veil only: the pause screen lays the "help_bg.png" veil over this.
  // The link column has no title: its buttons fill the panel to the rim.
  paintLandscape(cr, kWide, H, 1, 430, false, 31, kSide, W);
  veil(cr, kWide, H, 0.1);
  cairo_translate(cr, kSide, 0);
  paintPanel(cr, 30, 40, 300, 400);
  paintRibbon(cr, 180, 44, 150, "暂停", hex(0x4aa84a));
  paintPanel(cr, 330, 20, 300, 440, hex(0xf4ecff));
  c.saveJpg(out + "/stop_bg.jpg");
}

// What a screen shaped unlike any phone (a 4:3 tablet, a very wide window)
// shows beside the game: a quiet painted board, stretched over the whole
// output, so no bar is ever black.
void screenBars(const std::string& out) {
  // Small: it comes with the first screen and is stretched soft anyway.
  constexpr int w = 512, h = 384;
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, w, h);
  setVGradient(cr, 0, h, hex(0x7a4e2a), hex(0x5a361c));
  cairo_fill(cr);
  Rng r(17);
  for (int i = 0; i < 40; ++i) {
    const double y = r.uniform(0, h);
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, w * 0.3, y + r.uniform(-6, 6), w * 0.7, y + r.uniform(-6, 6), w,
                   y + r.uniform(-4, 4));
    setColor(cr, i % 3 ? hex(0x4a2c16) : hex(0x9a6a3a), r.uniform(0.12, 0.3));
    cairo_set_line_width(cr, r.uniform(1, 2.5));
    cairo_stroke(cr);
  }
  c.saveJpg(out + "/screen_bars.jpg", 80);
}

void plainVeil(const std::string& out) {
  Canvas v(kWide, H);
  // Also laid over the opaque pause panel, so kept light enough for it.
  veil(v.cr(), kWide, H, 0.38);
  v.savePng(out + "/help_bg.png");
}

void loadingCard(const std::string& out) {
  Canvas l(kWide, H);
  cairo_t* cr = l.cr();
  cairo_rectangle(cr, 0, 0, kWide, H);
  setVGradient(cr, 0, H, hex(0x8fd3f4), hex(0xfff0c8));
  cairo_fill(cr);
  cairo_translate(cr, kSide, 0);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 350 + i * 50, 300);
    paintBottle(cr, 1 + i, 60);
    cairo_restore(cr);
  }
  drawText(cr, "加载中…", 400, 200, hei(36, hex(0xffffff), 3));
  l.savePng(out + "/loading.png");
}

void helpPages(const std::string& out) {
  struct Page {
    const char* title;
    const char* text;
  };
  const Page pages[6] = {
      {"怎样投掷", "按住宝宝手中的奶瓶向后拖，\n松手就扔出去！拉得越远飞得越远。"},
      {"解救奶牛",
       "打中木头和奶牛，\n把被困的奶牛全部救出来就过关；\n三个奶瓶用完还有奶牛就失败。"},
      {"奶瓶的本领", "飞行中点一下屏幕：\n绿盖转向，红盖加速，紫盖一分为三。"},
      {"小怪兽和大炮", "空中的小怪兽会挡住奶瓶；\n大炮每两秒向宝宝发射石头。"},
      {"神秘之门", "第4、7、10关藏着一扇门，\n打中它进入找怪兽的奖励游戏。"},
      {"道具与积分", "过关得分可以兑换每季的神奇奶瓶，\n它能穿过一切，扫清小怪兽。"}};
  for (int i = 0; i < 6; ++i) {
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    paintLandscape(cr, kWide, H, i % 4 + 1, 440, false, 41 + i, kSide, W);
    veil(cr, kWide, H, 0.2);
    cairo_translate(cr, kSide, 0);
    paintPanel(cr, 120, 60, 560, 380);
    paintRibbon(cr, 400, 62, 240, pages[i].title, hex(0xe8703a));
    // A little illustration per page.
    cairo_save(cr);
    cairo_translate(cr, 400, 200);
    switch (i) {
      case 0:
        paintBabyHead(cr, 44);
        cairo_translate(cr, 90, 20);
        paintBottle(cr, 1, 60);
        break;
      case 1:
        paintCow(cr, 78, 116, true);
        break;
      case 2:
        for (int k = 2; k <= 4; ++k) {
          cairo_save(cr);
          cairo_translate(cr, (k - 3) * 70, 0);
          paintBottle(cr, k, 70);
          cairo_restore(cr);
        }
        break;
      case 3:
        cairo_translate(cr, -60, 0);
        paintMonster(cr, 1, 80);
        cairo_translate(cr, 120, 0);
        paintMonster(cr, 6, 80);
        break;
      case 4:
        cairo_translate(cr, -34, -60);
        paintDoor(cr, 68, 120);
        break;
      default:
        for (int k = 5; k <= 8; ++k) {
          cairo_save(cr);
          cairo_translate(cr, (k - 6.5) * 60, 0);
          paintBottle(cr, k, 70);
          cairo_restore(cr);
        }
    }
    cairo_restore(cr);
    drawText(cr, pages[i].text, 400, 325, hei(22, kBrownText), 500);
    drawText(cr, std::to_string(i + 1) + " / 6", 400, 410, latin(16, hex(0xa86a32)));
    c.saveJpg(out + "/help" + std::to_string(i + 1) + ".jpg");
  }
}

// Result panels: the level shows dimmed through the painted veil.
void resultScreens(const std::string& out) {
  // A lost level is seen in its own season's landscape, a shade greyer.
  for (int m = 1; m <= 4; ++m) {
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    paintLandscape(cr, kWide, H, m, 430, false, 51, kSide, W);
    veil(cr, kWide, H, 0.45);
    cairo_translate(cr, kSide, 0);
    // Wide to the right: five score digits run from x 612 to about 780.
    paintPanel(cr, 120, 90, 670, 300, mix(hex(0xe8eef4), season(m).skyBottom, 0.25));
    paintRibbon(cr, 455, 92, 230, "失败了", mix(hex(0x7a8aa0), season(m).leaf2, 0.3));
    cairo_save(cr);
    cairo_translate(cr, 300, 250);
    paintCow(cr, 78, 116, false);
    cairo_restore(cr);
    // Score digits run right from x 612 at y 166.
    drawText(cr, "得分", 560, cy(166), hei(26, kBrownText));
    drawText(cr, "再试一次吧！", 455, 350, hei(22, kBrownText));
    c.saveJpg(out + "/fail_bg" + std::to_string(m) + ".jpg");
  }
  {
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    paintLandscape(cr, kWide, H, 2, 430, false, 52, kSide, W);
    veil(cr, kWide, H, 0.35);
    cairo_translate(cr, kSide, 0);
    // Wide to the right: five score digits run from x 618 to about 790.
    paintPanel(cr, 120, 80, 670, 310);
    paintRibbon(cr, 455, 82, 230, "过关啦", hex(0xf0a020));
    // The game rates a level by its score alone, so the picture shows no
    // stars or other grades; a line of cheer stands where they would.
    drawText(cr, "奶牛都自由啦！", 455, 165, hei(26, kBrownText));
    babyAndCow(cr, 330, 380, 0.7);
    drawText(cr, "得分", 560, cy(182), hei(26, kBrownText));
    c.saveJpg(out + "/win_cross_bg.jpg");
  }
  {
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    paintLandscape(cr, kWide, H, 1, 440, false, 53, kSide, W);
    veil(cr, kWide, H, 0.3);
    cairo_translate(cr, kSide, 0);
    paintPanel(cr, 16, 20, 768, 414);
    paintRibbon(cr, 400, 26, 260, "本季完成", hex(0xe05a8a));
    // Rows: all-score from x 245 at y 92; bonus total from 575 and mission
    // score from 660 (to about 760), both at y 245, right under the save
    // button (y 262..312): their captions go beside and below them.
    drawText(cr, "总积分", 190, cy(92), hei(24, kBrownText));
    drawText(cr, "奖励", 538, cy(245), hei(20, kBrownText));
    drawText(cr, "本季", 748, cy(245) + 22, hei(15, kBrownText));
    // The baby and the cow in the free corner over the save button (its top
    // at y 312), right of the ribbon's tail (x 564).
    babyAndCow(cr, 614, cy(318), 0.45);
    // A note card under the share text (box 300x100 centred at (250, 258),
    // text from its top, turned 2 degrees): the left of the panel is free
    // for it, away from the totals and the buttons on the right.
    cairo_save(cr);
    cairo_translate(cr, 250, cy(258));
    cairo_rotate(cr, 2 * M_PI / 180);
    roundRectPath(cr, -162, -58, 324, 116, 10);
    fillShape(cr, -58, 58, hex(0xffffff), hex(0xf4ead2), 2);
    cairo_restore(cr);
    c.saveJpg(out + "/win_mission_bg.jpg");
  }
}

void missionCards(const std::string& out) {
  const char* titles[5] = {"第一季 · 春", "第二季 · 夏", "第三季 · 秋", "第四季 · 冬",
                           "全部通关！"};
  for (int m = 1; m <= 5; ++m) {
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    paintLandscape(cr, kWide, H, m == 5 ? 2 : m, 390, false, 60 + m, kSide, W);
    cairo_translate(cr, kSide, 0);
    if (m == 5) {
      Rng r(9);
      for (int i = 0; i < 80; ++i) {
        cairo_rectangle(cr, r.uniform(-kSide, W + kSide), r.uniform(0, 380), 6, 10);
        const Rgb col[4] = {hex(0xff5a7a), hex(0xffd84a), hex(0x5ac0ff), hex(0x7ad84a)};
        setColor(cr, col[i % 4]);
        cairo_fill(cr);
      }
    }
    paintRibbon(cr, 400, 90, 320, titles[m - 1],
                m == 5 ? hex(0xe05a8a) : darker(season(m).leaf2, 0.1));
    babyAndCow(cr, 330, 395, 1.0);
    c.saveJpg(out + "/mission_pass" + std::to_string(m) + ".jpg");
  }
}

// Monster positions of the bonus boards (screen points, y up); a hiding
// place is painted behind each.
const std::vector<Pt>& hidePlaces(int board) {
  static const std::vector<Pt> kPlaces[12] = {
      {{404, 102}, {124, 140}, {674, 140}, {288, 221}, {536, 211}, {420, 261}},
      {{219, 296}, {415, 296}, {588, 296}, {211, 188}, {409, 188}, {587, 188}},
      {{370, 239}, {518, 168}, {667, 272}, {515, 379}, {196, 209}, {284, 389}},
      {{360, 105}, {626, 125}, {126, 135}, {236, 198}, {496, 184}, {738, 189}},
      {{412, 316}, {216, 290}, {288, 399}, {413, 432}, {532, 409}, {595, 263}},
      {{385, 95}, {277, 347}, {659, 275}, {112, 284}, {490, 420}, {475, 243}},
      {},
      {{439, 240}, {464, 399}, {225, 266}, {703, 305}, {187, 105}, {577, 122}},
      {{415, 415}, {261, 331}, {560, 331}, {258, 159}, {564, 159}, {397, 76}},
      {{409, 93}, {660, 194}, {181, 171}, {534, 285}, {281, 296}, {421, 377}},
      {{418, 75}, {182, 132}, {558, 232}, {629, 111}, {318, 350}, {455, 419}},
      {{520, 172}, {301, 138}, {142, 282}, {368, 378}, {693, 321}, {560, 345}}};
  return kPlaces[board];
}

void bonusBoards(const std::string& out) {
  for (int m = 1; m <= 4; ++m) {
    for (int k = 1; k <= 3; ++k) {
      Canvas c(kWide, H);
      cairo_t* cr = c.cr();
      paintLandscape(cr, kWide, H, m, 400, false, 70 + m * 3 + k, kSide, W);
      veil(cr, kWide, H, 0.12);
      cairo_translate(cr, kSide, 0);
      const int board = (m - 1) * 3 + (k - 1);
      // The board's title promises hidden monsters: a second, transparent
      // picture laid over them covers each one's lower half with a puff of
      // cloud or a tuft of the season's bush, so only its top peeks out.
      Canvas front(kWide, H);
      cairo_t* fr = front.cr();
      cairo_translate(fr, kSide, 0);
      for (const Pt& p : hidePlaces(board)) {
        const double x = p.x, y = cy(p.y) + 4;
        const bool sky = cy(p.y) < 330;
        const Rgb top = sky      ? hex(0xffffff)
                        : m == 4 ? hex(0xffffff)
                        : m == 3 ? hex(0xf08a3a)
                                 : hex(0x7ad05a);
        const Rgb bot = sky      ? (m == 3 ? hex(0xffe6c8) : hex(0xdceaf6))
                        : m == 4 ? hex(0xcfe0ee)
                        : m == 3 ? hex(0xc05a20)
                                 : hex(0x3f9a34);
        blobPath(fr, {{x - 44, y + 30},
                      {x - 40, y + 8},
                      {x - 22, y - 2},
                      {x, y + 2},
                      {x + 22, y - 4},
                      {x + 42, y + 8},
                      {x + 46, y + 30},
                      {x, y + 38}});
        fillShape(fr, y - 4, y + 38, top, bot, 3.5, (sky || m == 4) ? hex(0x7a90a8) : kOutline);
        highlight(fr, x - 14, y + 10, 10, 4, 0.35);
      }
      if (board != 6)
        front.savePng(out + "/hide_cross_front" + std::to_string(m) + "_" + std::to_string(k) +
                      ".png");
      for (const Pt& p : hidePlaces(board)) {
        const double x = p.x, y = cy(p.y);
        // Up in the sky a monster hides behind a cloud; near the ground
        // behind a bush, a leaf pile or a snow mound.
        if (y < 330) {
          blobPath(cr, {{x - 46, y + 18},
                        {x - 40, y - 8},
                        {x - 18, y - 24},
                        {x + 6, y - 30},
                        {x + 30, y - 18},
                        {x + 46, y + 2},
                        {x + 42, y + 22},
                        {x, y + 28}});
          fillShape(cr, y - 30, y + 28, hex(0xffffff), m == 3 ? hex(0xffe6c8) : hex(0xdceaf6), 3.5,
                    m == 4 ? hex(0x7a90a8) : kOutline);
        } else {
          const Rgb top = m == 4 ? hex(0xffffff) : m == 3 ? hex(0xf08a3a) : hex(0x7ad05a);
          const Rgb bot = m == 4 ? hex(0xcfe0ee) : m == 3 ? hex(0xc05a20) : hex(0x3f9a34);
          blobPath(cr, {{x - 42, y + 26},
                        {x - 36, y - 4},
                        {x - 14, y - 22},
                        {x + 14, y - 20},
                        {x + 38, y - 2},
                        {x + 44, y + 26},
                        {x, y + 34}});
          fillShape(cr, y - 22, y + 34, top, bot, 3.5);
        }
        highlight(cr, x - 12, y - 10, 12, 5, 0.3);
      }
      // The windmill board's monsters fly up to the top edge: its title sits
      // on the ground instead.
      drawText(cr, "找出藏起来的小怪兽！", 400, board == 6 ? 462 : 24, hei(22, hex(0xffffff), 2.5));
      c.saveJpg(out + "/hide_cross_bg" + std::to_string(m) + "_" + std::to_string(k) + ".jpg");
    }
  }
  {
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    veil(cr, kWide, H, 0.0);
    paintLandscape(cr, kWide, H, 3, 400, false, 80, kSide, W);
    veil(cr, kWide, H, 0.3);
    cairo_translate(cr, kSide, 0);
    // Centred on the prize digits, which run right from x 290 at y 255 (four
    // digits reach about 430); the close button keeps the corner at x 630.
    paintPanel(cr, 70, 70, 570, 340);
    paintRibbon(cr, 350, 76, 240, "奖励积分", hex(0xf0a020));
    ellipsePath(cr, 350, cy(255), 130, 60);
    setRadial(cr, 350, cy(255), 130, hex(0xfff6c0), hex(0xfff4d6));
    cairo_fill(cr);
    drawText(cr, "太棒了！", 350, 330, hei(26, kBrownText));
    c.saveJpg(out + "/winHide_bg.jpg");
  }
  {
    Canvas c(kWide, H);
    cairo_t* cr = c.cr();
    paintLandscape(cr, kWide, H, 3, 400, false, 81, kSide, W);
    veil(cr, kWide, H, 0.3);
    cairo_translate(cr, kSide, 0);
    paintPanel(cr, 150, 70, 500, 340);
    paintRibbon(cr, 400, 76, 240, "获得道具", hex(0x3a9ad8));
    ellipsePath(cr, 400, 240, 120, 120);
    setRadial(cr, 400, 240, 120, hex(0xfff6c0), hex(0xfff4d6));
    cairo_fill(cr);
    c.saveJpg(out + "/winHide_bg2.jpg");
  }
}

}  // namespace

void makeBackgrounds(const std::string& out) {
  for (int m = 1; m <= 4; ++m) missionField(out, m);
  Canvas ban(1800, 42);
  cairo_rectangle(ban.cr(), 0, 0, 1800, 42);
  setVGradient(ban.cr(), 0, 42, hex(0x9a6a3a), hex(0x6a4424));
  cairo_fill(ban.cr());
  ban.saveJpg(out + "/ban.jpg");
  plainVeil(out);
  screenBars(out);
  // The fields are seen zoomed out as often as not, and the plain pictures
  // have no edge to sharpen; the screens carry titles, text and outlines.
  withScales([&] {
    homeScreen(out);
    menuBackdrops(out);
    selectBottle(out);
    pausePanel(out);
    loadingCard(out);
    helpPages(out);
    resultScreens(out);
    missionCards(out);
    bonusBoards(out);
  });
  // The screens above are painted kWide wide; each lays out on the design
  // area, so what the game places on one keeps its place.
  std::vector<std::string> wide = {"home_bg.jpg",          "mainmenu_bg.jpg",  "menu_cross_bg.jpg",
                                   "select_bottle_bg.jpg", "stop_bg.jpg",      "help_bg.png",
                                   "loading.png",          "win_cross_bg.jpg", "win_mission_bg.jpg",
                                   "winHide_bg.jpg",       "winHide_bg2.jpg"};
  for (int i = 1; i <= 6; ++i) wide.push_back("help" + std::to_string(i) + ".jpg");
  for (int i = 1; i <= 5; ++i) wide.push_back("mission_pass" + std::to_string(i) + ".jpg");
  for (int m = 1; m <= 4; ++m) wide.push_back("fail_bg" + std::to_string(m) + ".jpg");
  for (int m = 1; m <= 4; ++m) {
    for (int k = 1; k <= 3; ++k) {
      const std::string slot = std::to_string(m) + "_" + std::to_string(k);
      wide.push_back("hide_cross_bg" + slot + ".jpg");
      if (m != 3 || k != 1) wide.push_back("hide_cross_front" + slot + ".png");
    }
  }
  std::ofstream boxes(out + "/picture_boxes.txt");
  for (int m = 1; m <= 4; ++m)
    boxes << "mission" << m << "_bg.jpg " << kFieldBoxWidth << ' ' << kFieldHeight << '\n';
  for (const std::string& name : wide) boxes << name << ' ' << W << ' ' << H << '\n';
  if (!boxes) throw std::runtime_error("cannot write " + out + "/picture_boxes.txt");
}

}  // namespace artgen
