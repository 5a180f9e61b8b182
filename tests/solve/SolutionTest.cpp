// The recorded-solution format: what the selection screen allows, what a
// file may hold, and that writing and reading back gives the very numbers
// the solver tried (a replay that read 150.12 for 150.125 would be a
// different throw).

#include <gtest/gtest.h>

#include <cmath>

#include "autoplay/Solution.h"
#include "pieces/LevelRules.h"

namespace {

TEST(Solution, BottlesFollowTheSelectionScreen) {
  struct Case {
    int mission;
    std::vector<int> bottles;
    bool allowed;
  };
  const Case cases[] = {
      {1, {1, 1, 1}, true},  {1, {2, 1, 1}, true},  {1, {2, 2, 1}, false}, {1, {1, 3, 1}, false},
      {2, {1, 3, 1}, true},  {2, {3, 3, 1}, false}, {2, {1, 2, 1}, false}, {3, {4, 1, 1}, true},
      {3, {1, 3, 1}, false}, {4, {1, 2, 3}, true},  {4, {4, 3, 2}, true},  {4, {1, 1, 2}, false},
      {1, {1, 1}, false},    {1, {0, 1, 1}, false}, {5, {1, 1, 1}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::bottlesAllowed(c.mission, c.bottles), c.allowed)
        << "mission " << c.mission << ": " << c.bottles[0] << c.bottles[1];
}

TEST(Solution, KeyBottleIsTheFirstWhosePowerIsUsed) {
  struct Case {
    const char* text;
    int key;
  };
  const Case cases[] = {
      {"format 1\nlevel 1-02\nbottles 2 1 1\nthrow 2 -100 -20 tap 0.5 780 240\nscore 1\n", 2},
      // Thrown but never tapped: it flew as a plain bottle would.
      {"format 1\nlevel 1-02\nbottles 2 1 1\nthrow 2 -100 -20\nscore 1\n", 1},
      {"format 1\nlevel 4-01\nbottles 1 2 3\nthrow 2 -100 -20\nscore 1\n", 1},
      {"format 1\nlevel 4-05\nbottles 1 4 3\nthrow 2 -100 -20\nthrow 2 -90 -20 tap 0.6 400 240\n"
       "throw 2 -90 -20 tap 0.6 400 240\nscore 1\n",
       4},
      // A plain bottle tapped has no power to use.
      {"format 1\nlevel 3-02\nbottles 1 4 1\nthrow 2 -100 -20 tap 0.5 400 240\nthrow 2 -100 -20 "
       "tap 0.5 "
       "400 240\nscore 1\n",
       4},
      {"format 1\nlevel 2-03\nbottles 1 1 3\nthrow 2 -100 -20\nthrow 2 -100 -20\nscore 1\n", 1},
  };
  for (const Case& c : cases) {
    Solution s;
    std::string error;
    ASSERT_TRUE(Solution::parse(c.text, s, error)) << error;
    EXPECT_EQ(s.keyBottle(), c.key) << c.text;
  }
}

TEST(Solution, WritesAndReadsBackTheExactThrows) {
  Solution s;
  s.mission = 3;
  s.level = 7;
  s.bottles = {1, 4, 1};
  s.throws = {{97 / 60.0, {-62.125f, -40.875f}, std::nullopt},
              {66 / 60.0, {-130, 12}, SolutionTap{0.9, {400, 240}}}};
  s.score = 21998;
  s.note = "two lines\nof note";
  Solution back;
  std::string error;
  ASSERT_TRUE(Solution::parse(s.format(), back, error)) << error;
  EXPECT_EQ(back.mission, 3);
  EXPECT_EQ(back.level, 7);
  EXPECT_EQ(back.bottles, s.bottles);
  EXPECT_EQ(back.score, 21998);
  EXPECT_EQ(back.note, s.note);
  ASSERT_EQ(back.throws.size(), 2u);
  EXPECT_EQ(back.throws[0].pull, s.throws[0].pull);
  EXPECT_EQ(back.throws[1].pull, s.throws[1].pull);
  EXPECT_FALSE(back.throws[0].tap);
  // Waits are whole frames; the text keeps them so.
  EXPECT_EQ(std::lround(back.throws[0].wait * 60), 97);
  EXPECT_EQ(std::lround(back.throws[1].wait * 60), 66);
  ASSERT_TRUE(back.throws[1].tap);
  EXPECT_EQ(std::lround(back.throws[1].tap->after * 60), 54);
  EXPECT_EQ(back.throws[1].tap->at, engine::Vec2(400, 240));
  EXPECT_EQ(Solution::fileName(3, 7), "3-07.txt");
}

TEST(Solution, RejectsWhatNoPlayerCouldDo) {
  const std::string head = "format 1\nlevel 2-05\nbottles 1 1 3\n";
  struct Case {
    std::string text, why;
  };
  const Case cases[] = {
      {head + "throw 1.6 -60 -40\n", "no score line"},
      {head + "score 1\n", "no throw"},
      {"format 1\nlevel 2-05\nbottles 1 2 1\nthrow 1.6 -60 -40\nscore 1\n", "bottles not offered"},
      // A pull within a tap's slop throws nothing; one longer than the screen cannot be made.
      {head + "throw 1.6 -2 -2\nscore 1\n", "4 to 400 points"},
      {head + "throw 1.6 -300 -300\nscore 1\n", "4 to 400 points"},
      {head + "throw 1.6 -1e30 0\nscore 1\n", "pull out of range"},
      {head + "throw -1 -60 -40\nscore 1\n", "wait out of range"},
      {head + "throw nan -60 -40\nscore 1\n", "wait out of range"},
      {head + "throw 1.6 -60 -40 tap 0 400 240\nscore 1\n", "after the release"},
      {head + "throw 1 -60 -40\nthrow 1 -60 -40\nthrow 1 -60 -40\nthrow 1 -60 -40\nscore 1\n",
       "more than three"},
      {head + "throw 1.6 -60 -40x\nscore 1\n", "bad number"},
      // Numbers are checked before they become whole numbers.
      {"format 1\nlevel 2-05\nbottles 1e30 1 1\nthrow 1.6 -60 -40\nscore 1\n", "bad bottle kind"},
      {"format 1\nlevel 2-05\nbottles 1.5 1 1\nthrow 1.6 -60 -40\nscore 1\n", "bad bottle kind"},
      {head + "throw 1.6 -60 -40\nscore 1e30\n", "expected: score N"},
      {head + "jump 1\n", "unknown command"},
      {"format 1\nlevel 2-14\nbottles 1 1 1\n", "level M-LL"},
      // The format comes first; a file from before it says how to convert it.
      {"level 2-05\nbottles 1 1 3\nthrow 1.6 -60 -40\nscore 1\n", "solve --convert FILE"},
      {"# a note\nformat 1\n" + head.substr(9) + "throw 1.6 -60 -40\nscore 1\n", "no format line"},
      {"", "no format line"},
      {"format 2\n" + head.substr(9) + "throw 1.6 -60 -40\nscore 1\n", "format 2"},
      {"format one\n" + head.substr(9), "expected: format N"},
      {head + "format 1\nthrow 1.6 -60 -40\nscore 1\n", "a second format line"},
  };
  for (const Case& c : cases) {
    Solution s;
    std::string error;
    EXPECT_FALSE(Solution::parse(c.text, s, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(Solution, ConvertGivesAnOldFileTheFormatLineAndKeepsItsText) {
  const std::string old =
      "# chosen by hand\nlevel 1-03\nbottles 1 2 1\nthrow 1.5 -60.125 -40\nscore 9\n";
  std::string converted, error;
  ASSERT_TRUE(Solution::convert(old, converted, error)) << error;
  EXPECT_EQ(converted, "format 1\n" + old);
  Solution s;
  ASSERT_TRUE(Solution::parse(converted, s, error)) << error;
  EXPECT_EQ(s.note, "chosen by hand");
  EXPECT_EQ(s.throws[0].pull, engine::Vec2(-60.125f, -40));
  // A current file is left as it is; a broken one is not converted.
  std::string again;
  ASSERT_TRUE(Solution::convert(converted, again, error));
  EXPECT_EQ(again, converted);
  EXPECT_FALSE(Solution::convert("level 1-03\nbottles 1 3 1\n", again, error));
  EXPECT_NE(error.find("bottles not offered"), std::string::npos) << error;
  // What the solver writes starts with the line.
  EXPECT_EQ(s.format().rfind("format 1\n", 0), 0u);
}

}  // namespace
