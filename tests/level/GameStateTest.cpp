/*
 * Checks the compiled level tables and the outline polygons. A table is one text of entries parted
 * by '?', and the local helpers count and cut it without calling GameState, so each recorded count
 * is compared with an independent one. Table selection goes through the global State: mission and
 * level are set first, then getNowCrosst gives the count for 1 and the text for 2.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/GameState.h"
#include "progress/State.h"

namespace {

// Entries are one more than the marks, so "a?b" gives 2. Empty text needs its own case, or it
// would count as 1.
std::size_t entryCount(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t n = 1;
  for (char c : text) n += c == '?';
  return n;
}

std::string_view firstEntry(std::string_view text) {
  return text.substr(0, text.find('?'));
}
// Without a mark rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string_view lastEntry(std::string_view text) {
  return text.substr(text.rfind('?') + 1);
}

struct Selection {
  int mission, level;
  const std::string_view* table;  // null: no table
  const char* count;
};

TEST(GameState, SelectsTheTableOfTheCurrentLevel) {
  // Thirteen levels make a mission, so 3-7 is table 2 * 13 + 7 = 33. The rows without a table step
  // outside missions 1 to 4 or levels 1 to 13.
  const Selection cases[] = {
      {1, 1, &GameState::crosst_1, "35"},
      {2, 1, &GameState::crosst_14, "34"},
      {4, 13, &GameState::crosst_52, "36"},
      {3, 7, &GameState::crosst_33, nullptr},
      {5, 1, nullptr, "0"},
      {0, 3, nullptr, "0"},
      {1, 0, nullptr, "0"},
      {1, 14, nullptr, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mission) + "-" + std::to_string(c.level));
    State::setLevel(c.mission, c.level);
    const std::string count(GameState::getNowCrosst(1));
    const std::string_view text = GameState::getNowCrosst(2);
    if (c.table == nullptr) {
      EXPECT_EQ(count, "0");
      EXPECT_TRUE(text.empty());
      continue;
    }
    EXPECT_EQ(text, *c.table);
    EXPECT_EQ(count, std::to_string(entryCount(text)));
    if (c.count) {
      EXPECT_EQ(count, c.count);
    }
  }
  // State is global, so the level set by the last case would otherwise carry over into later
  // tests.
  State::setLevel(1, 1);
}

TEST(GameState, FirstLevelStartsWithTheGroundAndEndsWithItsTreasure) {
  EXPECT_EQ(firstEntry(GameState::crosst_1), "ban.jpg,1193-319,0,1,-1,0,0");
  EXPECT_EQ(lastEntry(GameState::crosst_1), "part1_health1.png,1680-440,0,0,10,0,0");
}

TEST(GameState, EveryCountMatchesItsTextAndTheTotalIs1666) {
  std::size_t total = 0;
  for (int i = 0; i < 52; ++i) {
    SCOPED_TRACE(i + 1);
    const std::string_view text = *GameState::tables[static_cast<std::size_t>(i)];
    EXPECT_EQ(static_cast<int>(entryCount(text)),
              *GameState::tableCounts[static_cast<std::size_t>(i)]);
    EXPECT_EQ(firstEntry(text), "ban.jpg,1193-319,0,1,-1,0,0");
    total += entryCount(text);
  }
  EXPECT_EQ(total, 1666u);
}

TEST(GameState, OutlinesAreThirtyConvexCounterClockwisePolygonsInMetres) {
  GameState::initVertices();
  GameState::initVertices();  // a second call must not append again
  ASSERT_EQ(GameState::verticesArray.size(), 30u);
  ASSERT_EQ(GameState::verticesCountArray.size(), 30u);
  EXPECT_FLOAT_EQ(GameState::verticesArray[4][0].x, -0.34375f);
  EXPECT_FLOAT_EQ(GameState::verticesArray[4][0].y, 1.4375f);
  EXPECT_EQ(GameState::verticesCountArray[4], 6);
  // Outline 30 is the cannon's base: it reaches far right of its origin.
  EXPECT_FLOAT_EQ(GameState::verticesArray[29][2].x, 112.0f / 32.0f);
  for (std::size_t k = 0; k < 30; ++k) {
    SCOPED_TRACE(k + 1);
    const auto& o = GameState::verticesArray[k];
    ASSERT_EQ(static_cast<int>(o.size()), GameState::verticesCountArray[k]);
    EXPECT_GE(o.size(), 3u);
    EXPECT_LE(o.size(), 6u);
    double area = 0;
    for (std::size_t i = 0; i < o.size(); ++i) {
      // The indices wrap, so the corners next to the closing edge are tested too.
      const b2Vec2 a = o[i], b = o[(i + 1) % o.size()], c = o[(i + 2) % o.size()];
      // Shoelace sum: twice the signed area, positive when the corners run counter-clockwise.
      area += double(a.x) * b.y - double(b.x) * a.y;
      EXPECT_GT(b2Cross(b - a, c - b), 0.0f) << "corner " << i << " does not turn left";
    }
    EXPECT_GT(area, 0.0);
  }
}

}  // namespace
