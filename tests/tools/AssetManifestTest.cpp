// The generated asset folder against what the game loads by name.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Loudness.h"
#include "TestKit.h"

namespace fs = std::filesystem;

namespace {

std::string assetRoot() {
  const char* dir = std::getenv("DUNVEL_ASSETS");
  return dir ? dir : DUNVEL_DEFAULT_ASSETS;
}
std::string asset(const std::string& name) {
  return assetRoot() + "/" + name;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> range(const char* fmt, int from, int to) {
  std::vector<std::string> out;
  char buf[128];
  for (int i = from; i <= to; ++i) {
    std::snprintf(buf, sizeof buf, fmt, i);
    out.emplace_back(buf);
  }
  return out;
}

// Every picture and sound the game asks for by name.
std::vector<std::string> expectedNames() {
  std::vector<std::string> n = {"home_bg.jpg",
                                "mainmenu_bg.jpg",
                                "mainmenu_part1.png",
                                "mainmenu_part2.png",
                                "menu_cross_bg.jpg",
                                "select_bottle_bg.jpg",
                                "stop_bg.jpg",
                                "help_bg.png",
                                "win_cross_bg.jpg",
                                "win_mission_bg.jpg",
                                "winHide_bg.jpg",
                                "winHide_bg2.jpg",
                                "loading.png",
                                "ban.jpg",
                                "baby_body.png",
                                "hands.png",
                                "hand1s.png",
                                "cow1.png",
                                "cow2.png",
                                "cow3.png",
                                "cow_win.png",
                                "point.png",
                                "pao_stone.png",
                                "pao1s.png",
                                "pao.png",
                                "pao.plist",
                                "bao.png",
                                "bao.plist",
                                "bottle.png",
                                "add.png",
                                "less.png",
                                "highscore.png",
                                "score.png",
                                "lock.png",
                                "tool.png",
                                "tool_help.png",
                                "tool_tip_bg.png",
                                "help_btn_bg.png",
                                "home_tip_bg.png",
                                "pack_bar.png",
                                "pack_bar_fill.png",
                                "hide_cross3_1fengche.png",
                                "btn_back.png",
                                "btn_close.png",
                                "btn_fail_close.png",
                                "btn_fail_replay.png",
                                "btn_help.png",
                                "btn_help2.png",
                                "btn_help_game_info.png",
                                "btn_help_left.png",
                                "btn_help_right.png",
                                "btn_help_tool_exchange.png",
                                "btn_help_tool_info.png",
                                "btn_home_tip_close.png",
                                "btn_mission_pass_go.png",
                                "btn_mission_pass_win.png",
                                "btn_pic.png",
                                "btn_select_bottle_ok.png",
                                "btn_select_clear.png",
                                "btn_sound.png",
                                "btn_sound2.png",
                                "btn_start.png",
                                "btn_stop.png",
                                "btn_stop_close.png",
                                "btn_stop_help.png",
                                "btn_stop_link1.png",
                                "btn_stop_link2.png",
                                "btn_stop_link3.png",
                                "btn_stop_menu.png",
                                "btn_stop_restart.png",
                                "btn_stop_sound.png",
                                "btn_stop_sound2.png",
                                "btn_tool_exchange1.png",
                                "btn_tool_exchange2.png",
                                "btn_replay_link.png",
                                "win_cross_weibo.png",
                                "win_mission_weibo.png",
                                "hide_cross_guai1_1.png",
                                "hide_cross_guai1_2.png",
                                "start.mp3",
                                "success.mp3",
                                "fail.mp3",
                                "throw.mp3",
                                "hit.mp3",
                                "fonts.conf"};
  const std::vector<std::pair<const char*, std::pair<int, int>>> ranges = {
      {"help%i.jpg", {1, 6}},
      {"mission%i_bg.jpg", {1, 4}},
      {"mission%i_sky.png", {1, 4}},
      {"mission_pass%i.jpg", {1, 5}},
      {"tool%i.png", {1, 4}},
      {"tool_big%i.png", {1, 4}},
      {"guai%i.png", {1, 12}},
      {"part1_health%i.png", {1, 4}},
      {"hand%i.png", {2, 7}},
      {"btn_mainmenu_item%i.png", {1, 4}},
      {"btn_mainmenu_item%is.png", {1, 4}},
      {"btn_menu_cross_item%i.png", {1, 13}},
      {"select_bottle_b%i.png", {1, 4}},
      {"select_bottle_b%is.png", {2, 4}},
      {"bottle%i.png", {2, 4}},
      {"wp%i.png", {0, 9}},
      {"p%i.png", {0, 9}},
      {"hide_p%i.png", {0, 9}},
      {"jiang%i.png", {0, 9}},
      {"hide_cross_guai1_3_%i.png", {1, 6}},
      {"hide_cross_guai2_%i.png", {1, 3}},
      {"hide_cross_guai3_%i.png", {1, 3}},
      {"hide_cross_guai4_%i.png", {1, 3}},
      {"fail_bg%i.jpg", {1, 4}},
      {"mission%i.mp3", {1, 4}},
      {"pass%i.mp3", {1, 4}}};
  for (auto& [fmt, r] : ranges)
    for (auto& s : range(fmt, r.first, r.second)) n.push_back(s);
  for (int m = 1; m <= 4; ++m)
    for (auto& s : range(("hide_cross_bg" + std::to_string(m) + "_%i.jpg").c_str(), 1, 3))
      n.push_back(s);
  // What covers the monsters; the windmill board (3, 1) hides them in its sails.
  for (int m = 1; m <= 4; ++m)
    for (int k = 1; k <= 3; ++k)
      if (m != 3 || k != 1)
        n.push_back("hide_cross_front" + std::to_string(m) + "_" + std::to_string(k) + ".png");
  n.push_back("score_plate.png");
  n.push_back("tool_plate.png");
  n.push_back("tool_plate_down.png");
  return n;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr loadRgba(const std::string& name) {
  SurfacePtr raw(IMG_Load(asset(name).c_str()));
  if (!raw) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// RGBA of pixel (x, y), y from the top.
SDL_Color pixel(SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

TEST(AssetManifest, EveryNamedAssetExistsInItsFormat) {
  for (const auto& name : expectedNames()) {
    SCOPED_TRACE(name);
    const std::string bytes = readAll(asset(name));
    ASSERT_FALSE(bytes.empty()) << "missing";
    const std::string ext = fs::path(name).extension();
    if (ext == ".jpg") {
      EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    } else if (ext == ".png") {
      ASSERT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
      // Colour type at byte 25: RGBA, or RGB for a fully opaque picture.
      const int type = static_cast<unsigned char>(bytes[25]);
      EXPECT_TRUE(type == 6 || type == 2) << type;
    } else if (ext == ".mp3") {
      // An ID3 header or a frame sync.
      const bool sync = static_cast<unsigned char>(bytes[0]) == 0xFF &&
                        (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
      EXPECT_TRUE(sync || bytes.substr(0, 3) == "ID3");
    }
  }
}

TEST(AssetManifest, PicturesHaveTheSizesTheLayoutNeeds) {
  const std::map<std::string, std::pair<int, int>> sizes = {
      {"mission1_bg.jpg", {3680, 960}},
      {"mission4_bg.jpg", {3680, 960}},
      {"ban.jpg", {1800, 42}},
      {"home_bg.jpg", {1120, 480}},
      {"help_bg.png", {1120, 480}},
      {"stop_bg.jpg", {1120, 480}},
      {"help6.jpg", {1120, 480}},
      {"hide_cross_bg4_3.jpg", {1120, 480}},
      {"mission_pass5.jpg", {1120, 480}},
      {"loading.png", {1120, 480}},
      {"cow1.png", {78, 116}},
      {"cow2.png", {68, 100}},
      {"cow3.png", {62, 86}},
      {"bottle.png", {18, 30}},
      {"tool4.png", {18, 30}},
      {"guai12.png", {60, 60}},
      {"part1_health4.png", {40, 40}},
      {"point.png", {6, 6}},
      {"pao_stone.png", {48, 48}},
      {"pao1s.png", {240, 150}},
      {"baby_body.png", {150, 230}},
      {"btn_menu_cross_item13.png", {70, 72}}};
  for (auto& [name, wh] : sizes) {
    SCOPED_TRACE(name);
    SurfacePtr s(IMG_Load(asset(name).c_str()));
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(s->w, wh.first);
    EXPECT_EQ(s->h, wh.second);
  }
  // Full-screen pictures are painted as wide as a 21:9 screen and lay out on
  // the design area; the fields lay out on the span the view keeps to and
  // go on past it for a 21:9 screen zoomed out to half (160 points a side,
  // 320 in the field). Every one listed is there at that size.
  const std::map<std::pair<int, int>, std::pair<int, int>> drawnFor = {{{800, 480}, {1120, 480}},
                                                                       {{3040, 960}, {3680, 960}}};
  std::ifstream boxes(asset("picture_boxes.txt"));
  std::string name;
  int w = 0, h = 0, listed = 0;
  while (boxes >> name >> w >> h) {
    SCOPED_TRACE(name);
    ++listed;
    auto drawn = drawnFor.find({w, h});
    ASSERT_NE(drawn, drawnFor.end()) << w << "x" << h;
    SurfacePtr s(IMG_Load(asset(name).c_str()));
    ASSERT_TRUE(s) << IMG_GetError();
    EXPECT_EQ(std::pair(s->w, s->h), drawn->second);
  }
  // The fields, then the failed screen once a season.
  EXPECT_EQ(listed, 4 + 11 + 4 + 6 + 5 + 12 + 11);
  // Digits of one family share a size, so numbers advance evenly.
  for (const char* fmt : {"wp%i.png", "p%i.png", "hide_p%i.png", "jiang%i.png"}) {
    std::set<std::pair<int, int>> seen;
    for (auto& n : range(fmt, 0, 9)) {
      SurfacePtr s(IMG_Load(asset(n).c_str()));
      ASSERT_TRUE(s) << n;
      seen.insert({s->w, s->h});
    }
    EXPECT_EQ(seen.size(), 1u) << fmt;
  }
}

bool insidePolygon(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto [xi, yi] = poly[i];
    const auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// The cow's hexagon is its collision silhouette: the picture must cover it.
TEST(AssetManifest, CowsFillTheirCollisionOutlines) {
  const std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> cows = {
      {"cow1.png", {{-14, 54}, {-38, -14}, {-17, -58}, {15, -58}, {38, -14}, {14, 54}}},
      {"cow2.png", {{-11, 46}, {-33, -11}, {-14, -50}, {14, -50}, {33, -11}, {11, 46}}},
      {"cow3.png", {{-10, 41}, {-30, -9}, {-10, -43}, {10, -43}, {30, -9}, {10, 41}}}};
  for (auto& [name, hexagon] : cows) {
    SCOPED_TRACE(name);
    SurfacePtr s = loadRgba(name);
    ASSERT_TRUE(s);
    int inside = 0, opaque = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const double px = x + 0.5 - s->w / 2.0, py = s->h / 2.0 - (y + 0.5);
        if (!insidePolygon(hexagon, px, py)) continue;
        ++inside;
        opaque += pixel(s.get(), x, y).a > 200;
      }
    EXPECT_GT(opaque, inside * 9 / 10) << opaque << " of " << inside;
  }
}

// The thrower's pictures are placed by their centres; every arm must be
// attached where the layout puts the shoulder, (-55, -5) in the baby's
// space, and the body's feet must be on its bottom edge.
TEST(AssetManifest, BabyPartsMeetAtTheShoulderAndFeet) {
  auto opaqueAt = [](const std::string& name, double bx, double by, double cx, double cy) {
    SurfacePtr s = loadRgba(name);
    if (!s) return false;
    // Baby point (bx, by) in a picture centred at (cx, cy), y up.
    const int x = static_cast<int>(s->w / 2.0 + bx - cx);
    const int y = static_cast<int>(s->h / 2.0 - (by - cy));
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
    return pixel(s.get(), x, y).a > 200;
  };
  const struct {
    const char* name;
    double x, y;
  } poses[] = {{"hand1s.png", -35, -20}, {"hand3.png", -25, -25}, {"hand4.png", -16, -25},
               {"hand5.png", -16, -15},  {"hand6.png", -14, -10}, {"hand7.png", -4, 0}};
  for (auto& p : poses) EXPECT_TRUE(opaqueAt(p.name, -55, -5, p.x, p.y)) << p.name;
  // The aiming arm in its holder: shoulder at the holder's origin, the
  // picture centred 50 below it, the bottle's hand 85 below.
  EXPECT_TRUE(opaqueAt("hand2.png", 0, 0, 0, -50));
  EXPECT_TRUE(opaqueAt("hand2.png", 0, -85, 0, -50));
  EXPECT_FALSE(opaqueAt("hand2.png", 0, -110, 0, -50)) << "the arm is about 100 long";
  // The shoulder lies on the body, so the arm reads attached at any angle.
  EXPECT_TRUE(opaqueAt("baby_body.png", -46, -5, 0, 0));
  SurfacePtr body = loadRgba("baby_body.png");
  ASSERT_TRUE(body);
  auto rowHasInk = [&](int y) {
    for (int x = 0; x < body->w; ++x)
      if (pixel(body.get(), x, y).a > 200) return true;
    return false;
  };
  // Feet at baby y -110: ink reaches the last rows but not the very edge.
  EXPECT_TRUE(rowHasInk(body->h - 6));
  EXPECT_FALSE(rowHasInk(0));
}

// The throwing arm turns about baby point (-55, -5) in every pose: the body
// is solid there (its shoulder), and so is each pose's picture, so no pose
// hangs beside the body.
TEST(AssetManifest, EveryArmPoseStartsOnTheBodysShoulder) {
  struct Point {
    int x, y;
  };
  const Point shoulder{-55, -5};
  SurfacePtr body = loadRgba("baby_body.png");
  ASSERT_TRUE(body);
  EXPECT_EQ(pixel(body.get(), body->w / 2 + shoulder.x, body->h / 2 - shoulder.y).a, 255);
  // Where the Baby centres each hand picture (the aiming arm's holder sits
  // at the shoulder with its picture 50 below).
  const std::pair<const char*, Point> poses[] = {
      {"hand1s.png", {-35, -20}}, {"hand2.png", {-55, -55}}, {"hand3.png", {-25, -25}},
      {"hand4.png", {-16, -25}},  {"hand5.png", {-16, -15}}, {"hand6.png", {-14, -10}},
      {"hand7.png", {-4, 0}}};
  for (const auto& [name, at] : poses) {
    SCOPED_TRACE(name);
    SurfacePtr hand = loadRgba(name);
    ASSERT_TRUE(hand);
    const int x = hand->w / 2 + shoulder.x - at.x, y = hand->h / 2 - (shoulder.y - at.y);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < hand->w && y < hand->h);
    EXPECT_EQ(pixel(hand.get(), x, y).a, 255);
  }
}

// The level menu puts each lock 25 right of and 8 below its button's centre;
// the white level number must keep clear of the padlock's ink, not merely
// escape being covered, or two-digit numbers read as crowded.
TEST(AssetManifest, LocksLeaveLevelNumbersClear) {
  SurfacePtr lock = loadRgba("lock.png");
  ASSERT_TRUE(lock);
  for (int level = 1; level <= 13; ++level) {
    SCOPED_TRACE(level);
    SurfacePtr b = loadRgba("btn_menu_cross_item" + std::to_string(level) + ".png");
    ASSERT_TRUE(b);
    const int ox = b->w / 2 + 25 - lock->w / 2, oy = b->h / 2 + 8 - lock->h / 2;
    int white = 0, nearest = 1 << 20;
    for (int y = 0; y < b->h; ++y)
      for (int x = 0; x < b->w; ++x) {
        const SDL_Color c = pixel(b.get(), x, y);
        if (c.a < 200 || c.r < 245 || c.g < 245 || c.b < 245) continue;
        ++white;
        for (int ly = 0; ly < lock->h; ++ly)
          for (int lx = 0; lx < lock->w; ++lx)
            // The padlock is opaque; the plate that greys the button is not.
            if (pixel(lock.get(), lx, ly).a > 230) {
              const int dx = ox + lx - x, dy = oy + ly - y;
              nearest = std::min(nearest, dx * dx + dy * dy);
            }
      }
    EXPECT_GT(white, 40) << "the number is drawn in white";
    EXPECT_GE(nearest, 5 * 5) << "closest white pixel " << std::sqrt(nearest) << " from the lock";
  }
}

// The painted ground edge of a play field sits at play-field y 240, where the
// ground board's top and the baby's feet are.
TEST(AssetManifest, MissionGroundLineSitsAtTheBoardTop) {
  for (int m = 1; m <= 4; ++m) {
    SCOPED_TRACE(m);
    SurfacePtr s = loadRgba("mission" + std::to_string(m) + "_bg.jpg");
    ASSERT_TRUE(s);
    // The darkest row near the expected line is the outline.
    int darkest = -1;
    double best = 1e9;
    for (int y = 700; y < 740; ++y) {
      double sum = 0;
      for (int x = 0; x < s->w; x += 16) {
        const SDL_Color c = pixel(s.get(), x, y);
        sum += c.r + c.g + c.b;
      }
      if (sum < best) best = sum, darkest = y;
    }
    EXPECT_NEAR(darkest, 960 - 240, 2);
  }
}

struct SheetFrame {
  int x, y, w, h;
};

std::map<std::string, SheetFrame> readSheet(const std::string& plist, std::string* texture,
                                            int* texW, int* texH) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.LoadFile(asset(plist).c_str()), tinyxml2::XML_SUCCESS) << plist;
  std::map<std::string, SheetFrame> out;
  auto* top = doc.FirstChildElement("plist")->FirstChildElement("dict");
  for (auto* key = top->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
    auto* value = key->NextSiblingElement("dict");
    if (std::string(key->GetText()) == "frames") {
      for (auto* k = value->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        auto* d = k->NextSiblingElement("dict");
        SheetFrame f{};
        for (auto* fk = d->FirstChildElement("key"); fk; fk = fk->NextSiblingElement("key"))
          if (std::string(fk->GetText()) == "frame")
            std::sscanf(fk->NextSiblingElement()->GetText(), "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w,
                        &f.h);
        out[k->GetText()] = f;
      }
    } else {
      for (auto* k = value->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        const std::string name = k->GetText();
        if (name == "textureFileName") *texture = k->NextSiblingElement()->GetText();
        if (name == "size") std::sscanf(k->NextSiblingElement()->GetText(), "{%d,%d}", texW, texH);
      }
    }
  }
  return out;
}

// Frames lie inside the texture, do not overlap, and the texture is the one
// the list names, of the size it states.
void checkSheet(const std::string& base, const std::map<std::string, std::pair<int, int>>& want) {
  SCOPED_TRACE(base);
  std::string texture;
  int tw = 0, th = 0;
  const auto frames = readSheet(base + ".plist", &texture, &tw, &th);
  EXPECT_EQ(texture, base + ".png");
  SurfacePtr tex(IMG_Load(asset(base + ".png").c_str()));
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->w, tw);
  EXPECT_EQ(tex->h, th);
  ASSERT_EQ(frames.size(), want.size());
  for (auto& [name, wh] : want) {
    auto it = frames.find(name);
    ASSERT_NE(it, frames.end()) << name;
    const SheetFrame& f = it->second;
    EXPECT_EQ(f.w, wh.first) << name;
    EXPECT_EQ(f.h, wh.second) << name;
    EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= tw && f.y + f.h <= th) << name;
    for (auto& [other, g] : frames) {
      if (other == name) continue;
      EXPECT_FALSE(f.x < g.x + g.w && g.x < f.x + f.w && f.y < g.y + g.h && g.y < f.y + f.h)
          << name << " overlaps " << other;
    }
  }
}

TEST(AssetManifest, EffectSheetsListTheirFrames) {
  std::map<std::string, std::pair<int, int>> pao, bao;
  for (auto& n : range("pao%i.png", 1, 5)) pao[n] = {240, 150};
  for (auto& n : range("bao%i.png", 1, 4)) bao[n] = {64, 64};
  checkSheet("pao", pao);
  checkSheet("bao", bao);
}

// Each level file's frame lines become that level's sheet, frame for frame.
TEST(AssetManifest, LevelSheetsMatchTheirLevelFiles) {
  const char* env = std::getenv("DUNVEL_SOURCE_DIR");
  const fs::path src = env ? env : DUNVEL_DEFAULT_SOURCE;
  const fs::path dir = fs::path(src) / "assets/levels";
  int checked = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    std::smatch m;
    const std::string file = e.path().filename();
    if (!std::regex_match(file, m, std::regex(R"((\d+)-0*(\d+)\.level)"))) continue;
    std::map<std::string, std::pair<int, int>> want;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("frame ", 0) != 0) continue;
      std::istringstream ss(line.substr(6));
      std::string name;
      int w = 0, h = 0;
      ss >> name >> w >> h;
      want[name] = {w, h};
    }
    checkSheet("wood" + m[1].str() + "_" + m[2].str(), want);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// How far a 2x picture is from its 1x picture, both averaged down to blocks
// of 2 x 2 points (hinting moves a glyph's edge by a pixel at 1x; a layout
// that differs moves whole shapes): the mean difference per channel (colour
// weighted by coverage, 0..255) and the share of blocks off by more than a
// quarter of the range in some channel.
struct Agreement {
  double mean = 0, farShare = 0;
};
Agreement agreement(SDL_Surface* one, SDL_Surface* two) {
  constexpr int kBlock = 2;
  // Block (bx, by) of `s` at `scale` pixels per point: premultiplied RGBA.
  auto average = [](SDL_Surface* s, int scale, int bx, int by, double out[4]) {
    const int side = kBlock * scale;
    int n = 0;
    for (int k = 0; k < 4; ++k) out[k] = 0;
    for (int y = by * side; y < std::min(s->h, (by + 1) * side); ++y) {
      for (int x = bx * side; x < std::min(s->w, (bx + 1) * side); ++x) {
        const SDL_Color c = pixel(s, x, y);
        out[0] += c.r * c.a / 255.0;
        out[1] += c.g * c.a / 255.0;
        out[2] += c.b * c.a / 255.0;
        out[3] += c.a;
        ++n;
      }
    }
    for (int k = 0; k < 4; ++k) out[k] /= n;
  };
  Agreement a;
  long far = 0, blocks = 0;
  double sum = 0;
  for (int by = 0; by * kBlock < one->h; ++by) {
    for (int bx = 0; bx * kBlock < one->w; ++bx) {
      double p[4], q[4], worst = 0;
      average(one, 1, bx, by, p);
      average(two, 2, bx, by, q);
      for (int k = 0; k < 4; ++k) {
        sum += std::abs(p[k] - q[k]);
        worst = std::max(worst, std::abs(p[k] - q[k]));
      }
      if (worst > 64) ++far;
      ++blocks;
    }
  }
  a.mean = sum / (4.0 * blocks);
  a.farShare = static_cast<double>(far) / blocks;
  return a;
}

// The pictures with text, outlines and thin lines come drawn a second time at
// twice the pixels, "name@2x.png" beside "name.png": each exactly twice its
// 1x picture's size and, brought down to 1x, the same picture (the same
// layout, not another drawing). Sheets have one frame list, in points.
TEST(AssetManifest, TwiceFilesAreTheirPicturesAtDoubleThePixels) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(assetRoot())) names.insert(e.path().filename());
  // What dense windows and phones look at most has one.
  std::vector<std::string> want = {"btn_start.png",
                                   "btn_menu_cross_item13.png",
                                   "btn_mainmenu_item1.png",
                                   "wp0.png",
                                   "p9.png",
                                   "score_plate.png",
                                   "home_bg.jpg",
                                   "menu_cross_bg.jpg",
                                   "win_cross_bg.jpg",
                                   "select_bottle_b1.png",
                                   "help1.jpg",
                                   "cow1.png",
                                   "bao.png",
                                   "wood3_12.png"};
  // Plain gradients gain nothing and the wide fields are drawn zoomed out.
  const std::vector<std::string> without = {"help_bg.png", "mission1_bg.jpg", "ban.jpg",
                                            "mission1_sky.png"};
  int compared = 0;
  for (const std::string& name : names) {
    const auto at = name.find("@2x.");
    if (at == std::string::npos) continue;
    SCOPED_TRACE(name);
    const std::string single = name.substr(0, at) + name.substr(at + 3);
    ASSERT_TRUE(names.count(single)) << "no 1x picture";
    EXPECT_FALSE(names.count(name.substr(0, at) + "@2x.plist")) << "sheets have one frame list";
    SurfacePtr one = loadRgba(single), two = loadRgba(name);
    ASSERT_TRUE(one && two) << IMG_GetError();
    ASSERT_EQ(two->w, 2 * one->w);
    ASSERT_EQ(two->h, 2 * one->h);
    const Agreement a = agreement(one.get(), two.get());
    // The smallest digits (16 x 22) differ most, by hinting: up to a mean of
    // 10.4 and 2.3 % of blocks; a level button carrying the next number
    // instead is 3.6 % off, a wrong small digit 25 or more in the mean.
    EXPECT_LT(a.mean, 12.0);
    EXPECT_LT(a.farShare, 0.03);
    ++compared;
  }
  for (const std::string& name : want) {
    const std::string ext = fs::path(name).extension();
    EXPECT_TRUE(names.count(name.substr(0, name.size() - ext.size()) + "@2x" + ext)) << name;
  }
  for (const std::string& name : without) {
    const std::string ext = fs::path(name).extension();
    EXPECT_FALSE(names.count(name.substr(0, name.size() - ext.size()) + "@2x" + ext)) << name;
  }
  EXPECT_GT(compared, 0);
}

struct Audio {
  Audio() {
    ok = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_Init(MIX_INIT_MP3) == MIX_INIT_MP3 &&
         Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) == 0;
  }
  ~Audio() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
  bool ok = false;
};

// Decoded through SDL_mixer: long enough, the music at one loudness and the
// effects normalised, and the loops start with sound rather than a gap of
// encoder padding and join without a click.
TEST(AssetManifest, SoundsDecodeAtTheirLoudnessAndLoopsJoin) {
  Audio audio;
  ASSERT_TRUE(audio.ok) << Mix_GetError();
  struct Want {
    std::string name;
    double minSec, maxSec;
    bool loop, music;
  };
  std::vector<Want> wants = {{"start.mp3", 30, 60, true, true},
                             {"success.mp3", 1, 8, false, true},
                             {"fail.mp3", 1, 8, false, true},
                             {"throw.mp3", 0.1, 1.5, false, false},
                             {"hit.mp3", 0.05, 1, false, false}};
  for (int m = 1; m <= 4; ++m) {
    wants.push_back({"mission" + std::to_string(m) + ".mp3", 30, 60, true, true});
    wants.push_back({"pass" + std::to_string(m) + ".mp3", 1, 10, false, true});
  }
  for (auto& w : wants) {
    SCOPED_TRACE(w.name);
    Mix_Chunk* c = Mix_LoadWAV(asset(w.name).c_str());
    ASSERT_NE(c, nullptr) << Mix_GetError();
    const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
    const size_t n = c->alen / 2;
    const double sec = static_cast<double>(n) / 44100;
    EXPECT_GE(sec, w.minSec);
    EXPECT_LE(sec, w.maxSec + 0.2);
    int peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    EXPECT_LT(peak, 32767);
    if (w.music) {
      std::vector<float> x(n);
      for (size_t i = 0; i < n; ++i) x[i] = s[i] / 32768.0f;
      const double lufs = loudness::integrated(x.data(), n, 44100);
      EXPECT_GE(lufs, -18.0);
      EXPECT_LE(lufs, -16.0);
    } else {
      EXPECT_GT(peak, 32767 * 0.7) << "peak " << peak;
    }
    if (w.loop) {
      // The first 50 ms already carry the tune (no gap of encoder delay).
      double sum = 0;
      for (size_t i = 0; i < 2205; ++i) sum += static_cast<double>(s[i]) * s[i];
      EXPECT_GT(std::sqrt(sum / 2205), 300.0);
      // The step from the last sample back to the first is no bigger than
      // the music's own typical step (the 90th percentile of all steps):
      // the seam does not click.
      std::vector<int> steps(n - 1);
      for (size_t i = 1; i < n; ++i) steps[i - 1] = std::abs(s[i] - s[i - 1]);
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
      const int typical = steps[steps.size() * 9 / 10];
      EXPECT_LE(std::abs(s[0] - s[n - 1]), typical) << "typical step " << typical;
      EXPECT_EQ(n % 1152, 0u) << "the loop is a whole number of MP3 frames";
    }
    Mix_FreeChunk(c);
  }
}

// The families the game names resolve to the fonts the pictures use.
TEST(AssetManifest, FontMapResolvesTheGameFamilies) {
  // As the engine does: the system configuration, then the game's file.
  FcConfig* config = FcInitLoadConfig();
  ASSERT_TRUE(FcConfigParseAndLoad(
      config, reinterpret_cast<const FcChar8*>(asset("fonts.conf").c_str()), FcTrue));
  ASSERT_TRUE(FcConfigBuildFonts(config));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Arial Rounded MT Bold", "Comfortaa"}, {"Hei", "WenQuanYi Micro Hei"}};
  for (auto& [asked, family] : cases) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(asked.c_str()));
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r;
    FcPattern* match = FcFontMatch(config, p, &r);
    ASSERT_NE(match, nullptr);
    FcChar8* got = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &got);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got)), family) << asked;
    if (asked == "Arial Rounded MT Bold") {
      int weight = 0;
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
      EXPECT_GE(weight, FC_WEIGHT_BOLD);
    }
    FcPatternDestroy(match);
    FcPatternDestroy(p);
  }
  FcConfigDestroy(config);
}

// Drawing is repeatable: a second run gives the same bytes.
TEST(AssetManifest, GenerationIsDeterministic) {
  const std::string dir = testkit::freshDir("artgen");
  // fontconfig's caches outlive the run; a sanitizer build must not fail on them.
  const std::string cmd =
      "ASAN_OPTIONS=detect_leaks=0 " + std::string(DUNVEL_ARTGEN) + " characters " + dir;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int compared = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    EXPECT_EQ(readAll(e.path()), readAll(asset(e.path().filename()))) << e.path().filename();
    ++compared;
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
