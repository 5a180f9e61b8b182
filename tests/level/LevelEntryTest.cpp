/*
 * Pins down how one table entry is split into fields and how a table is split into entries. The
 * fields are picture, x-y, circle flag, static flag, kind, angle and outline. An entry off the
 * format clears wellFormed, but its readable fields are still filled in.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "level/LevelEntry.h"

namespace {

TEST(LevelEntry, FieldsReadAsTheBuilderTakesThem) {
  // The '-' between x and y is a separator, so y is 433 and not negative, while the angle keeps
  // its sign.
  const LevelEntry e = readLevelEntry("wood2_7_04.png,1500-433,0,1,50,-45,12");
  EXPECT_TRUE(e.wellFormed);
  EXPECT_EQ(e.image, "wood2_7_04.png");
  EXPECT_EQ(e.x, 1500);
  EXPECT_EQ(e.y, 433);
  EXPECT_FALSE(e.isCircle);
  EXPECT_TRUE(e.isStatic);
  EXPECT_EQ(e.kind, 50);
  EXPECT_EQ(e.angle, -45);
  EXPECT_TRUE(e.hasOutline);
  EXPECT_EQ(e.outline, 12);
  const LevelEntry ground = readLevelEntry("ban.jpg,1193-319,1,1,-1,0,0");
  EXPECT_TRUE(ground.wellFormed);
  EXPECT_TRUE(ground.isCircle);
  EXPECT_EQ(ground.kind, -1);
  EXPECT_FALSE(ground.hasOutline);
}

// The builder reads every entry as far as it can; only the checker refuses.
TEST(LevelEntry, EntriesOffTheFormatAreToldAndStillRead) {
  struct Case {
    const char* entry;
    double x;
    int kind, outline;
    bool hasOutline;
  };
  // An unreadable or overflowing kind becomes 0, and a minus before x leaves x at 0. Where the
  // outline field is absent, the number is 0 but hasOutline stays true, unlike a written "0",
  // which means no outline.
  const Case cases[] = {
      {"cow1.png,1500.5-400,0,0,2,0,4", 1500.5, 2, 4, true},        // decimal place
      {"cow1.png,1500,0,0,2,0,4", 1500, 2, 4, true},                // no y
      {"cow1.png,-1500-400,0,0,2,0,4", 0, 2, 4, true},              // sign on x
      {"cow1.png,1500-400,2,0,2,0,4", 1500, 2, 4, true},            // flag not 0 or 1
      {"cow1.png,1500-400,0,0,x,0,4", 1500, 0, 4, true},            // kind not a number
      {"cow1.png,1500-400,0,0,99999999999,0,4", 1500, 0, 4, true},  // kind beyond int
      {"cow1.png,1500-400,0,0,2,0,-4", 1500, 2, -4, true},          // signed outline
      {"cow1.png,1500-400,0,0,2,0,4,7", 1500, 2, 4, true},          // an eighth field
      {"cow1.png,1500-400,0,0,2,0", 1500, 2, 0, true},              // six fields
      {",1500-400,0,0,2,0,4", 1500, 2, 4, true},                    // no picture
      {"", 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const LevelEntry e = readLevelEntry(c.entry);
    EXPECT_FALSE(e.wellFormed);
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.outline, c.outline);
    EXPECT_EQ(e.hasOutline, c.hasOutline);
  }
}

TEST(LevelEntry, TablesSplitAtEveryMark) {
  using V = std::vector<std::string_view>;
  // Nothing is dropped: n marks give n + 1 entries, including empty ones, so even an empty text
  // yields one empty entry.
  EXPECT_EQ(splitLevelTable("a,1?b,2??c"), (V{"a,1", "b,2", "", "c"}));
  EXPECT_EQ(splitLevelTable("a?"), (V{"a", ""}));
  EXPECT_EQ(splitLevelTable(""), (V{""}));
}

}  // namespace
