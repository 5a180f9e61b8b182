/*
 * Finds a level's text and entry count in the compiled-in tables through one shared index, and
 * converts the authored outlines from points to metres. initVertices has to run before the outline
 * lists are read; the level lookups don't depend on it.
 */
#include "level/GameState.h"

#include <string>

#include "pieces/Units.h"
#include "progress/State.h"

std::vector<std::vector<b2Vec2>> GameState::verticesArray;
std::vector<int> GameState::verticesCountArray;

namespace {

// Zero-based: mission 2, level 3 gives 13 + 2 = 15, which is table 16. Out-of-range input gives
// -1, which callers turn into an empty text or a zero count.
int tableIndex(int mission, int level) {
  if (mission < 1 || mission > 4 || level < 1 || level > 13) return -1;
  return (mission - 1) * 13 + (level - 1);
}

}  // namespace

std::string_view GameState::crosstFor(int mission, int level) {
  const int i = tableIndex(mission, level);
  return i < 0 ? std::string_view() : *tables[static_cast<std::size_t>(i)];
}

int GameState::crosstNumFor(int mission, int level) {
  const int i = tableIndex(mission, level);
  return i < 0 ? 0 : *tableCounts[static_cast<std::size_t>(i)];
}

std::string_view GameState::getNowCrosst(int what) {
  if (what == 1) {
    // The count is handed out as text; one buffer is enough because the
    // builder converts it before asking again.
    static std::string countText;
    countText = std::to_string(crosstNumFor(State::nowMissionNum, State::nowCrossNum));
    return countText;
  }
  return crosstFor(State::nowMissionNum, State::nowCrossNum);
}

void GameState::initVertices() {
  // A filled list doubles as the "already done" mark, so repeated calls don't append the outlines
  // twice.
  if (!verticesArray.empty()) return;
  verticesArray.reserve(authoredOutlines.size());
  verticesCountArray.reserve(authoredOutlines.size());
  for (const auto& outline : authoredOutlines) {
    std::vector<b2Vec2> metres;
    metres.reserve(outline.size());
    for (const engine::Vec2& p : outline) metres.push_back(units::toMeters(p));
    // The count must be taken before the move below empties metres.
    verticesCountArray.push_back(static_cast<int>(metres.size()));
    verticesArray.push_back(std::move(metres));
  }
}
