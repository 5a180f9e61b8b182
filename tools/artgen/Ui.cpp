// Buttons, boxes, digits, menu items and the bonus-board monsters. Sizes
// follow the screens' button positions (see the notes beside each).
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Art.h"
#include "Groups.h"
#include "pieces/LevelRules.h"

namespace artgen {
namespace {

const Rgb kBrownText = hex(0x572409);
const Rgb kGreen = hex(0x5cc23a), kBlue = hex(0x3a9ad8), kOrange = hex(0xf59a2a),
          kRed = hex(0xf05a4a), kPurple = hex(0x9a6ae0), kPink = hex(0xf06a9a);

enum class Glyph {
  None,
  Play,
  Back,
  Close,
  SoundOn,
  SoundOff,
  Help,
  Replay,
  Menu,
  Left,
  Right,
  Camera,
  Share,
  Follow,
  Pause
};

void drawGlyph(cairo_t* cr, Glyph g, double s) {
  // s: glyph box size; origin at the glyph centre; white with a brown rim.
  cairo_save(cr);
  cairo_new_path(cr);
  const double lw = s * 0.16;
  auto finishStroke = [&] {
    cairo_set_line_width(cr, lw + 5);
    setColor(cr, kOutline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, lw);
    setColor(cr, hex(0xffffff));
    cairo_stroke(cr);
  };
  auto finishFill = [&] {
    setColor(cr, kOutline);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  };
  switch (g) {
    case Glyph::Play:
      blobPath(cr, {{-s * 0.28, -s * 0.4}, {s * 0.42, 0}, {-s * 0.28, s * 0.4}});
      polygonPath(cr, {{-s * 0.3, -s * 0.42}, {s * 0.42, 0}, {-s * 0.3, s * 0.42}});
      finishFill();
      break;
    case Glyph::Back:
      cairo_move_to(cr, s * 0.38, s * 0.3);
      cairo_curve_to(cr, s * 0.38, -s * 0.15, s * 0.1, -s * 0.15, -s * 0.3, -s * 0.15);
      finishStroke();
      polygonPath(cr, {{-s * 0.45, -s * 0.15}, {-s * 0.12, -s * 0.42}, {-s * 0.12, s * 0.12}});
      finishFill();
      break;
    case Glyph::Close:
      cairo_move_to(cr, -s * 0.3, -s * 0.3);
      cairo_line_to(cr, s * 0.3, s * 0.3);
      cairo_move_to(cr, s * 0.3, -s * 0.3);
      cairo_line_to(cr, -s * 0.3, s * 0.3);
      finishStroke();
      break;
    case Glyph::SoundOn:
    case Glyph::SoundOff:
      polygonPath(cr, {{-s * 0.42, -s * 0.14},
                       {-s * 0.22, -s * 0.14},
                       {0, -s * 0.36},
                       {0, s * 0.36},
                       {-s * 0.22, s * 0.14},
                       {-s * 0.42, s * 0.14}});
      finishFill();
      if (g == Glyph::SoundOn) {
        cairo_arc(cr, 0, 0, s * 0.2, -0.9, 0.9);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, s * 0.38, -0.9, 0.9);
        cairo_set_line_width(cr, lw * 0.7);
        finishStroke();
      } else {
        cairo_move_to(cr, s * 0.12, -s * 0.18);
        cairo_line_to(cr, s * 0.44, s * 0.18);
        cairo_move_to(cr, s * 0.44, -s * 0.18);
        cairo_line_to(cr, s * 0.12, s * 0.18);
        finishStroke();
      }
      break;
    case Glyph::Help:
      cairo_arc(cr, 0, -s * 0.14, s * 0.2, M_PI * 1.0, M_PI * 2.35);
      cairo_line_to(cr, 0, s * 0.14);
      finishStroke();
      ellipsePath(cr, 0, s * 0.36, lw * 0.7, lw * 0.7);
      finishFill();
      break;
    case Glyph::Replay:
      cairo_arc(cr, 0, 0, s * 0.3, -M_PI * 0.3, M_PI * 1.45);
      finishStroke();
      polygonPath(cr, {{s * 0.1, -s * 0.45}, {s * 0.42, -s * 0.3}, {s * 0.12, -s * 0.08}});
      finishFill();
      break;
    case Glyph::Menu:
      for (int i = 0; i < 4; ++i)
        roundRectPath(cr, (i % 2 ? 0.06 : -0.4) * s, (i / 2 ? 0.06 : -0.4) * s, s * 0.34, s * 0.34,
                      s * 0.08);
      finishFill();
      break;
    case Glyph::Left:
    case Glyph::Right: {
      const double d = g == Glyph::Left ? -1 : 1;
      polygonPath(cr, {{d * s * 0.4, 0}, {-d * s * 0.2, -s * 0.42}, {-d * s * 0.2, s * 0.42}});
      finishFill();
      break;
    }
    case Glyph::Camera:
      roundRectPath(cr, -s * 0.44, -s * 0.24, s * 0.88, s * 0.6, s * 0.1);
      polygonPath(cr, {{-s * 0.16, -s * 0.24},
                       {-s * 0.1, -s * 0.38},
                       {s * 0.14, -s * 0.38},
                       {s * 0.2, -s * 0.24}});
      finishFill();
      ellipsePath(cr, 0, s * 0.06, s * 0.17, s * 0.17);
      setColor(cr, kOutline);
      cairo_fill(cr);
      break;
    case Glyph::Share:
      for (Pt p : {Pt{-0.3, 0}, Pt{0.28, -0.3}, Pt{0.28, 0.3}})
        ellipsePath(cr, p.x * s, p.y * s, s * 0.13, s * 0.13);
      finishFill();
      cairo_move_to(cr, s * 0.28, -s * 0.3);
      cairo_line_to(cr, -s * 0.3, 0);
      cairo_line_to(cr, s * 0.28, s * 0.3);
      cairo_set_line_width(cr, lw * 0.5);
      setColor(cr, hex(0xffffff));
      cairo_stroke(cr);
      break;
    case Glyph::Follow:
      cairo_move_to(cr, 0, s * 0.38);
      cairo_curve_to(cr, -s * 0.5, 0, -s * 0.4, -s * 0.42, 0, -s * 0.2);
      cairo_curve_to(cr, s * 0.4, -s * 0.42, s * 0.5, 0, 0, s * 0.38);
      cairo_close_path(cr);
      finishFill();
      break;
    case Glyph::Pause:
      roundRectPath(cr, -s * 0.3, -s * 0.36, s * 0.2, s * 0.72, s * 0.06);
      roundRectPath(cr, s * 0.1, -s * 0.36, s * 0.2, s * 0.72, s * 0.06);
      finishFill();
      break;
    case Glyph::None:
      break;
  }
  cairo_restore(cr);
}

struct ButtonLook {
  ButtonLook(int width, int height, Rgb col, Glyph g = Glyph::None, std::string word = {},
             bool grey = false)
      : w(width), h(height), colour(col), glyph(g), text(std::move(word)), greyed(grey) {}
  int w, h;
  Rgb colour;
  Glyph glyph;
  std::string text;
  bool greyed;
};

Rgb grey(Rgb c) {
  const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  return mix({l, l, l}, hex(0xb0b0b0), 0.4);
}

// A chunky button filling its picture: body, darker base for depth, one
// highlight, then the glyph and/or the word.
Canvas button(const ButtonLook& b) {
  Canvas c(b.w, b.h);
  cairo_t* cr = c.cr();
  const Rgb col = b.greyed ? grey(b.colour) : b.colour;
  const double r = std::min(b.w, b.h) / 2.0 - 2;
  const double rad = b.w == b.h ? r : std::min(b.h / 2.0 - 2, 22.0);
  roundRectPath(cr, 2, 5, b.w - 4, b.h - 7, rad);
  fillShape(cr, 5, b.h - 2, darker(col, 0.3), darker(col, 0.45), 3.5);
  roundRectPath(cr, 2, 2, b.w - 4, b.h - 9, rad);
  fillShape(cr, 2, b.h - 7, lighter(col, 0.3), col, 3.5);
  highlight(cr, b.w * 0.4, 2 + (b.h - 9) * 0.2, b.w * 0.26, (b.h - 9) * 0.09, 0.5);
  const double mid = (b.h - 7) / 2.0 + 1;
  const double gs = std::min(b.h - 9, b.w) * 0.55;
  if (b.glyph != Glyph::None && b.text.empty()) {
    cairo_save(cr);
    cairo_translate(cr, b.w / 2.0, mid);
    drawGlyph(cr, b.glyph, gs);
    cairo_restore(cr);
  } else if (b.glyph != Glyph::None) {
    cairo_save(cr);
    cairo_translate(cr, gs * 0.5 + 8, mid);
    drawGlyph(cr, b.glyph, gs * 0.8);
    cairo_restore(cr);
    drawText(cr, b.text, (b.w + gs + 8) / 2.0, mid, hei((b.h - 9) * 0.42, hex(0xffffff), 2.5));
  } else if (!b.text.empty()) {
    drawText(cr, b.text, b.w / 2.0, mid, hei((b.h - 9) * 0.46, hex(0xffffff), 2.5), b.w - 12);
  }
  if (b.greyed) {
    cairo_rectangle(cr, 0, 0, b.w, b.h);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.35);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  return c;
}

void save(const std::string& out, const std::string& name, const ButtonLook& b) {
  button(b).savePng(out + "/" + name);
}

void makeButtons(const std::string& out) {
  // Home: help (100,60), sound (190,60), exit (680,60): 80 px round.
  save(out, "btn_help.png", {80, 84, kBlue, Glyph::Help});
  save(out, "btn_sound.png", {80, 84, kGreen, Glyph::SoundOn});
  save(out, "btn_sound2.png", {80, 84, grey(kGreen), Glyph::SoundOff});
  save(out, "btn_close.png", {80, 84, kRed, Glyph::Close});
  // Start (465,100): the big one.
  save(out, "btn_start.png", {210, 96, kOrange, Glyph::Play, "开始"});
  // Back: mission menu (70,70), level menu (508,147) inside the board.
  save(out, "btn_back.png", {90, 74, kBlue, Glyph::Back});
  // In-game pause button (55,425).
  save(out, "btn_stop.png", {70, 74, kOrange, Glyph::Pause});
  // Pause panel: close (740,420) and four round buttons about 100 apart.
  save(out, "btn_stop_close.png", {80, 84, kGreen, Glyph::Close});
  save(out, "btn_stop_help.png", {88, 92, kBlue, Glyph::Help});
  save(out, "btn_stop_sound.png", {88, 92, kGreen, Glyph::SoundOn});
  save(out, "btn_stop_sound2.png", {88, 92, grey(kGreen), Glyph::SoundOff});
  save(out, "btn_stop_restart.png", {88, 92, kOrange, Glyph::Replay});
  save(out, "btn_stop_menu.png", {88, 92, kPurple, Glyph::Menu});
  // The link cards at x 478, y 393 / 237 / 79 (156 apart).
  save(out, "btn_stop_link1.png", {270, 120, kPink, Glyph::Play, "更多游戏"});
  save(out, "btn_stop_link2.png", {270, 120, kRed, Glyph::Follow, "关注微博"});
  save(out, "btn_stop_link3.png", {270, 120, kBlue, Glyph::Share, "下载游戏"});
  // Result screens: replay/close 63 px apart on the mission screen.
  save(out, "btn_fail_replay.png", {58, 62, kOrange, Glyph::Replay});
  save(out, "btn_fail_close.png", {58, 62, kRed, Glyph::Close});
  // Level cleared: the replay link, left of replay and close (w - 215, 70).
  save(out, "btn_replay_link.png", {58, 62, kBlue, Glyph::Share});
  save(out, "win_cross_weibo.png", {100, 48, kRed, Glyph::Share, "分享"});
  save(out, "win_mission_weibo.png", {100, 48, kPink, Glyph::Follow, "关注"});
  save(out, "btn_pic.png", {110, 50, kBlue, Glyph::Camera, "保存"});
  // Help hub column at x 117, y 281 / 214 / 146 (67 apart) and 60.
  save(out, "btn_help2.png", {150, 56, kRed, Glyph::Back, "返回"});
  save(out, "btn_help_game_info.png", {180, 60, kBlue, Glyph::None, "游戏说明"});
  save(out, "btn_help_tool_info.png", {180, 60, kGreen, Glyph::None, "道具说明"});
  save(out, "btn_help_tool_exchange.png", {180, 60, kOrange, Glyph::None, "道具兑换"});
  save(out, "btn_help_left.png", {70, 84, kOrange, Glyph::Left});
  save(out, "btn_help_right.png", {70, 84, kOrange, Glyph::Right});
  // Centred at (600, 85) of the notice box, beside the text box that ends at
  // x 589.5: narrow enough to clear a full line of 20-point glyphs (x 584.5).
  save(out, "btn_home_tip_close.png", {32, 34, kRed, Glyph::Close});
  save(out, "btn_mission_pass_go.png", {190, 84, kGreen, Glyph::Play, "出发"});
  save(out, "btn_mission_pass_win.png", {190, 84, kOrange, Glyph::Menu, "完成"});
  // Bottle selection: clear (182,236) and start (595,236) beside the slots.
  save(out, "btn_select_bottle_ok.png", {96, 64, kGreen, Glyph::Play});
  save(out, "btn_select_clear.png", {96, 64, kRed, Glyph::None, "清空"});
  // Tool exchange buttons at x 176..590 (about 138 apart), y 204.
  save(out, "btn_tool_exchange1.png", {110, 50, kOrange, Glyph::None, "兑换"});
  save(out, "btn_tool_exchange2.png", {110, 50, kOrange, Glyph::None, "兑换", true});
}

// A padlock in a 28x32 box: dark-rimmed shackle over a coloured body.
void paintLock(cairo_t* cr, Rgb top, Rgb bottom) {
  cairo_arc(cr, 14, 13, 7.5, M_PI, 2 * M_PI);
  cairo_set_line_width(cr, 7);
  setColor(cr, kOutline);
  cairo_stroke(cr);
  cairo_arc(cr, 14, 13, 7.5, M_PI, 2 * M_PI);
  cairo_set_line_width(cr, 3.5);
  setColor(cr, hex(0xd0d0d8));
  cairo_stroke(cr);
  roundRectPath(cr, 3, 13, 22, 17, 4);
  fillShape(cr, 13, 30, top, bottom, 3);
  ellipsePath(cr, 14, 20, 2.5, 2.5);
  setColor(cr, kOutline);
  cairo_fill(cr);
}

void makeLevelButtons(const std::string& out) {
  for (int i = 1; i <= 13; ++i) {
    // Bonus-door levels get a different colour.
    const bool door = rules::isBonusLevel(i);
    Canvas c = button({70, 72, door ? kPurple : kOrange});
    // Number kept left of the lock, which the menu puts 25 right, 8 down.
    drawText(c.cr(), std::to_string(i), i >= 10 ? 30 : 32, 32,
             latin(i >= 10 ? 26 : 32, hex(0xffffff), 3));
    c.savePng(out + "/btn_menu_cross_item" + std::to_string(i) + ".png");
  }
  // The menu puts the lock's centre 25 right of and 8 under its button's:
  // the picture reaches back over the whole 70x72 button with a grey plate,
  // so a locked level reads greyed and the padlock sits at its lower right.
  // The plate lets the number show through, dimmed.
  Canvas lock(124, 92);
  cairo_t* cr = lock.cr();
  const double bx = 62 - 25 - 35, by = 46 - 8 - 36;  // the button's top-left
  roundRectPath(cr, bx + 2, by + 2, 66, 68, 22);
  cairo_set_source_rgba(cr, 0.47, 0.47, 0.5, 0.8);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, 62 - 11, 46 - 13);
  cairo_scale(cr, 22.0 / 28.0, 26.0 / 32.0);
  paintLock(cr, hex(0xd8d8dc), hex(0x9a9aa2));
  cairo_restore(cr);
  lock.savePng(out + "/lock.png");
}

// Mission buttons: a season signboard (on screen ~200x160, 150+ apart).
void makeMissionButtons(const std::string& out) {
  for (int m = 1; m <= 4; ++m) {
    for (bool locked : {false, true}) {
      const Season& se = season(m);
      Canvas c(200, 170);
      cairo_t* cr = c.cr();
      roundRectPath(cr, 92, 110, 16, 58, 4);
      fillShape(cr, 110, 168, hex(0xb07a44), hex(0x7a4e28), 3.5);
      roundRectPath(cr, 6, 6, 188, 118, 24);
      const Rgb top = locked ? grey(se.skyTop) : se.skyTop;
      const Rgb bot = locked ? grey(se.groundTop) : se.groundTop;
      fillShape(cr, 6, 124, top, bot, 4);
      cairo_save(cr);
      roundRectPath(cr, 8, 8, 184, 114, 22);
      cairo_clip(cr);
      if (!locked) {
        paintTree(cr, m, 50, 118, 0.55);
        paintTree(cr, m, 160, 118, 0.45);
      }
      cairo_restore(cr);
      highlight(cr, 80, 18, 60, 6, 0.45);
      const char* names[4] = {"春", "夏", "秋", "冬"};
      drawText(cr, names[m - 1], 100, 62, hei(54, locked ? hex(0xdddddd) : hex(0xffffff), 4));
      if (locked) {
        cairo_save(cr);
        cairo_translate(cr, 150, 90);
        cairo_scale(cr, 1.4, 1.4);
        cairo_translate(cr, -14, -16);
        paintLock(cr, hex(0xffd84a), hex(0xe09a20));
        cairo_restore(cr);
      }
      c.savePng(out + "/btn_mainmenu_item" + std::to_string(m) + (locked ? "s" : "") + ".png");
    }
  }
}

void makeSelectBottles(const std::string& out) {
  const char* names[4] = {"普通", "转向", "加速", "分身"};
  for (int k = 1; k <= 4; ++k) {
    for (bool greyed : {false, true}) {
      Canvas c(84, 110);
      cairo_t* cr = c.cr();
      roundRectPath(cr, 4, 4, 76, 102, 18);
      fillShape(cr, 4, 106, greyed ? hex(0xd8d8d8) : hex(0xfff8e8),
                greyed ? hex(0xa8a8a8) : hex(0xf0dcb0), 3.5);
      cairo_save(cr);
      cairo_translate(cr, 42, 46);
      paintBottle(cr, k, 66);
      cairo_restore(cr);
      drawText(cr, names[k - 1], 42, 93, hei(16, greyed ? hex(0x707070) : kBrownText));
      if (greyed) {
        roundRectPath(cr, 4, 4, 76, 102, 18);
        cairo_set_source_rgba(cr, 0.45, 0.45, 0.45, 0.45);
        cairo_fill(cr);
      }
      c.savePng(out + "/select_bottle_b" + std::to_string(k) + (greyed ? "s" : "") + ".png");
    }
  }
}

// Behind the card of the bottle a lost level's recorded win uses: a warm
// halo 14 points round the 84x110 card, a gold rim and a sparkle, so the card
// reads as suggested without covering it.
void makeSelectBottleHint(const std::string& out) {
  Canvas c(112, 138);
  cairo_t* cr = c.cr();
  for (int i = 0; i < 7; ++i) {
    const double grow = 13 - 2 * i;
    roundRectPath(cr, 14 - grow, 14 - grow, 84 + 2 * grow, 110 + 2 * grow, 18 + grow);
    cairo_set_source_rgba(cr, 1.0, 0.84, 0.25, 0.16);
    cairo_fill(cr);
  }
  roundRectPath(cr, 10, 10, 92, 118, 22);
  cairo_set_line_width(cr, 7);
  setColor(cr, kOutline);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 4);
  setColor(cr, hex(0xffd84a));
  cairo_stroke(cr);
  // A four-pointed sparkle on the top-right corner.
  std::vector<Pt> star;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979 / 4 - 3.14159265358979 / 2;
    const double r = i % 2 ? 5.5 : 15;
    star.push_back({94 + r * std::cos(a), 18 + r * std::sin(a)});
  }
  polygonPath(cr, star);
  fillShape(cr, 3, 33, hex(0xfff6b0), hex(0xffc21a), 3);
  c.savePng(out + "/select_bottle_hint.png");
}

void makeBoxes(const std::string& out) {
  {
    // Notice box at (474,412); its label box 565x150 centred at (307,30),
    // aligned top, so text starts 105 above the box bottom; close (600,85).
    Canvas c(640, 120);
    roundRectPath(c.cr(), 2, 2, 636, 116, 20);
    fillShape(c.cr(), 2, 118, hex(0xfffbe8), hex(0xffeec0), 3.5);
    c.savePng(out + "/home_tip_bg.png");
  }
  {
    // Tip "对不起，您的积分不够，加油" at size 19, centred at (134,30).
    Canvas c(268, 60);
    roundRectPath(c.cr(), 2, 2, 264, 56, 16);
    fillShape(c.cr(), 2, 58, hex(0xfffbe8), hex(0xffe0a0), 3.5);
    c.savePng(out + "/tool_tip_bg.png");
  }
  {
    // Help hub column behind the buttons at y 60..281 (x 117), centred at
    // (117, 210): 370 tall reaches down past the back button at y 60.
    Canvas c(210, 370);
    paintPanel(c.cr(), 2, 2, 206, 366, hex(0xfff4d6));
    // The top 80 points above the first button carry the hub's title.
    drawText(c.cr(), "帮助", 105, 46, hei(30, kBrownText));
    c.savePng(out + "/help_btn_bg.png");
  }
  {
    // Score counter words: "最高" at (0,3), "得分" at (12,-28); labels start at x 50.
    Canvas a(56, 28), b(56, 28);
    drawText(a.cr(), "最高", 28, 14, hei(20, hex(0xffd84a), 2.5));
    drawText(b.cr(), "得分", 28, 14, hei(20, hex(0xffffff), 2.5));
    a.savePng(out + "/highscore.png");
    b.savePng(out + "/score.png");
  }
  {
    // Behind the score counter, centred at (62,-13) of it: the words and up
    // to seven digits keep their own ground whatever sky or sun is behind.
    // It runs past the screen's top-right corner, which hides those edges.
    Canvas c(216, 80);
    roundRectPath(c.cr(), 2, 2, 212, 76, 18);
    fillShape(c.cr(), 2, 78, hex(0xfffbe8), hex(0xffe6a8), 3.5);
    c.savePng(out + "/score_plate.png");
  }
  {
    // The tool button's plate, up and pressed: the tool bottle sits at
    // (36, 42) and the count of tools owned on the white badge at (56, 20)
    // (y up).
    for (bool down : {false, true}) {
      Canvas c = button({72, 76, down ? darker(kBlue, 0.25) : kBlue, Glyph::None});
      ellipsePath(c.cr(), 56, 76 - 20, 13, 13);
      fillShape(c.cr(), 76 - 33, 76 - 7, hex(0xffffff), hex(0xf0f0f0), 2.5);
      c.savePng(out + (down ? "/tool_plate_down.png" : "/tool_plate.png"));
    }
  }
}

// The bar a menu shows while a mission's pictures are still arriving: a
// rounded track, and a fill the screen stretches from the left (square ends,
// so stretching does not squash them).
void makePackBar(const std::string& out) {
  {
    Canvas c(320, 34);
    roundRectPath(c.cr(), 2, 2, 316, 30, 15);
    fillShape(c.cr(), 2, 32, hex(0xfffbe8), hex(0xffe6a8), 3.5);
    c.savePng(out + "/pack_bar.png");
  }
  {
    Canvas c(296, 14);
    cairo_rectangle(c.cr(), 0, 0, 296, 14);
    fillShape(c.cr(), 0, 14, hex(0x7fd85a), kGreen, 0);
    c.savePng(out + "/pack_bar_fill.png");
  }
}

// Full-screen overlays drawn over the pause panel: tool exchange and tool help.
void makeToolScreens(const std::string& out) {
  {
    Canvas c(800, 480);
    cairo_t* cr = c.cr();
    // One card over the whole pause panel beneath, whose buttons would
    // otherwise show between the tools; the close button sits on its corner.
    paintPanel(cr, 24, 14, 696, 452);
    paintRibbon(cr, 383, 22, 230, "道具兑换", hex(0xf0a020));
    const double xs[4] = {176, 315, 453, 590};
    const char* prices[4] = {"50000分", "60000分", "70000分", "80000分"};
    for (int i = 0; i < 4; ++i) {
      // Card spans the count label (y 160) and tool picture; button at 204.
      const double x = xs[i];
      roundRectPath(cr, x - 62, 110, 124, 240, 18);
      fillShape(cr, 110, 350, hex(0xfffbe8), lighter(season(i + 1).leaf, 0.5), 3.5);
      cairo_save(cr);
      cairo_translate(cr, x, 186);
      paintBottle(cr, 5 + i, 68);
      cairo_restore(cr);
      drawText(cr, std::string(season(i + 1).name) + "季奶瓶", x, 128, hei(16, kBrownText));
      // Price between the picture and the exchange button (Cairo y 251..301);
      // the count label goes under the button.
      drawText(cr, prices[i], x, 234, latin(15, hex(0xc05a20)));
    }
    c.savePng(out + "/tool.png");
  }
  {
    Canvas c(800, 480);
    cairo_t* cr = c.cr();
    // Covers the pause panel it is laid on, like the exchange card.
    paintPanel(cr, 24, 14, 696, 452);
    paintRibbon(cr, 372, 22, 220, "道具说明", hex(0x3a9ad8));
    for (int i = 0; i < 4; ++i) {
      const double x = 372 + (i - 1.5) * 140;
      cairo_save(cr);
      cairo_translate(cr, x, 170);
      paintBottle(cr, 5 + i, 90);
      cairo_restore(cr);
      drawText(cr, std::string(season(i + 1).name) + "季奶瓶", x, 240, hei(18, kBrownText));
    }
    drawText(cr,
             "每一季都有一个神奇奶瓶，用积分兑换。\n它能穿过木头和奶牛，扫清空中的小怪兽，"
             "\n在第3、5、6、8、9关点左上角的奶瓶使用。",
             372, 340, hei(20, kBrownText), 600);
    c.savePng(out + "/tool_help.png");
  }
  for (int m = 1; m <= 4; ++m) {
    Canvas c(100, 160);
    cairo_translate(c.cr(), 50, 80);
    paintBottle(c.cr(), 4 + m, 150);
    c.savePng(out + "/tool_big" + std::to_string(m) + ".png");
  }
}

struct DigitStyle {
  const char* prefix;
  int w, h;
  Rgb top, bottom;
};

void makeDigits(const std::string& out) {
  const DigitStyle styles[4] = {{"wp", 34, 46, hex(0xfff07a), hex(0xf08a20)},
                                {"p", 16, 22, hex(0xffffff), hex(0xffe070)},
                                {"hide_p", 40, 54, hex(0xffc0e0), hex(0xf0508a)},
                                {"jiang", 30, 40, hex(0xd0ff9a), hex(0x4ab82a)}};
  for (const auto& st : styles) {
    for (int d = 0; d <= 9; ++d) {
      Canvas c(st.w, st.h);
      cairo_t* cr = c.cr();
      // Glyph path filled with the family's gradient over a brown rim.
      TextStyle ts = latin(st.h * 0.95, st.top, std::max(1.5, st.h / 14.0));
      ts.fill = st.top;
      cairo_push_group(cr);
      drawText(cr, std::to_string(d), st.w / 2.0, st.h / 2.0, ts);
      cairo_pattern_t* shape = cairo_pop_group(cr);
      cairo_set_source(cr, shape);
      cairo_paint(cr);
      // Recolour the fill with a gradient: draw the fill again through a
      // gradient masked by a plain fill of the glyph.
      cairo_push_group(cr);
      drawText(cr, std::to_string(d), st.w / 2.0, st.h / 2.0, latin(st.h * 0.95, hex(0xffffff), 0));
      cairo_pattern_t* fill = cairo_pop_group(cr);
      setVGradient(cr, st.h * 0.15, st.h * 0.85, st.top, st.bottom);
      cairo_mask(cr, fill);
      cairo_pattern_destroy(fill);
      cairo_pattern_destroy(shape);
      c.savePng(out + "/" + st.prefix + std::to_string(d) + ".png");
    }
  }
  for (int sign = 0; sign < 2; ++sign) {
    Canvas c(16, 22);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 3, 11);
    cairo_line_to(cr, 13, 11);
    if (sign == 0) {
      cairo_move_to(cr, 8, 6);
      cairo_line_to(cr, 8, 16);
    }
    cairo_set_line_width(cr, 6);
    setColor(cr, kOutline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, sign == 0 ? hex(0xffe070) : hex(0xff8a8a));
    cairo_stroke(cr);
    c.savePng(out + (sign == 0 ? "/add.png" : "/less.png"));
  }
}

void makeBonusPieces(const std::string& out) {
  // Monster pictures of the twelve boards; each board has its own monster.
  const char* names[12] = {"1_1", "1_2", "1_3_1", "2_1", "2_2", "2_3",
                           "3_1", "3_2", "3_3",   "4_1", "4_2", "4_3"};
  for (int i = 0; i < 12; ++i) {
    Canvas c(70, 70);
    cairo_translate(c.cr(), 35, 36);
    paintMonster(c.cr(), i + 1, 66);
    c.savePng(out + "/hide_cross_guai" + names[i] + ".png");
  }
  for (int i = 2; i <= 6; ++i) {
    Canvas c(70, 70);
    cairo_translate(c.cr(), 35, 36);
    paintMonster(c.cr(), (i * 5) % 12 + 1, 66);
    c.savePng(out + "/hide_cross_guai1_3_" + std::to_string(i) + ".png");
  }
  // The windmill of the autumn board: 340 x 200, centred on the screen, so its
  // lower-left corner is at screen (230, 140), where the board's pop-ups
  // expect it; the six monsters hide around its sails.
  Canvas c(340, 200);
  cairo_t* cr = c.cr();
  polygonPath(cr, {{148, 200}, {192, 200}, {180, 95}, {160, 95}});
  fillShape(cr, 95, 200, hex(0xe8c890), hex(0xb08050), 4);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 170, 95);
    cairo_rotate(cr, k * M_PI / 2 + 0.3);
    roundRectPath(cr, 8, -15, 80, 30, 6);
    fillShape(cr, -15, 15, hex(0xfff4d6), hex(0xe0c8a0), 3.5);
    cairo_restore(cr);
  }
  ellipsePath(cr, 170, 95, 13, 13);
  fillShape(cr, 82, 108, hex(0xc07a3a), hex(0x7a4e28), 3.5);
  c.savePng(out + "/hide_cross3_1fengche.png");
}

}  // namespace

void makeUi(const std::string& out) {
  withScales([&] {
    makeButtons(out);
    makeLevelButtons(out);
    makeMissionButtons(out);
    makeSelectBottles(out);
    makeSelectBottleHint(out);
    makeBoxes(out);
    makePackBar(out);
    makeToolScreens(out);
    makeDigits(out);
    makeBonusPieces(out);
  });
}

}  // namespace artgen
