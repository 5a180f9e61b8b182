/*
 * Feeds level text and outline files to the levelsource readers and checks both what they return
 * and how they refuse bad input. parseLevel gets its text and a file name as strings, so those
 * tests touch no disk, while readOutlines takes a path and its test rewrites one file in a fresh
 * directory between calls. A refusal is expected as a FormatError.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LevelSource.h"
#include "TestKit.h"

namespace {

using levelsource::FormatError;
using levelsource::parseLevel;

TEST(LevelSource, ReadsFramesAndEntriesInOrderSkippingCommentsAndBlanks) {
  const auto level = parseLevel(
      "# level 1-1\r\n"
      "frame wood1_1_1.png 18 38 0 wood\n"
      "\n"
      "  ban.jpg,1193-319,0,1,-1,0,0  \n"
      "wood1_1_1.png,1344-360.5,0,0,0,-90,0\n",
      "1-01.level");
  ASSERT_EQ(level.frames.size(), 1u);
  EXPECT_EQ(level.frames[0].name, "wood1_1_1.png");
  EXPECT_EQ(level.frames[0].width, 18);
  EXPECT_EQ(level.frames[0].height, 38);
  EXPECT_EQ(level.frames[0].material, "wood");
  EXPECT_EQ(level.entries, (std::vector<std::string>{"ban.jpg,1193-319,0,1,-1,0,0",
                                                     "wood1_1_1.png,1344-360.5,0,0,0,-90,0"}));
}

TEST(LevelSource, NamesTheFileAndLineOfWhatBreaksTheFormat) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"frame a.png 18 0 wood", "bad frame line"},
      {"frame a.png 18 0 0 wood", "bad frame line"},
      {"frame a.png 18 x 0 wood", "bad frame line"},
      {"cow1.png,1400-398,0,0,2,0", "not a table entry"},
      {"cow1.png,1400,0,0,2,0,4", "not a table entry"},
      {"cow1.png,1400-398,0,0,two,0,4", "not a table entry"},
      // '?' joins entries in the compiled table and '"' would end its literal.
      {"a?b.png,1400-398,0,0,2,0,4", "not a table entry"},
      {"a\"b.png,1400-398,0,0,2,0,4", "not a table entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      parseLevel(std::string("# level\nban.jpg,1193-319,0,1,-1,0,0\n") + c.line + "\n", "x.level");
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("x.level:3: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(LevelSource, OutlinesAreNumberedOneToThirtyInOrder) {
  const std::string dir = testkit::freshDir("outlines");
  auto write = [&](int count) {
    std::ofstream out(dir + "/outlines.txt");
    out << "# outlines\n";
    for (int n = 1; n <= count; ++n) out << n << " -1,-1 1,-1 0," << n << "\n";
  };
  write(30);
  const auto outlines = levelsource::readOutlines(dir + "/outlines.txt");
  ASSERT_EQ(outlines.size(), 30u);
  // The writer puts n into the y of the third point, so the last outline, at index 29, must hold
  // 30 there.
  EXPECT_EQ(outlines[29][2].y, 30);
  write(29);
  EXPECT_THROW(levelsource::readOutlines(dir + "/outlines.txt"), FormatError);
  {
    // The enclosing braces destroy the stream, which flushes and closes the file before
    // readOutlines opens it.
    std::ofstream out(dir + "/outlines.txt");
    out << "1 0,0 1,0 0,1\n3 0,0 1,0 0,1\n";
  }
  EXPECT_THROW(levelsource::readOutlines(dir + "/outlines.txt"), FormatError);
  EXPECT_THROW(levelsource::readOutlines(dir + "/missing.txt"), FormatError);
}

}  // namespace
