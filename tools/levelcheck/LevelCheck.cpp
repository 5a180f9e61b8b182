/*
 * Checks the 52 compiled game levels, four missions of thirteen, and prints a report whose exit
 * code tells whether they passed. The content checks compare each level's compiled table with its
 * source file and with fixed rules, and need no engine. The later checks run under a headless
 * engine application: they compare the sheets with the frame lines, fly the cannon stones, look
 * for floating pieces, let each level stand under gravity and search for a throw that reaches the
 * door. The physics checks build the pieces through TargetCR in a fresh b2World, after setting the
 * shared State level and emptying the shared sprite frame cache. Bodies carry their sprite as user
 * data, and the sprite's tag gives the piece kind.
 */
#include "LevelCheck.h"

#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>

#include "LevelSource.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/GameCR.h"
#include "level/GameState.h"
#include "level/LevelEntry.h"
#include "level/TargetCR.h"
#include "pieces/LevelRules.h"
#include "pieces/PieceFactory.h"
#include "pieces/PieceKind.h"
#include "pieces/Units.h"
#include "progress/State.h"
#include "shell/Identity.h"

namespace levelcheck {
namespace {

// One frame line of a level source: the picture size in points, the outline number (0 for none)
// and the material name that checkContent compares with the piece's kind and static flag.
struct Frame {
  int w = 0, h = 0, outline = 0;
  std::string material;
};

// What readSource learned about one level. A missing file leaves found false; a file that breaks
// the format has found true, a problem text, and no frames or lines.
struct Source {
  std::map<std::string, Frame> frames;
  std::vector<std::string> lines;  // table entries as written
  bool found = false;
  std::string problem;  // how the file breaks the format, if it does
};

// Pads the level to two digits but not the mission, so mission 1, level 3 gives "1-03". The same
// text labels the problems and names the picture files.
std::string levelName(int m, int l) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d-%02d", m, l);
  return buf;
}

// The entries of a table text, owned, for messages that quote them.
std::vector<std::string> entriesOf(std::string_view table) {
  // The views point into the table text, so they are copied into strings before they are returned.
  const auto views = splitLevelTable(table);
  return {views.begin(), views.end()};
}

// An empty string is refused, because all_of alone would accept it.
bool isUnsigned(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reports a broken format through the result instead of throwing, so one bad file does not stop
// the checks of the other levels.
Source readSource(const std::string& dir, int m, int l) {
  Source src;
  const std::string path = dir + "/" + levelsource::levelFileName(m, l);
  std::error_code ec;
  // The error_code overload turns a file system error into "not found" instead of an exception.
  if (!std::filesystem::exists(path, ec)) return src;
  src.found = true;
  try {
    levelsource::Level level = levelsource::readLevel(path);
    for (const auto& f : level.frames)
      src.frames[f.name] = {f.width, f.height, f.outline, f.material};
    src.lines = std::move(level.entries);
  } catch (const levelsource::FormatError& e) {
    // The exception leaves frames and lines empty. The same level will therefore also show a text
    // difference and missing frame lines in checkContent.
    src.problem = e.what();
  }
  return src;
}

using Outline = std::vector<engine::Vec2>;

// Pieces that must carry a given outline: frame name (or picture and level).
struct OutlineUser {
  // Mission, level and picture together pick the entries of a row; outline and isStatic are what
  // those entries must have.
  int mission, level;
  const char* image;
  int outline;
  bool isStatic;
};
// Read in both directions: checkContent looks up each row in its level, and borrowedOutlines looks
// up each entry in these rows. A new piece with an outline of its own needs a row here, or it is
// reported as a borrower.
constexpr OutlineUser kOutlineUsers[] = {
    {1, 3, "wood1_3_6.png", 1, true},      {1, 11, "wood1_11_1.png", 1, true},
    {3, 5, "wood3_5_07.png", 1, true},     {1, 6, "wood1_6_12.png", 2, true},
    {2, 7, "wood2_7_04.png", 2, true},     {2, 8, "wood2_8_02.png", 2, true},
    {1, 7, "wood1_7_2.png", 3, true},      {2, 1, "wood2_1_5.png", 6, false},
    {2, 1, "wood2_1_18.png", 7, false},    {2, 2, "wood2_2_09.png", 8, true},
    {4, 13, "wood4_13_08.png", 8, true},   {2, 3, "wood2_3_13.png", 9, true},
    {4, 6, "wood4_6_04.png", 9, true},     {2, 11, "wood2_11_03.png", 11, true},
    {3, 9, "wood3_9_06.png", 11, true},    {2, 13, "wood2_13_08.png", 12, true},
    {3, 1, "wood3_1_02.png", 13, true},    {3, 2, "wood3_2_09.png", 14, true},
    {3, 4, "wood3_4_09.png", 14, true},    {3, 2, "wood3_2_12.png", 15, false},
    {3, 4, "wood3_4_08.png", 16, true},    {3, 4, "wood3_4_10.png", 17, false},
    {3, 7, "wood3_7_04.png", 18, true},    {3, 8, "wood3_8_06.png", 19, true},
    {3, 11, "wood3_11_07.png", 20, true},  {3, 13, "wood3_13_07.png", 21, true},
    {1, 13, "wood1_13_1.png", 22, true},   {4, 1, "wood4_1_04.png", 23, false},
    {4, 2, "wood4_2_11.png", 24, false},   {4, 2, "wood4_2_12.png", 25, false},
    {4, 4, "wood4_4_15.png", 26, false},   {4, 8, "wood4_8_18.png", 26, false},
    {4, 13, "wood4_13_23.png", 26, false}, {4, 4, "wood4_4_13.png", 27, false},
    {4, 8, "wood4_8_21.png", 27, false},   {4, 13, "wood4_13_24.png", 27, false},
    {4, 7, "wood4_7_24.png", 28, false},   {4, 7, "wood4_7_25.png", 29, false},
    {4, 8, "guai9.png", 30, true},
};
// How many static pieces each of the shared outlines 8 and 9 has in all.
constexpr int kStaticUsersOf8 = 11;
// Two rows above name outline 8 and two name outline 9. The other static pieces with these
// outlines are held only by the two totals, so adding or removing one means changing the constant.
constexpr int kStaticUsersOf9 = 7;

bool monsterLevel(int l) {
  return rules::isToolLevel(l);
}
bool doorLevel(int l) {
  return rules::isBonusLevel(l);
}
// Points per metre, for the report's figures in double precision.
constexpr double kPointsPerMetre = units::kPointsPerMetre;

// Tells whether s is prefix, one or two digits, then suffix, with the number in lo..hi. For
// "guai9.png" with "guai" and ".png" the digits are "9", which lies in 1..12. A leading zero is
// accepted, so "07" counts as 7.
bool startsWithNumber(const std::string& s, const std::string& prefix, const std::string& suffix,
                      int lo, int hi) {
  // Requiring more than both lengths together leaves at least one digit, and keeps the substr
  // length below from wrapping round.
  if (s.size() <= prefix.size() + suffix.size() || s.rfind(prefix, 0) != 0) return false;
  if (s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  const std::string digits = s.substr(prefix.size(), s.size() - prefix.size() - suffix.size());
  // The limit of two digits also means stoi cannot overflow.
  if (!isUnsigned(digits) || digits.size() > 2) return false;
  const int v = std::stoi(digits);
  return v >= lo && v <= hi;
}

// The shoelace sum: positive when the points run counter-clockwise with y upwards. For (0,0),
// (2,0), (2,2) the terms are 0, 4 and 0, so the area is 2. The products are taken in double to
// keep float rounding out.
double signedArea(const Outline& o) {
  double a = 0;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const auto& p = o[i];
    const auto& q = o[(i + 1) % o.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a / 2;
}

// Takes the cross product of the two edges at each corner. For the square (0,0), (2,0), (2,2),
// (0,2) each one is 4, a left turn.
bool convexCcw(const Outline& o) {
  if (o.size() < 3) return false;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const auto& a = o[i];
    const auto& b = o[(i + 1) % o.size()];
    const auto& c = o[(i + 2) % o.size()];
    const double cross = double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
    // Zero fails as well, so a repeated point or three points on one straight line is refused.
    if (cross <= 0) return false;
  }
  return signedArea(o) > 0;
}

// These must match the check names passed to fail in checkContent, because run prints one ok or
// FAILED line for each name here. A name missing from this list would show up only among the
// details.
const std::vector<std::string> kCheckNames = {
    "outlines", "source",      "format", "count",         "ground", "kinds",
    "circle",   "coordinates", "angles", "cows",          "health", "monsters",
    "door",     "cannon",      "frames", "outline-users", "totals"};

}  // namespace

const std::vector<std::string>& checkNames() {
  return kCheckNames;
}

// Returns the entries that use an outline above 0 with no row in kOutlineUsers for this very
// picture, mission and level. It works on any table text, not only the compiled one.
std::vector<std::string> borrowedOutlines(int mission, int level, std::string_view entries) {
  std::vector<std::string> out;
  for (const auto& text : entriesOf(entries)) {
    const LevelEntry e = readLevelEntry(text);
    // The cows, the cannon and the shared static outlines 8 and 9 are
    // counted by checks of their own.
    if (!e.wellFormed || e.outline <= 0 || e.outline == 8 || e.outline == 9 || e.outline == 30 ||
        e.kind == piece::Cow)
      continue;
    // All four fields must agree. The static flag is not compared here; the row check in
    // checkContent does that.
    bool named = false;
    for (const auto& u : kOutlineUsers)
      named = named || (u.outline == e.outline && u.image == e.image && u.mission == mission &&
                        u.level == level);
    if (!named) out.push_back(text);
  }
  return out;
}

// Collects every problem instead of stopping at the first, so one fault can appear under several
// check names. It reads only compiled tables and source files, which lets run call it before the
// engine application exists.
std::vector<Problem> checkContent(const std::string& levelDir) {
  std::vector<Problem> out;
  auto fail = [&](const std::string& where, const char* check, const std::string& detail) {
    out.push_back({where, check, detail});
  };

  // The outline list as compiled, against its source.
  const auto& outlines = GameState::authoredOutlines;
  // Stays empty when the outline file cannot be read. That failure is then reported once, and the
  // comparison below is skipped instead of failing for each outline.
  std::vector<std::vector<levelsource::Point>> authored;
  try {
    authored = levelsource::readOutlines(levelDir + "/outlines.txt");
  } catch (const levelsource::FormatError& e) {
    fail("all", "outlines", e.what());
  }
  if (outlines.size() != levelsource::kOutlines)
    fail("all", "outlines", std::to_string(levelsource::kOutlines) + " outlines expected");
  // Outline numbers in the tables start at 1, so list index 0 is outline 1.
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (!convexCcw(outlines[i]))
      fail("all", "outlines", "outline " + std::to_string(n) + " is not convex counter-clockwise");
    // std::equal with both end iterators also fails when the point counts differ. The bound on i
    // comes first, since the source may hold fewer outlines than the compiled list.
    const bool same = i < authored.size() &&
                      std::equal(outlines[i].begin(), outlines[i].end(), authored[i].begin(),
                                 authored[i].end(), [](engine::Vec2 a, levelsource::Point b) {
                                   // An exact comparison on purpose: the compiled float, widened
                                   // to double, must equal the source value, so a coordinate that
                                   // float cannot hold exactly would be reported.
                                   return double(a.x) == b.x && double(a.y) == b.y;
                                 });
    if (!authored.empty() && !same)
      fail("all", "outlines", "outline " + std::to_string(n) + " differs from the source");
  }

  // These run over all 52 levels and are compared with fixed totals after the loops.
  int total = 0, staticWood = 0, users8 = 0, users9 = 0;
  std::array<int, 4> cannons{};
  for (int m = 1; m <= 4; ++m) {
    for (int l = 1; l <= 13; ++l) {
      const std::string where = levelName(m, l);
      const Source src = readSource(levelDir, m, l);
      const std::string text(GameState::crosstFor(m, l));
      const int num = GameState::crosstNumFor(m, l);
      const auto entries = entriesOf(text);

      if (!src.found) fail(where, "source", "no source file");
      if (!src.problem.empty()) fail(where, "source", src.problem);
      // Rebuilds the table text by putting '?' between the source entries: "a" and "b" give "a?b".
      // Comparing whole strings also catches changes of order or spacing.
      std::string joined;
      for (std::size_t i = 0; i < src.lines.size(); ++i) joined += (i ? "?" : "") + src.lines[i];
      if (src.found && joined != text)
        fail(where, "source", "compiled text differs from the source");

      // The compiled count is stored apart from the text, so the two can drift apart. The total
      // below adds up the stored count.
      if (static_cast<int>(entries.size()) != num)
        fail(
            where, "count",
            "count " + std::to_string(num) + " but " + std::to_string(entries.size()) + " entries");
      if (num < 16 || num > 48) fail(where, "count", std::to_string(num) + " entries");
      total += num;

      // The whole entry is compared as text, so even a different spelling of the same numbers
      // fails.
      if (entries.empty() || entries[0] != "ban.jpg,1193-319,0,1,-1,0,0")
        fail(where, "ground", "the first entry is not the ground board");

      // Counted afresh for each level and compared after the entry loop.
      int cows = 0, monsters = 0, doors = 0, paos = 0;
      std::set<std::string> usedFrames;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const LevelEntry e = readLevelEntry(entries[i]);
        if (!e.wellFormed) {
          fail(where, "format", "malformed entry: " + entries[i]);
          // A malformed entry takes part in no later count. Its frame line may then also be
          // reported as unused, and a count such as the monsters' may come out short.
          continue;
        }
        const std::string image(e.image);
        // The first entry was compared as text above, so a ground board at any later place is an
        // extra one.
        if (i > 0 && e.kind == piece::Ground) fail(where, "ground", "a second ground board");
        static const std::set<int> kinds = {piece::Ground, piece::Wood,    piece::Cow,
                                            piece::Health, piece::Monster, piece::Door,
                                            piece::Cannon};
        if (!kinds.count(e.kind)) fail(where, "kinds", "kind " + std::to_string(e.kind));
        if (e.isCircle) fail(where, "circle", entries[i]);
        // The limits are in table coordinates. The ground board itself, at 1193-319, lies on the
        // lower y limit.
        if (e.x < 569 || e.x > 1848 || e.y < 319 || e.y > 871)
          fail(where, "coordinates", "outside the field: " + entries[i]);
        // Monsters stand at x 569 to 1107 and other pieces start at 1175, which leaves a gap
        // between the two groups. The ground board is exempt from the second rule.
        if (e.kind == piece::Monster && e.x > 1107)
          fail(where, "coordinates", "monster in the structure: " + entries[i]);
        if (e.kind != piece::Monster && e.kind != piece::Ground && e.x < 1175)
          fail(where, "coordinates", "piece before the structure line: " + entries[i]);
        if (e.angle < -135 || e.angle > 165) fail(where, "angles", entries[i]);
        if (e.outline > levelsource::kOutlines)
          fail(where, "format", "outline number out of range: " + entries[i]);

        // Cows are found by picture name, so a cow picture with the wrong kind is reported instead
        // of passing unseen.
        if (image.find("cow") != std::string::npos) {
          ++cows;
          static const std::map<std::string, int> cowOutline = {
              {"cow1.png", 4}, {"cow2.png", 5}, {"cow3.png", 10}};
          const auto it = cowOutline.find(image);
          // In level 1-3 cows carry no outline. Elsewhere the picture decides: cow2.png wants 5.
          // An unknown cow picture gets -1 and is refused by the first test below.
          const int want = (m == 1 && l == 3) ? 0 : (it == cowOutline.end() ? -1 : it->second);
          if (it == cowOutline.end() || e.outline != want || e.kind != piece::Cow || e.isStatic)
            fail(where, "cows", entries[i]);
        }
        if (e.kind == piece::Health && (!startsWithNumber(image, "part1_health", ".png", 1, 4) ||
                                        e.isStatic || e.outline != 0))
          fail(where, "health", entries[i]);
        if (e.kind == piece::Monster) {
          ++monsters;
          // The guai9.png monster of level 4-8 is the one monster with an outline, 30; it also has
          // a row in kOutlineUsers. The other monsters must have outline 0, and level 1-3 may show
          // only guai1.png.
          const bool guai9 = m == 4 && l == 8 && image == "guai9.png";
          if (!startsWithNumber(image, "guai", ".png", 1, 12) || !e.isStatic ||
              e.outline != (guai9 ? 30 : 0) || (m == 1 && l == 3 && image != "guai1.png"))
            fail(where, "monsters", entries[i]);
        }
        // Either sign is enough to enter, so a cannon kind with another picture, or the cannon
        // picture with another kind, is counted and then reported.
        if (e.kind == piece::Cannon || image == "pao.png") {
          ++paos;
          if (image != "pao.png" || e.kind != piece::Cannon || e.isStatic || e.outline != 30)
            fail(where, "cannon", entries[i]);
        }
        // Doors are cut from the level's own sheet like the wooden pieces, so both follow the same
        // rules for names and frame lines.
        if (e.kind == piece::Wood || e.kind == piece::Door) {
          if (e.kind == piece::Door) ++doors;
          if (e.kind == piece::Wood && e.isStatic) ++staticWood;
          if (e.isStatic && e.outline == 8) ++users8;
          if (e.isStatic && e.outline == 9) ++users9;
          const std::string prefix = "wood" + std::to_string(m) + "_" + std::to_string(l) + "_";
          // Mission 1 and the first summer level number pieces 1, 2, ...;
          // the others write two digits: 01, 02, ...
          const bool twoDigits = m > 1 && !(m == 2 && l == 1);
          // Unsigned, so a short name makes this wrap round. It is read only after
          // startsWithNumber has accepted the name: "wood3_5_07.png" has 14 characters, less 8 for
          // the prefix and 4 for ".png", which leaves 2.
          const std::size_t digits = image.size() - prefix.size() - 4;
          if (!startsWithNumber(image, prefix, ".png", 1, 99) ||
              (twoDigits ? digits != 2 : image[prefix.size()] == '0'))
            fail(where, "frames", "not a frame name of this level's sheet: " + image);
          // Noted even when the name failed above, so that the search for unused frame lines does
          // not report it again.
          usedFrames.insert(image);
          const auto fr = src.frames.find(image);
          if (fr == src.frames.end()) {
            fail(where, "frames", "no frame line for " + image);
          } else {
            const Frame& f = fr->second;
            // The outline number is written in both the table entry and the frame line, and the
            // two must agree.
            if (f.outline != e.outline)
              fail(where, "frames", "outline differs from the frame line: " + entries[i]);
            const bool stat = e.isStatic;
            // Dark timber moves too where a level wants a heavy piece; the
            // stone never does.
            static const std::set<std::string> moving = {"wood", "plank", "ice", "timber"};
            static const std::set<std::string> ground = {"stone", "timber"};
            // A door needs the material "door", a static piece "stone" or "timber", and a moving
            // piece any of the moving set. Timber is in both sets, so the static flag alone cannot
            // be told from it.
            const bool matOk = e.kind == piece::Door
                                   ? f.material == "door"
                                   : (stat ? ground.count(f.material) : moving.count(f.material));
            if (!matOk) fail(where, "frames", "material " + f.material + " for " + entries[i]);
            if (f.w <= 0 || f.h <= 0) fail(where, "frames", "empty frame " + image);
            // Outline 0 means none and has nothing to fit. The upper bound guards the index below,
            // since a number out of range is reported but does not end this entry's checks.
            if (f.outline > 0 && f.outline <= static_cast<int>(outlines.size())) {
              for (const auto& p : outlines[static_cast<std::size_t>(f.outline - 1)]) {
                // Outline points are measured from the picture's centre, so a frame 100 wide
                // allows x from -50 to 50, with the edges included.
                if (std::fabs(p.x) > f.w / 2.0 || std::fabs(p.y) > f.h / 2.0) {
                  fail(where, "frames", "outline does not fit the picture of " + image);
                  // One point outside is enough; stopping here keeps it to one report per entry.
                  break;
                }
              }
            }
          }
        } else if (image.rfind("wood", 0) == 0) {
          // Without this branch, a sheet frame given some other kind would skip all the frame
          // checks above.
          fail(where, "kinds", "a sheet frame used with kind " + std::to_string(e.kind));
        }
      }
      // The opposite direction: each frame line in the source must be used by some entry of its
      // level.
      for (const auto& [name, f] : src.frames)
        if (!usedFrames.count(name)) fail(where, "frames", "frame line not used: " + name);

      if (cows == 0) fail(where, "cows", "no cow");
      // A tool level wants four monsters, level 4-9 wants five, and a level that is not a tool
      // level wants none.
      const int wantMonsters = monsterLevel(l) ? (m == 4 && l == 9 ? 5 : 4) : 0;
      if (monsters != wantMonsters)
        fail(where, "monsters",
             std::to_string(monsters) + " monsters, " + std::to_string(wantMonsters) + " expected");
      if (doors != (doorLevel(l) ? 1 : 0))
        fail(where, "door", std::to_string(doors) + " door pieces");
      if (paos > 1) fail(where, "cannon", "more than one cannon");
      // Counts levels, not cannons, so a level with two still adds one here and is reported by the
      // line above.
      if (paos) ++cannons[static_cast<std::size_t>(m - 1)];
      // The cannon's tests play the spring finale.
      if (m == 1 && l == 13 && paos != 1) fail(where, "cannon", "level 1-13 has no cannon");
    }
  }

  // Pieces that must carry their outlines.
  for (const auto& u : kOutlineUsers) {
    // Goes from the rows to the levels: each entry with the row's picture must have its outline
    // and static flag, and at least one such entry must exist.
    const std::string where = levelName(u.mission, u.level);
    bool seen = false;
    for (const auto& text : entriesOf(GameState::crosstFor(u.mission, u.level))) {
      const LevelEntry e = readLevelEntry(text);
      if (e.image != u.image) continue;
      seen = true;
      if (e.outline != u.outline || e.isStatic != u.isStatic)
        fail(where, "outline-users", text + " should have outline " + std::to_string(u.outline));
    }
    if (!seen) fail(where, "outline-users", std::string("missing ") + u.image);
  }
  // Goes the other way, from the entries to the rows, and finds pieces that use an outline without
  // being listed for it.
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 13; ++l)
      for (const auto& text : borrowedOutlines(m, l, GameState::crosstFor(m, l)))
        fail(levelName(m, l), "outline-users", text + " borrows an outline of other pieces");
  if (users8 != kStaticUsersOf8)
    fail("all", "outline-users", std::to_string(users8) + " static pieces with outline 8");
  if (users9 != kStaticUsersOf9)
    fail("all", "outline-users", std::to_string(users9) + " static pieces with outline 9");

  // The first level and the fixed counts.
  {
    const auto first = entriesOf(GameState::crosstFor(1, 1));
    int cow1 = 0;
    // The comma in the prefix ends the picture field, so only the exact name cow1.png is counted.
    for (const auto& e : first) cow1 += e.rfind("cow1.png,", 0) == 0;
    if (first.size() != 35 || first.back() != "part1_health1.png,1680-440,0,0,10,0,0" || cow1 != 2)
      fail("1-01", "totals", "the first level's fixed entries differ");
  }
  if (GameState::crosstNumFor(2, 1) != 34) fail("2-01", "totals", "34 entries expected");
  if (GameState::crosstNumFor(4, 13) != 36) fail("4-13", "totals", "36 entries expected");
  // The sum of the stored counts of all levels, so adding or removing any entry means changing
  // this number too.
  if (total != 1666)
    fail("all", "totals", std::to_string(total) + " entries in all, 1666 expected");
  // Each mission has its own number of cannon levels: a cannon stands only
  // where its stones make the puzzle.
  constexpr std::array<int, 4> kCannonLevels{1, 3, 3, 2};
  for (std::size_t m = 0; m < kCannonLevels.size(); ++m)
    if (cannons[m] != kCannonLevels[m])
      fail("all", "totals",
           "mission " + std::to_string(m + 1) + ": " + std::to_string(cannons[m]) +
               " levels with a cannon, " + std::to_string(kCannonLevels[m]) + " expected");
  // Counts pieces of kind Wood with the static flag, whether stone or timber; doors are left out.
  if (staticWood != 47)
    fail("all", "totals", std::to_string(staticWood) + " static wooden pieces, 47 expected");
  return out;
}

// Launches one stone with the game's own launchStone into a world that holds none of the level's
// pieces, so the result depends only on the cannon's position. The stone travels towards smaller
// x.
StoneFlight flyStone(engine::Vec2 cannon) {
  StoneFlight f;
  b2World world(b2Vec2(0.0f, -8.0f));
  auto field = engine::Sprite::create();
  b2Body* stone = GameCR::launchStone(world, *field, cannon);
  // Ten seconds is far longer than any stone takes to pass the thrower.
  for (int i = 0; i < 625; ++i) {
    world.Step(GameCR::kStep, 8, 1);
    // Box2D works in metres, while the band and the limits below are in points.
    const b2Vec2 p = units::kPointsPerMetre * stone->GetPosition();
    // Tested on the position after each step, not on the path between two steps.
    if (p.x >= kBandMinX && p.x <= kBandMaxX && p.y >= kBandMinY && p.y <= kBandMaxY)
      f.crosses = true;
    // Keeps the height at the first step at or left of x 400. A value below -1e8 means that no
    // height has been noted yet.
    if (p.x <= 400 && f.atThrower < -1e8) f.atThrower = p.y;
    // Once the stone is left of the band or below the field it can no longer cross, so the
    // remaining steps are saved.
    if (p.x < kBandMinX || p.y < 0) break;
  }
  PieceFactory::destroyAll(world);
  return f;
}

// Flies a stone from every cannon entry in the compiled tables. Malformed entries are passed over
// here because checkContent already reports them.
std::vector<Problem> checkStones() {
  std::vector<Problem> out;
  for (int m = 1; m <= 4; ++m) {
    for (int l = 1; l <= 13; ++l) {
      for (const auto& text : entriesOf(GameState::crosstFor(m, l))) {
        const LevelEntry e = readLevelEntry(text);
        if (!e.wellFormed || e.kind != piece::Cannon) continue;
        const engine::Vec2 cannon = e.fieldPosition();
        const StoneFlight f = flyStone(cannon);
        if (!f.crosses)
          out.push_back({levelName(m, l), "stones",
                         engine::format("the stone misses the bottles' band (y %.0f at x 400)",
                                        f.atThrower)});
      }
    }
  }
  return out;
}

// Needs the engine application, because it loads the sheets through the frame cache. It leaves
// that cache empty for the checks that follow.
std::vector<Problem> checkSheets(const std::string& levelDir) {
  std::vector<Problem> out;
  for (int m = 1; m <= 4; ++m) {
    for (int l = 1; l <= 13; ++l) {
      const std::string where = levelName(m, l);
      auto& cache = engine::SpriteFrameCache::getInstance();
      // Emptied for each level, so a frame left over from another sheet cannot stand in for a
      // missing one.
      cache.removeSpriteFrames();
      // Sheet names carry no padding: mission 1, level 3 loads wood1_3.plist and wood1_3.png,
      // while levelName gives "1-03".
      const std::string base = engine::format("wood%i_%i", m, l);
      if (!cache.addSpriteFramesWithFile(base + ".plist", base + ".png")) {
        out.push_back({where, "sheets", "no sheet " + base});
        continue;
      }
      // The physics takes each piece's size from its frame, so a sheet drawn
      // from an older source would build a different level.
      for (const auto& [name, f] : readSource(levelDir, m, l).frames) {
        // A level whose source is missing or broken has no frames to go through, so it adds
        // nothing here; the source check covers it.
        const auto frame = cache.getSpriteFrameByName(name);
        if (!frame) {
          out.push_back({where, "sheets", "frame missing from the sheet: " + name});
        } else if (frame->getOriginalSize().width != static_cast<float>(f.w) ||
                   frame->getOriginalSize().height != static_cast<float>(f.h)) {
          out.push_back({where, "sheets", "sheet size differs from the frame line: " + name});
        }
      }
    }
  }
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  return out;
}

// Drift may equal its limit, while the two loads must stay below theirs. One fallen body or one
// missing asset fails the level whatever the other figures are.
bool StandResult::passed() const {
  return drift <= kMaxDrift && cowLoad < kMaxCowLoad && healthLoad < kMaxHealthLoad && fell == 0 &&
         missing.empty();
}

namespace {

// The body's user data must be null or point to a live sprite, since the integer is cast back
// unchecked. A body without a sprite counts as piece::None.
int kindOf(b2Body* body) {
  const auto* sprite = reinterpret_cast<engine::Sprite*>(body->GetUserData().pointer);
  return sprite ? sprite->getTag() : piece::None;
}

// The game's impulse measure: the largest normal impulse of a contact.
class LoadMeter : public b2ContactListener {
 public:
  // Switched by standStillEntries before each step, so the impacts while the level settles do not
  // count.
  bool recording = false;
  double cow = 0, health = 0;
  // Box2D calls this after solving a contact. The figures only grow, so at the end they hold the
  // peak over all recorded steps.
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    if (!recording) return;
    float m = 0;
    // Takes the larger of the contact's points, not their sum: impulses of 0.3 and 0.5 count as
    // 0.5.
    for (int i = 0; i < impulse->count; ++i) m = std::max(m, impulse->normalImpulses[i]);
    // Both sides are looked at, because Box2D does not promise which body comes first and a cow
    // may rest on a health piece.
    for (b2Body* body : {contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody()}) {
      const int kind = kindOf(body);
      if (piece::isCow(kind)) cow = std::max(cow, double(m));
      if (piece::isHealth(kind)) health = std::max(health, double(m));
    }
  }
};

// The farthest fixture point from the body origin, so a turn counts as drift.
float reach(const b2Body* body) {
  float r = 0;
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* s = f->GetShape();
    if (s->GetType() == b2Shape::e_polygon) {
      const auto* p = static_cast<const b2PolygonShape*>(s);
      for (int i = 0; i < p->m_count; ++i) r = std::max(r, p->m_vertices[i].Length());
    } else {
      // Other shapes give only their radius, which is the full reach of a circle centred on the
      // body's origin.
      r = std::max(r, s->m_radius);
    }
  }
  return r;
}

}  // namespace

namespace {

void drawLevel(b2World& world, const engine::Ref<engine::Sprite>& playField, int mission,
               const std::string& path) {
  // Stepping the world moves only the bodies, so the sprites are brought to their poses before the
  // picture is drawn.
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    auto* sprite = reinterpret_cast<engine::Sprite*>(b->GetUserData().pointer);
    if (!sprite) continue;
    sprite->setPosition(units::toPoints(b->GetPosition()));
    // The sign changes because a Box2D angle grows counter-clockwise and a sprite's rotation grows
    // clockwise.
    sprite->setRotation(-b->GetAngle() * units::kDegreesPerRadian);
  }
  auto scene = engine::Scene::create();
  auto view = engine::Node::create();
  // At half scale the background's centre, (800, 480), is drawn at (400, 240).
  view->setScale(0.5f);
  auto bg = engine::Sprite::create(engine::format("mission%i_bg.jpg", mission));
  bg->setPosition(800.0f, 480.0f);
  view->addChild(bg);
  view->addChild(playField);
  scene->addChild(view);
  engine::Director::getInstance().runWithScene(scene);
  engine::Director::getInstance().frame();
  if (!engine::Director::getInstance().saveScreenshot(path))
    std::fprintf(stderr, "levelcheck: cannot write %s\n", path.c_str());
  // Taken out without cleanup, because the caller still owns the play field and clears it later.
  playField->removeFromParent(false);
  // An empty scene replaces this one, so the director does not keep the drawn level as its running
  // scene.
  engine::Director::getInstance().runWithScene(engine::Scene::create());
}

}  // namespace

// The empty entries make buildPieces use the compiled table of the level.
StandResult standStill(int mission, int level, double seconds, const std::string& picturePath) {
  return standStillEntries({}, mission, level, seconds, picturePath);
}

namespace {

// The level's pieces in `world` through the game's own builder: the compiled
// table, or the given entries joined by '?'.
engine::Ref<TargetCR> buildPieces(b2World& world, engine::Node& playField,
                                  std::string_view entries) {
  // The caller keeps the returned target for as long as the pieces live and calls clear() on it
  // before emptying the play field.
  auto target = engine::make<TargetCR>();
  target->initCache();
  if (entries.empty()) {
    target->initTarget(&world, &playField);
  } else {
    for (const auto entry : splitLevelTable(entries))
      target->createFromEntry(&world, &playField, entry);
  }
  return target;
}

}  // namespace

// Builds the pieces, steps the world for the given time and measures how far they move and how
// hard cows and health pieces are pressed. A run shorter than half a second gives no drift, and
// one shorter than two seconds gives no loads.
StandResult standStillEntries(std::string_view entries, int mission, int level, double seconds,
                              const std::string& picturePath) {
  StandResult res;
  res.mission = mission;
  res.level = level;
  // The level must be set before the pieces are built, since the target builds for the current
  // level. The frame cache and the missing list are cleared so that nothing from an earlier level
  // shows in this result.
  State::setLevel(mission, level);
  GameState::initVertices();
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  engine::Assets::getInstance().clearMissing();

  b2World world(b2Vec2(0.0f, -8.0f));
  world.SetAllowSleeping(true);
  world.SetContinuousPhysics(true);
  LoadMeter meter;
  world.SetContactListener(&meter);

  auto playField = engine::Sprite::create();
  auto target = buildPieces(world, *playField, entries);
  // Read straight after building, so a background picture that drawLevel fails to find later is
  // not counted against the level.
  for (const auto& name : engine::Assets::getInstance().missing()) res.missing.push_back(name);

  // A body's pose at the end of the settling time, with its reach r, against which later poses are
  // compared.
  struct Start {
    b2Body* body;
    b2Vec2 p;
    float a;
    float r;
  };
  std::vector<Start> starts;
  // Times become steps of 0.016 s: ten seconds give 625, half a second gives 31 (31.25 rounded)
  // and two seconds give 125.
  const int steps = static_cast<int>(std::lround(seconds / 0.016));
  const int settle = static_cast<int>(std::lround(0.5 / 0.016));
  const int loadFrom = static_cast<int>(std::lround(2.0 / 0.016));
  for (int step = 0; step < steps; ++step) {
    meter.recording = step >= loadFrom;
    // Sleeping contacts report nothing; waking the level once when the
    // measurement starts shows the resting loads a nearby hit would bring.
    if (step == loadFrom) {
      for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && b->IsEnabled()) b->SetAwake(true);
    }
    // The same step length that the step counts above assume; changing one without the other would
    // shift the settling and measuring times.
    world.Step(0.016f, 8, 1);
    // After step 31 the poses are noted once. Movement before that counts as settling and not as
    // drift.
    if (step + 1 == settle) {
      for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && b->IsEnabled())
          starts.push_back({b, b->GetPosition(), b->GetAngle(), reach(b)});
    } else if (step + 1 > settle) {
      for (const Start& s : starts) {
        // Adds the shift and the turn, the turn as the arc at the farthest point. A piece with a
        // reach of 40 points that moved 0.6 points and turned 0.02 radians has drifted 0.6 + 0.8 =
        // 1.4 points.
        const double d =
            ((s.body->GetPosition() - s.p).Length() + std::fabs(s.body->GetAngle() - s.a) * s.r) *
            kPointsPerMetre;
        // Keeps the peak over all steps, so a piece that swings away and comes back still counts.
        if (d > res.drift) {
          res.drift = d;
          const auto* sprite = reinterpret_cast<engine::Sprite*>(s.body->GetUserData().pointer);
          // Gives the place where the piece stood after settling, with the offsets added so that
          // it can be found in the level table.
          res.worst = engine::format("%s at (%.0f, %.0f)", sprite->getImageName().c_str(),
                                     s.p.x * kPointsPerMetre + kTableOffsetX,
                                     s.p.y * kPointsPerMetre + kTableOffsetY);
        }
      }
    }
  }
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    // Counts static bodies too; only dynamic ones can have fallen.
    ++res.bodies;
    if (b->GetType() != b2_dynamicBody) continue;
    const b2Vec2 p = b->GetPosition();
    // Fallen means right of x 1600 points or below the field's lower edge at the end of the run.
    if (p.x * units::kPointsPerMetre > 1600.0f || p.y < 0.0f) ++res.fell;
  }
  res.cowLoad = meter.cow;
  res.healthLoad = meter.health;
  // Drawn before the clean-up, since the picture needs the bodies and their sprites.
  if (!picturePath.empty()) drawLevel(world, playField, mission, picturePath);
  // The play field goes before the world; the Pao timers die with it.
  target->clear();
  playField->removeAllChildren(true);
  return res;
}

namespace {

// Undoes the sRGB curve, because luminance must be summed from linear light. A value of 255 gives
// 1, while 128 gives about 0.22 and not 0.5.
double channelToLinear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// A width of 0 means that the picture could not be taken.
struct Picture {
  int w = 0, h = 0;
  std::vector<double> luminance;  // relative, a pixel a value, rows top down
};

// The frame just drawn, read back through its PNG (the one way out of the
// renderer that every backend offers).
Picture shotOf(const std::string& path) {
  Picture pic;
  // Each failure from here on returns a picture with width 0, which measureContrast tests before
  // using any pixel.
  if (!engine::Director::getInstance().saveScreenshot(path)) return pic;
  SDL_Surface* raw = IMG_Load(path.c_str());
  // Removed before the load is checked, so the scratch file goes away even when it could not be
  // read.
  std::filesystem::remove(path);
  if (!raw) return pic;
  // RGBA32 fixes the byte order as red, green, blue, alpha on every machine, and the indexes px[0]
  // to px[2] below rely on it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return pic;
  pic.w = rgba->w;
  pic.h = rgba->h;
  pic.luminance.resize(static_cast<std::size_t>(pic.w) * pic.h);
  for (int y = 0; y < pic.h; ++y) {
    // Steps by the pitch, because a surface row may be longer than four bytes a pixel.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < pic.w; ++x) {
      const std::uint8_t* px = row + 4 * x;
      // The weights for red, green and blue add up to 1, so white gives 1 and black gives 0.
      pic.luminance[static_cast<std::size_t>(y) * pic.w + x] = 0.2126 * channelToLinear(px[0]) +
                                                               0.7152 * channelToLinear(px[1]) +
                                                               0.0722 * channelToLinear(px[2]);
    }
  }
  SDL_FreeSurface(rgba);
  return pic;
}

// Inside the body's shape and at least `inset` metres from its edge, so
// the painted rim is not taken for the fill.
bool deepInside(b2Body* body, b2Vec2 p, float inset) {
  // The point itself and eight points around it. The diagonals use 0.7 so that they lie at nearly
  // the same distance, 0.99, as the straight ones.
  static const b2Vec2 kDirections[9] = {{0, 0},        {1, 0},        {-1, 0},
                                        {0, 1},        {0, -1},       {0.7f, 0.7f},
                                        {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
  for (const b2Vec2& d : kDirections) {
    const b2Vec2 q = p + inset * d;
    bool in = false;
    // Being inside any one fixture is enough, so a seam between two fixtures of a body does not
    // count as an edge.
    for (const b2Fixture* f = body->GetFixtureList(); f && !in; f = f->GetNext())
      in = f->TestPoint(q);
    if (!in) return false;
  }
  return true;
}

}  // namespace

// Draws the level twice, with and without its pieces, and compares each wooden piece's mean
// luminance with that of the background behind the same pixels. The world is never stepped, so the
// pieces are measured where the table puts them.
std::vector<PieceContrast> measureContrast(int mission, int level, const std::string& levelDir) {
  std::vector<PieceContrast> out;
  State::setLevel(mission, level);
  GameState::initVertices();
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  const Source src = readSource(levelDir, mission, level);
  b2World world(b2Vec2(0.0f, -8.0f));
  auto playField = engine::Sprite::create();
  auto target = buildPieces(world, *playField, {});
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    auto* sprite = reinterpret_cast<engine::Sprite*>(b->GetUserData().pointer);
    if (!sprite) continue;
    sprite->setPosition(units::toPoints(b->GetPosition()));
    sprite->setRotation(-b->GetAngle() * units::kDegreesPerRadian);
  }
  // The zoomed-out view, as the montages draw it.
  auto scene = engine::Scene::create();
  auto view = engine::Node::create();
  view->setScale(0.5f);
  auto bg = engine::Sprite::create(engine::format("mission%i_bg.jpg", mission));
  bg->setPosition(800.0f, 480.0f);
  view->addChild(bg);
  view->addChild(playField);
  scene->addChild(view);
  auto& director = engine::Director::getInstance();
  director.runWithScene(scene);
  const std::string scratch =
      (std::filesystem::temp_directory_path() / engine::format("dunvel-contrast-%d-%s.png",
                                                               static_cast<int>(::getpid()),
                                                               levelName(mission, level).c_str()))
          .string();
  director.frame();
  const Picture with = shotOf(scratch);
  // Only the play field is hidden between the two shots; the background stays, so the second shot
  // shows what lies behind each piece.
  playField->setVisible(false);
  director.frame();
  const Picture without = shotOf(scratch);
  playField->removeFromParent(false);
  director.runWithScene(engine::Scene::create());

  // Skips the measuring when either shot failed, and when the sizes differ, since both pictures
  // are read with the same index.
  if (with.w > 0 && with.w == without.w && with.h == without.h) {
    // Screen pixels per play-field point: the view's half scale times the
    // window's density.
    const double perPoint = 0.5 * with.w / 800.0;
    const float inset = 5.0f / units::kPointsPerMetre;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
      const auto* sprite = reinterpret_cast<engine::Sprite*>(b->GetUserData().pointer);
      if (!sprite || sprite->getTag() != piece::Wood) continue;
      const auto frame = src.frames.find(sprite->getImageName());
      // Pieces without a frame line have no material to be grouped under, and doors are not judged
      // for contrast.
      if (frame == src.frames.end() || frame->second.material == "door") continue;
      PieceContrast pc;
      pc.image = sprite->getImageName();
      pc.material = frame->second.material;
      // The field position plus the offsets gives the coordinates as the level table writes them.
      const engine::Vec2 at = units::toPoints(b->GetPosition());
      pc.x = static_cast<int>(std::lround(at.x + kTableOffsetX));
      pc.y = static_cast<int>(std::lround(at.y + kTableOffsetY));
      b2AABB box;
      // Starts inside out, so the first Combine takes over that fixture's box whole.
      box.lowerBound = b2Vec2(1e9f, 1e9f);
      box.upperBound = b2Vec2(-1e9f, -1e9f);
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        box.Combine(f->GetAABB(0));
      // Turns metres into points and points into pixels. In a picture 800 wide, perPoint is 0.5,
      // and a piece from x 1200 to 1240 covers columns 600 to 621, the last being the spare pixel.
      // Clamping keeps the indexes inside the picture.
      const int x0 = std::max(0, static_cast<int>(box.lowerBound.x * kPointsPerMetre * perPoint));
      const int x1 =
          std::min(with.w - 1, static_cast<int>(box.upperBound.x * kPointsPerMetre * perPoint) + 1);
      // The rows run down while the physics y runs up, so the box's upper bound gives the first
      // row.
      const int y0 =
          std::max(0, static_cast<int>(with.h - box.upperBound.y * kPointsPerMetre * perPoint) - 1);
      const int y1 = std::min(
          with.h - 1, static_cast<int>(with.h - box.lowerBound.y * kPointsPerMetre * perPoint));
      double fill = 0, back = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          // The way back from a pixel to metres, taken at the pixel's centre: column 600 at
          // perPoint 0.5 is 600.5 / 0.5 = 1201 points.
          const b2Vec2 p(static_cast<float>((x + 0.5) / perPoint / kPointsPerMetre),
                         static_cast<float>((with.h - y - 0.5) / perPoint / kPointsPerMetre));
          if (!deepInside(b, p, inset)) continue;
          const std::size_t i = static_cast<std::size_t>(y) * with.w + x;
          fill += with.luminance[i];
          back += without.luminance[i];
          ++pc.pixels;
        }
      // A piece narrower than about ten points has no pixel five points from every edge. It is
      // left out of the result, which also avoids dividing by zero.
      if (pc.pixels == 0) continue;
      pc.fill = fill / pc.pixels;
      pc.backdrop = back / pc.pixels;
      // The WCAG contrast ratio, from 1 for equal luminance up to 21. A fill of 0.5 on a backdrop
      // of 0.05 gives 0.55 / 0.10 = 5.5, and swapping the two gives the same.
      pc.ratio = (std::max(pc.fill, pc.backdrop) + 0.05) / (std::min(pc.fill, pc.backdrop) + 0.05);
      out.push_back(pc);
    }
  }
  target->clear();
  playField->removeAllChildren(true);
  return out;
}

namespace {

// Whether body `a`, lowered by `drop` metres, touches any other enabled body.
bool touchesWhenLowered(b2World& world, b2Body* a, float drop) {
  // Works on a copy of the transform, so the body itself stays where it is.
  b2Transform xa = a->GetTransform();
  xa.p.y -= drop;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    // A body would always overlap itself, and a disabled one holds nothing up.
    if (b == a || !b->IsEnabled()) continue;
    for (const b2Fixture* fa = a->GetFixtureList(); fa; fa = fa->GetNext()) {
      for (const b2Fixture* fb = b->GetFixtureList(); fb; fb = fb->GetNext()) {
        for (int ib = 0; ib < fb->GetShape()->GetChildCount(); ++ib)
          if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), ib, xa, b->GetTransform()))
            return true;
      }
    }
  }
  return false;
}

// Measures the gap under each piece by lowering it until it touches something. The world is never
// stepped, so the result speaks of the places in the table and not of where the pieces would
// settle.
std::vector<Float> measureFloating(std::string_view entries, int mission, int level) {
  State::setLevel(mission, level);
  GameState::initVertices();
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  b2World world(b2Vec2(0.0f, -8.0f));
  auto playField = engine::Sprite::create();
  auto target = buildPieces(world, *playField, entries);
  std::vector<Float> out;
  constexpr float kPoint = 1.0f / units::kPointsPerMetre;
  for (b2Body* a = world.GetBodyList(); a; a = a->GetNext()) {
    const int kind = kindOf(a);
    // The ground board and the monsters are not expected to rest on anything.
    if (kind == piece::Ground || kind == piece::Monster || !a->IsEnabled()) continue;
    // Lowered in half points up to the allowed gap; only a floating piece is
    // followed further down, to say how far it hangs.
    float drop = 0;
    // With a limit of one point this would try 0, 0.5 and 1 and stop at the first touch. Leaving
    // the loop with drop still within the limit therefore means that the piece rests.
    while (drop <= float(kMaxRestGap) * kPoint && !touchesWhenLowered(world, a, drop))
      drop += 0.5f * kPoint;
    if (drop <= float(kMaxRestGap) * kPoint) continue;
    while (drop < 600.0f * kPoint && !touchesWhenLowered(world, a, drop)) drop += kPoint;
    const auto* sprite = reinterpret_cast<engine::Sprite*>(a->GetUserData().pointer);
    // The second search goes in whole points, so the gap is exact to about a point. A piece with
    // nothing below it is reported with roughly 600.
    out.push_back({engine::format("%s at (%.0f, %.0f)", sprite->getImageName().c_str(),
                                  a->GetPosition().x * kPointsPerMetre + kTableOffsetX,
                                  a->GetPosition().y * kPointsPerMetre + kTableOffsetY),
                   drop * kPointsPerMetre});
  }
  target->clear();
  playField->removeAllChildren(true);
  return out;
}

}  // namespace

std::vector<Float> floatingPieces(int mission, int level) {
  return measureFloating({}, mission, level);
}

// An empty text does not mean a level without pieces: buildPieces then falls back on the compiled
// table.
std::vector<Float> floatingPiecesOf(std::string_view entries, int mission, int level) {
  return measureFloating(entries, mission, level);
}

// Any piece that hangs higher than kMaxRestGap is a problem. The frame cache is emptied at the
// end, so the last level's sheet does not stay loaded.
std::vector<Problem> checkResting() {
  std::vector<Problem> out;
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 13; ++l)
      for (const Float& f : floatingPieces(m, l))
        out.push_back({levelName(m, l), "resting",
                       engine::format("%s floats %.1f points up", f.piece.c_str(), f.gap)});
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  return out;
}

namespace {

// Notes the first contact between the bottle and a piece of the given kind.
class HitWatch : public b2ContactListener {
 public:
  // Set once the bottle body exists. The world is first stepped after that, so no contact is
  // judged against the null value.
  b2Body* bottle = nullptr;
  int kind = 0;
  bool hit = false;
  void BeginContact(b2Contact* contact) override {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    // Box2D may hand over the two bodies in either order, so both are tried.
    if ((a == bottle && kindOf(b) == kind) || (b == bottle && kindOf(a) == kind)) hit = true;
  }
};

}  // namespace

// Tries five pulls with 26 angles each, up to 130 throws, and returns the first one whose bottle
// touches a piece of the given kind. Being the first in this order, it is the strongest pull that
// works, with its flattest angle.
Throw findThrowTo(int mission, int level, int kind) {
  State::setLevel(mission, level);
  GameState::initVertices();
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  // Pulls from strong to gentle, angles from flat to steep: the thrower's
  // reach is a pull of up to 60 points at 10 N per point for one step.
  for (int pull = 60; pull >= 20; pull -= 10) {
    for (int angle = 0; angle <= 75; angle += 3) {
      // Each throw gets a new world and newly built pieces, so what an earlier bottle knocked over
      // does not help or hinder the next.
      b2World world(b2Vec2(0.0f, -8.0f));
      world.SetAllowSleeping(true);
      world.SetContinuousPhysics(true);
      HitWatch watch;
      watch.kind = kind;
      world.SetContactListener(&watch);
      auto playField = engine::Sprite::create();
      auto target = engine::make<TargetCR>();
      target->initCache();
      target->initTarget(&world, playField.get());
      bool present = false;
      for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        present = present || kindOf(b) == kind;
      // Without a piece of this kind no throw can succeed, so the search ends at once with a
      // result that says not found.
      if (!present) return {};

      const double rad = angle * 3.14159265358979 / 180.0;
      const b2Vec2 dir(static_cast<float>(std::cos(rad)), static_cast<float>(std::sin(rad)));
      // The bottle leaves from the arm's tip, `pull` points behind the
      // release centre (180, 340).
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.bullet = true;
      // A pull of 60 at angle 0 starts the bottle at (120, 340); a steeper angle starts it lower
      // and nearer to x 180.
      def.position = units::toMeters({180.0f - dir.x * pull, 340.0f - dir.y * pull});
      auto bottleSprite = engine::Sprite::create();
      // The contact listener reads the kind from this tag through kindOf, so the bottle needs a
      // sprite with a tag like any other piece.
      bottleSprite->setTag(30);
      def.userData.pointer = reinterpret_cast<std::uintptr_t>(bottleSprite.get());
      b2Body* bottle = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = rules::kBottle.radius;
      b2FixtureDef fixture;
      fixture.shape = &circle;
      fixture.density = rules::kBottle.density;
      fixture.friction = rules::kBottle.friction;
      fixture.restitution = rules::kBottle.restitution;
      bottle->CreateFixture(&fixture);
      watch.bottle = bottle;
      // The force acts for one step only, because Box2D clears forces after each step. At a pull
      // of 60 it is 600 N for 0.016 s, an impulse of 9.6 newton seconds.
      bottle->ApplyForceToCenter(b2Vec2(dir.x * 10.0f * pull, dir.y * 10.0f * pull), true);
      // At most 450 steps, which is 7.2 seconds of flight, and fewer once the bottle has hit.
      for (int step = 0; step < 450 && !watch.hit; ++step) world.Step(0.016f, 8, 1);
      // Cleaned up before the result is looked at, so a hit and a miss both leave the world the
      // same way.
      target->clear();
      playField->removeAllChildren(true);
      if (watch.hit) return {true, pull, angle};
    }
  }
  return {};
}

// One compiled table a line, 52 lines in mission and level order, printed as it stands by the
// --dump option.
std::vector<std::string> dumpLines() {
  std::vector<std::string> out;
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 13; ++l) out.emplace_back(GameState::crosstFor(m, l));
  return out;
}

namespace {

// Per season and material: the pieces measured, the lowest and the median
// ratio, and where the lowest stands.
int printContrast(const std::string& levelDir) {
  static const char* kSeasons[4] = {"spring", "summer", "autumn", "winter"};
  std::printf("season  material pieces   min  median  fill/back of the lowest\n");
  int below = 0;
  for (int m = 1; m <= 4; ++m) {
    // Each measurement is stored with its level number, because PieceContrast is filled without
    // one and the report names the level.
    std::map<std::string, std::vector<std::pair<PieceContrast, int>>> byMaterial;
    for (int l = 1; l <= 13; ++l)
      for (const auto& pc : measureContrast(m, l, levelDir))
        byMaterial[pc.material].push_back({pc, l});
    for (auto& [material, pieces] : byMaterial) {
      // Sorting upwards puts the lowest ratio first and the median at size / 2; with four pieces
      // that is the third.
      std::sort(pieces.begin(), pieces.end(),
                [](const auto& a, const auto& b) { return a.first.ratio < b.first.ratio; });
      for (const auto& p : pieces) below += p.first.ratio < kMinContrast;
      const auto& low = pieces.front();
      std::printf("%-7s %-8s %6zu %5.2f %7.2f  %.3f/%.3f %s in %s\n", kSeasons[m - 1],
                  material.c_str(), pieces.size(), low.first.ratio,
                  pieces[pieces.size() / 2].first.ratio, low.first.fill, low.first.backdrop,
                  low.first.image.c_str(), levelName(m, low.second).c_str());
    }
  }
  std::printf("\n%d pieces below %.1f:1\n", below, kMinContrast);
  // Measures every level a second time to list the single pieces, so setting this variable roughly
  // doubles the run time.
  if (std::getenv("DUNVEL_CONTRAST_ALL"))
    for (int m = 1; m <= 4; ++m)
      for (int l = 1; l <= 13; ++l)
        for (const auto& pc : measureContrast(m, l, levelDir))
          if (pc.ratio < kMinContrast)
            std::printf("  %s %s %s at (%d, %d): %.2f %.3f/%.3f\n", levelName(m, l).c_str(),
                        pc.material.c_str(), pc.image.c_str(), pc.x, pc.y, pc.ratio, pc.fill,
                        pc.backdrop);
  return below == 0 ? 0 : 1;
}

}  // namespace

// Returns 0 when all is well, 1 when a check failed and 2 for a wrong command line. The content
// checks come first because they need no engine; everything after them depends on the application
// object.
int run(int argc, char** argv) {
  // Both defaults are fixed when the tool is built; --levels and --assets replace them.
  std::string levelDir = DUNVEL_LEVEL_SOURCE_DIR;
  std::string assetDir = DUNVEL_LEVEL_ASSET_DIR;
  bool dump = false, contrast = false;
  std::string pictures;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dump") {
      dump = true;
    } else if (a == "--contrast") {
      contrast = true;
    } else if (a == "--pictures" && i + 1 < argc) {
      pictures = argv[++i];
    } else if (a == "--levels" && i + 1 < argc) {
      levelDir = argv[++i];
    } else if (a == "--assets" && i + 1 < argc) {
      assetDir = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: levelcheck [--dump] [--contrast] [--pictures DIR] [--levels DIR] "
                   "[--assets DIR]\n");
      return 2;
    }
  }
  // Ends before any check or engine start, so the output holds nothing but the tables.
  if (dump) {
    for (const auto& line : dumpLines()) std::printf("%s\n", line.c_str());
    return 0;
  }

  if (!pictures.empty()) std::filesystem::create_directories(pictures);
  const auto problems = checkContent(levelDir);
  for (const auto& name : checkNames()) {
    int n = 0;
    for (const auto& p : problems) n += p.check == name;
    std::printf("check %-14s %s\n", name.c_str(), n ? "FAILED" : "ok");
  }
  for (const auto& p : problems)
    std::printf("  %s %s: %s\n", p.where.c_str(), p.check.c_str(), p.detail.c_str());

  engine::AppConfig config = gameIdentity();
  // Runs the engine without a window, and draws only where drawLevel and measureContrast ask for a
  // frame.
  config.headless = true;
  config.drawEveryFrame = false;
  config.assetDir = assetDir;
  // Must live until run returns, since the frame cache, the assets and the director are used by
  // all the checks below.
  engine::Application app(config);
  // The contrast report replaces the remaining checks, and the exit code is then that of
  // printContrast.
  if (contrast) return printContrast(levelDir);
  auto sheetProblems = checkSheets(levelDir);
  std::printf("check %-14s %s\n", "sheets", sheetProblems.empty() ? "ok" : "FAILED");
  for (const auto& p : sheetProblems)
    std::printf("  %s %s: %s\n", p.where.c_str(), p.check.c_str(), p.detail.c_str());
  const auto stoneProblems = checkStones();
  std::printf("check %-14s %s\n", "stones", stoneProblems.empty() ? "ok" : "FAILED");
  for (const auto& p : stoneProblems)
    std::printf("  %s %s: %s\n", p.where.c_str(), p.check.c_str(), p.detail.c_str());
  const auto restProblems = checkResting();
  std::printf("check %-14s %s\n", "resting", restProblems.empty() ? "ok" : "FAILED");
  for (const auto& p : restProblems)
    std::printf("  %s %s: %s\n", p.where.c_str(), p.check.c_str(), p.detail.c_str());
  // Gathers the sheet, stone and resting problems in one list, so the closing count and the exit
  // code cover all three.
  sheetProblems.insert(sheetProblems.end(), stoneProblems.begin(), stoneProblems.end());
  sheetProblems.insert(sheetProblems.end(), restProblems.begin(), restProblems.end());
  std::printf(
      "\nlevel  entries bodies drift(pt) cow-load health-load fell  door-throw    result\n");
  int failed = 0;
  for (int m = 1; m <= 4; ++m) {
    for (int l = 1; l <= 13; ++l) {
      // Every level stands for ten seconds, 625 steps. An empty path means that no picture is
      // drawn.
      const StandResult r =
          standStill(m, l, 10.0, pictures.empty() ? "" : pictures + "/" + levelName(m, l) + ".png");
      std::string door = "-";
      bool ok = r.passed();
      // On a door level, standing still is not enough: some throw must also be able to reach the
      // door.
      if (doorLevel(l)) {
        const Throw t = findThrowTo(m, l, piece::Door);
        door = t.found ? engine::format("%d pt %d deg", t.pull, t.angle) : "none";
        ok = ok && t.found;
      }
      failed += !ok;
      std::printf("%-6s %7d %6d %9.3f %8.3f %11.3f %4d  %-12s  %s\n", levelName(m, l).c_str(),
                  GameState::crosstNumFor(m, l), r.bodies, r.drift, r.cowLoad, r.healthLoad, r.fell,
                  door.c_str(), ok ? "ok" : "FAIL");
      for (const auto& name : r.missing) std::printf("  missing %s\n", name.c_str());
      // Names the piece that drifted farthest, which helps even when the level failed for another
      // reason, such as a load.
      if (!ok && !r.worst.empty()) std::printf("  moved most: %s\n", r.worst.c_str());
    }
  }
  std::printf("\n%zu content problems, %d levels failed to stand\n",
              problems.size() + sheetProblems.size(), failed);
  // All three must be clear: the content problems, the gathered engine checks and the levels that
  // did not stand or whose door could not be reached.
  return problems.empty() && sheetProblems.empty() && failed == 0 ? 0 : 1;
}

}  // namespace levelcheck
