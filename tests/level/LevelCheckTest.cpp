/*
 * Tests the level checker from two sides: the shipped levels must pass, and sources or scenes with
 * one planted fault must be reported under the expected name. Source faults are made in a fresh
 * copy of the level directory, which is edited, checked and removed again. Physical faults are
 * written as entry texts placed after the ground board and handed to the checker directly. Tests
 * that build scenes or read sheets first create a HeadlessApp, which lives until the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "LevelCheck.h"
#include "TestKit.h"
#include "level/GameState.h"
#include "pieces/PieceKind.h"

namespace {

// Without the variable the path is relative, so the tests must then be run from the source root.
std::string levelSources() {
  const char* src = std::getenv("DUNVEL_SOURCE_DIR");
  return std::string(src ? src : ".") + "/assets/levels";
}

std::string describe(const std::vector<levelcheck::Problem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.where + " " + p.check + ": " + p.detail + "\n";
  return out;
}

TEST(LevelCheck, ShippedLevelsPassEveryContentCheck) {
  const auto problems = levelcheck::checkContent(levelSources());
  EXPECT_TRUE(problems.empty()) << describe(problems);
}

// A file that can't be opened gives an empty string, which the callers notice when their fixture
// line or text is not found in it.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// The line of `text` that starts with `prefix`, without its newline.
std::string lineStarting(const std::string& text, const std::string& prefix) {
  // The newline in front keeps the prefix from matching inside a line; it also means that the very
  // first line of the text is not found.
  const auto at = text.find("\n" + prefix);
  if (at == std::string::npos) return {};
  const auto end = text.find('\n', at + 1);
  // If the last line has no newline, end is npos and the length becomes huge, which substr cuts
  // off at the end of the text.
  return text.substr(at + 1, end - at - 1);
}

struct Breakage {
  const char* what;
  const char* linePrefix;  // the first line of 1-02.level starting so is changed
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  std::string (*change)(const std::string& line);
  const char* check;
};

// A broken copy of the sources is caught by the check named for the fault.
TEST(LevelCheck, BrokenSourcesAreReportedByTheRightCheck) {
  // Each change makes one fault. The first turns the outline number of a line ending in " 0 wood"
  // into 3 and keeps the material; the last puts a 1 after the nine characters of "cow1.png,", so
  // an x of 1500 would become 11500.
  const Breakage cases[] = {
      {"frame outline changed", "frame ",
       [](const std::string& l) {
         return l.substr(0, l.rfind(" 0 ")) + " 3 " + l.substr(l.rfind(' ') + 1);
       },
       "frames"},
      {"frame line removed", "frame ", [](const std::string&) { return std::string("# gone"); },
       "frames"},
      {"moving piece made of stone", "frame ",
       [](const std::string& l) { return l.substr(0, l.rfind(' ')) + " stone"; }, "frames"},
      {"entry moved in the source only", "cow1.png,",
       [](const std::string& l) { return "cow1.png,1" + l.substr(9); }, "source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = testkit::freshDir("levels");
    std::filesystem::copy(levelSources(), dir);
    std::string text = readFile(dir + "/1-02.level");
    const std::string line = lineStarting(text, c.linePrefix);
    ASSERT_FALSE(line.empty()) << "fixture line not found";
    // The frame changes rely on this ending: without " 0 " there would be no outline number to
    // replace, and the stone case needs a piece that isn't stone already.
    if (line.rfind("frame ", 0) == 0) {
      ASSERT_NE(line.find(" 0 wood"), std::string::npos) << line;
    }
    text.replace(text.find(line), line.size(), c.change(line));
    // The temporary stream is closed at the end of this statement, so the new text is on disk
    // before the checker reads it.
    std::ofstream(dir + "/1-02.level") << text;
    const auto problems = levelcheck::checkContent(dir);
    ASSERT_FALSE(problems.empty());
    // One fault may be reported more than once, but each report must name this level and this
    // check; a side effect in another check fails the test.
    for (const auto& p : problems) {
      EXPECT_EQ(p.where, "1-02");
      EXPECT_EQ(p.check, c.check) << p.detail;
    }
    std::filesystem::remove_all(dir);
  }
}

// The compiled outlines are held against their source, which is the only
// place an outline is written.
TEST(LevelCheck, AnOutlineSourceThatDiffersFromTheCompiledListIsReported) {
  struct Case {
    const char* what;
    const char* from;  // text of outlines.txt replaced; null removes the file
    const char* to;
    const char* detail;
  };
  const Case cases[] = {
      {"a corner of outline 1 moved", "\n1 -51,164 ", "\n1 -52,164 ",
       "outline 1 differs from the source"},
      {"a corner of outline 30 dropped", " 110,3\n", "\n", "outline 30 differs from the source"},
      {"the file is gone", nullptr, nullptr, "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = testkit::freshDir("levels");
    std::filesystem::copy(levelSources(), dir);
    const std::string path = dir + "/outlines.txt";
    if (c.from == nullptr) {
      std::filesystem::remove(path);
    } else {
      const std::string text = readFile(path);
      // The leading newline in the searched text ties the first case to the start of the line for
      // outline 1.
      const auto at = text.find(c.from);
      ASSERT_NE(at, std::string::npos) << "fixture text not found";
      // The text was read into memory beforehand, so it doesn't matter that opening the file for
      // writing empties it.
      std::ofstream(path) << text.substr(0, at) + c.to + text.substr(at + std::strlen(c.from));
    }
    const auto problems = levelcheck::checkContent(dir);
    ASSERT_EQ(problems.size(), 1u) << describe(problems);
    // Outlines are shared between levels, so the problem is filed under "all" and not under a
    // mission and level.
    EXPECT_EQ(problems[0].where, "all");
    EXPECT_EQ(problems[0].check, "outlines");
    EXPECT_NE(problems[0].detail.find(c.detail), std::string::npos) << problems[0].detail;
    std::filesystem::remove_all(dir);
  }
}

TEST(LevelCheck, TheGablesOutlinesHaveExactlyTheirThreePictures) {
  // Pictures carrying outline 26 or 27 anywhere in the compiled tables.
  std::map<int, std::set<std::string>> users;
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 13; ++l) {
      std::string_view text = GameState::crosstFor(m, l);
      while (!text.empty()) {
        // The last entry has no mark after it; find then gives npos, and min turns that into the
        // length of the remaining text.
        const auto end = std::min(text.find('?'), text.size());
        const std::string entry(text.substr(0, end));
        // The outline number is the last field, so it is whatever follows the last comma.
        const int outline = std::stoi(entry.substr(entry.rfind(',') + 1));
        if (outline == 26 || outline == 27) users[outline].insert(entry.substr(0, entry.find(',')));
        // Skips the entry and its mark. After the last entry end + 1 would be past the text, which
        // remove_prefix does not allow, so it is limited to the size and the loop ends.
        text.remove_prefix(std::min(end + 1, text.size()));
      }
    }
  EXPECT_EQ(users[26],
            (std::set<std::string>{"wood4_4_15.png", "wood4_8_18.png", "wood4_13_23.png"}));
  EXPECT_EQ(users[27],
            (std::set<std::string>{"wood4_4_13.png", "wood4_8_21.png", "wood4_13_24.png"}));
}

TEST(LevelCheck, APieceBorrowingAnotherPicturesOutlineIsReported) {
  struct Case {
    int mission, level;
    const char* entry;
    bool borrowed;
  };
  // Whether an outline is borrowed depends on level, picture and outline number together: the same
  // wood4_8_18 entry is accepted in 4-8 and reported in 4-4.
  const Case cases[] = {
      {4, 8, "wood4_8_09.png,1680-589,0,0,0,0,26", true},  // the second gable of 4-8
      {4, 8, "wood4_8_18.png,1460-477,0,0,0,0,26", false},
      {4, 4, "wood4_8_18.png,1460-477,0,0,0,0,26", true},  // right picture, wrong level
      {4, 8, "wood4_8_18.png,1460-477,0,0,0,0,27", true},  // right picture, wrong outline
      {4, 8, "cow3.png,1500-383,0,0,2,0,10", false},
      {2, 2, "wood2_2_01.png,1300-400,0,1,0,0,8", false},  // shared static outline
      {1, 1, "wood1_1_1.png,1300-400,0,0,0,0,0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto found = levelcheck::borrowedOutlines(c.mission, c.level, c.entry);
    EXPECT_EQ(found.size(), c.borrowed ? 1u : 0u);
  }
}

TEST(LevelCheck, EveryLevelStandsStillUntouched) {
  testkit::HeadlessApp app;
  const auto sheets = levelcheck::checkSheets(levelSources());
  EXPECT_TRUE(sheets.empty()) << describe(sheets);
  for (int m = 1; m <= 4; ++m) {
    for (int l = 1; l <= 13; ++l) {
      SCOPED_TRACE(std::to_string(m) + "-" + std::to_string(l));
      const auto r = levelcheck::standStill(m, l);
      // One body per table entry: an entry that built nothing, or built twice, shows up here.
      EXPECT_EQ(r.bodies, GameState::crosstNumFor(m, l));
      // The message is only evaluated when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(r.missing.empty()) << r.missing.front();
      // Drift may reach its limit, while a load must stay below its own; the scenes in
      // StandStillSeesDriftLoadsAndFalls use the same boundaries.
      EXPECT_LE(r.drift, levelcheck::kMaxDrift);
      EXPECT_LT(r.cowLoad, levelcheck::kMaxCowLoad);
      EXPECT_LT(r.healthLoad, levelcheck::kMaxHealthLoad);
      EXPECT_EQ(r.fell, 0);
      // A cow resting on anything pushes back: the meter must see it.
      EXPECT_GT(r.cowLoad, 0.0);
    }
  }
}

TEST(LevelCheck, EveryWoodenPieceStandsApartFromTheBackdropBehindIt) {
  testkit::HeadlessApp app;
  for (int m = 1; m <= 4; ++m) {
    for (int l = 1; l <= 13; ++l) {
      SCOPED_TRACE(std::to_string(m) + "-" + std::to_string(l));
      const auto pieces = levelcheck::measureContrast(m, l, levelSources());
      // With no pieces measured the loop below would pass without checking anything.
      EXPECT_FALSE(pieces.empty());
      for (const auto& p : pieces)
        EXPECT_GE(p.ratio, levelcheck::kMinContrast)
            << p.material << " " << p.image << " at (" << p.x << ", " << p.y << "): fill " << p.fill
            << " on " << p.backdrop;
    }
  }
}

TEST(LevelCheck, SheetCheckSeesAFrameLineTheSheetDoesNotMatch) {
  testkit::HeadlessApp app;
  const std::string dir = testkit::freshDir("levels");
  std::filesystem::copy(levelSources(), dir);
  std::string text = readFile(dir + "/1-02.level");
  const std::string line = lineStarting(text, "frame ");
  ASSERT_FALSE(line.empty());
  // "frame NAME W H ..." with the width one point wider than drawn
  std::istringstream words(line);
  std::string word, name;
  int w = 0;
  words >> word >> name >> w;
  // What follows the width, starting with its space. For "frame a.png 40 20 0 wood" this is " 20 0
  // wood", and the line is rebuilt as "frame a.png 41 20 0 wood".
  const std::string rest = line.substr(line.find(' ', line.find(name) + name.size() + 1));
  text.replace(text.find(line), line.size(), "frame " + name + " " + std::to_string(w + 1) + rest);
  std::ofstream(dir + "/1-02.level") << text;
  const auto problems = levelcheck::checkSheets(dir);
  ASSERT_EQ(problems.size(), 1u) << describe(problems);
  EXPECT_EQ(problems[0].where, "1-02");
  EXPECT_EQ(problems[0].check, "sheets");
  std::filesystem::remove_all(dir);
}

// The four flags say which limits the scene must break; a false flag is checked as well, so that
// limit must hold.
struct Unstable {
  const char* what;
  const char* entries;  // after the ground board
  bool drift, cowLoad, healthLoad, fell;
};

// Small scenes that break one rule each: the checker must see the fault.
TEST(LevelCheck, StandStillSeesDriftLoadsAndFalls) {
  testkit::HeadlessApp app;
  const std::string ground = "ban.jpg,1193-319,0,1,-1,0,0";
  // Pieces come from the first level's sheet (wood1_1_2 is a 150 x 18 beam).
  const Unstable cases[] = {
      {"a leaning beam that topples",
       "cow3.png,1400-384,0,0,2,0,10?wood1_1_2.png,1600-417,0,0,0,85,0", true, false, false, false},
      {"a cow under ten beams",
       "cow1.png,1400-399,0,0,2,0,0?wood1_1_2.png,1400-467,0,0,0,0,0?wood1_1_2.png,1400-486,0,0,0,"
       "0,0?wood1_1_2.png,1400-505,0,0,0,0,0?wood1_1_2.png,1400-524,0,0,0,0,0?wood1_1_2.png,1400-"
       "543,0,0,0,0,0?wood1_1_2.png,1400-562,0,0,0,0,0?wood1_1_2.png,1400-581,0,0,0,0,0?wood1_1_2."
       "png,1400-600,0,0,0,0,0?wood1_1_2.png,1400-619,0,0,0,0,0?wood1_1_2.png,1400-638,0,0,0,0,0",
       false, true, false, false},
      {"a treasure under six beams",
       "cow3.png,1250-384,0,0,2,0,10?part1_health1.png,1400-361,0,0,10,0,0?wood1_1_2.png,1400-391,"
       "0,0,0,0,0?wood1_1_2.png,1400-410,0,0,0,0,0?wood1_1_2.png,1400-429,0,0,0,0,0?wood1_1_2.png,"
       "1400-448,0,0,0,0,0?wood1_1_2.png,1400-467,0,0,0,0,0?wood1_1_2.png,1400-486,0,0,0,0,0",
       false, false, true, false},
      {"a cow beyond the field", "cow3.png,1900-384,0,0,2,0,10", false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = levelcheck::standStillEntries(ground + "?" + c.entries, 1, 1);
    // Breaking a single limit must be enough to fail the whole result.
    EXPECT_FALSE(r.passed());
    EXPECT_EQ(r.drift > levelcheck::kMaxDrift, c.drift) << r.drift;
    EXPECT_EQ(r.cowLoad >= levelcheck::kMaxCowLoad, c.cowLoad) << r.cowLoad;
    EXPECT_EQ(r.healthLoad >= levelcheck::kMaxHealthLoad, c.healthLoad) << r.healthLoad;
    EXPECT_EQ(r.fell > 0, c.fell) << r.fell;
  }
}

TEST(LevelCheck, NoPieceOfAnyLevelFloats) {
  testkit::HeadlessApp app;
  const auto problems = levelcheck::checkResting();
  EXPECT_TRUE(problems.empty()) << describe(problems);
}

// The gap is given as a range because the measured distance can be slightly smaller or larger than
// the one drawn.
struct Hanging {
  const char* what;
  const char* entries;    // after the ground board
  int floating;           // how many pieces float
  double gapMin, gapMax;  // of the first floating piece
};

// The ground's top is at 340 and wood1_1_2 is a 150 x 18 beam, so it rests
// on the ground at 349 and on a second beam at 367.
TEST(LevelCheck, FloatingPiecesAreFoundWithTheirGap) {
  testkit::HeadlessApp app;
  const std::string ground = "ban.jpg,1193-319,0,1,-1,0,0";
  // The gap runs from the underside of the piece to what lies below it. A beam at 353 has its
  // underside at 344, 4 above the ground; at 350 it is 1 above, which still counts as resting. On
  // a beam at 349, whose top is 358, one at 387 hangs 378 - 358 = 20 up. The cow at 1560 is right
  // of the beam's end at 1475, so its gap is measured to the ground.
  const Hanging cases[] = {
      {"a beam on the ground", "wood1_1_2.png,1400-349,0,0,0,0,0", 0, 0, 0},
      {"a beam a point up", "wood1_1_2.png,1400-350,0,0,0,0,0", 0, 0, 0},
      {"a beam four points up", "wood1_1_2.png,1400-353,0,0,0,0,0", 1, 3, 4},
      {"a static beam high up", "wood1_1_2.png,1400-449,0,1,0,0,0", 1, 99, 100},
      {"a beam on a beam", "wood1_1_2.png,1400-349,0,0,0,0,0?wood1_1_2.png,1460-367,0,0,0,0,0", 0,
       0, 0},
      {"a beam above a beam", "wood1_1_2.png,1400-349,0,0,0,0,0?wood1_1_2.png,1460-387,0,0,0,0,0",
       1, 19, 20},
      {"a cow beside, not under", "wood1_1_2.png,1400-349,0,0,0,0,0?cow3.png,1560-404,0,0,2,0,10",
       1, 20, 22},
      {"monsters hang in the air", "guai1.png,872-600,0,1,20,0,0", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = levelcheck::floatingPiecesOf(ground + "?" + c.entries, 1, 1);
    // Must stop the case on a mismatch, since found[0] is read below.
    ASSERT_EQ(static_cast<int>(found.size()), c.floating);
    if (c.floating) {
      EXPECT_GE(found[0].gap, c.gapMin) << found[0].piece;
      EXPECT_LE(found[0].gap, c.gapMax) << found[0].piece;
    }
  }
}

TEST(LevelCheck, EveryDoorPieceCanBeHitByOneThrow) {
  testkit::HeadlessApp app;
  for (int m = 1; m <= 4; ++m) {
    // The levels of each mission that hold a door piece to aim at.
    for (int l : {4, 7, 10}) {
      SCOPED_TRACE(std::to_string(m) + "-" + std::to_string(l));
      const auto t = levelcheck::findThrowTo(m, l, piece::Door);
      EXPECT_TRUE(t.found);
      EXPECT_LE(t.pull, 60);
    }
  }
  // Level 5 has no door piece to aim at.
  EXPECT_FALSE(levelcheck::findThrowTo(1, 5, piece::Door).found);
}

TEST(LevelCheck, DumpIsTheCompiledTextsInTableOrder) {
  const auto lines = levelcheck::dumpLines();
  // Tables run mission by mission, so index 13 is 2-1 and index 51 is 4-13; the size must be right
  // before these are read.
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], GameState::crosst_1);
  EXPECT_EQ(lines[13], GameState::crosst_14);
  EXPECT_EQ(lines[51], GameState::crosst_52);
}

}  // namespace
