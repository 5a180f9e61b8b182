// Compiles the readable level sources into the game's level tables:
//   levelgen LEVEL_DIR OUT.cpp
// The output is only rewritten when it changes, so a re-run does not rebuild
// the game.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelSource.h"

namespace {

// Makes one pass over the levels in table order; the two address lists grow in their own streams
// because they belong after all the definitions. Any FormatError from the readers passes through
// to main.
std::string compile(const std::string& dir, int& total) {
  using namespace levelsource;
  std::ostringstream body, pointers, counts;
  body << "// Generated from assets/levels by tools/levelgen; edit the .level files instead.\n"
       << "#include \"level/GameState.h\"\n\n";
  total = 0;
  for (int m = 1; m <= kMissions; ++m) {
    for (int l = 1; l <= kLevelsPerMission; ++l) {
      // Numbers run on across missions: mission 2, level 1 gives 13 + 1 = 14, and mission 4, level
      // 13 gives 52, the array size written out below.
      const int n = (m - 1) * kLevelsPerMission + l;
      const Level level = readLevel(dir + "/" + levelFileName(m, l));
      std::string joined;
      for (const std::string& e : level.entries) {
        // An entry always has a picture name, so an empty string here means the first entry. Three
        // entries get two separators; a level without entries becomes an empty text with count 0.
        if (!joined.empty()) joined += '?';
        joined += e;
      }
      total += static_cast<int>(level.entries.size());
      body << "const std::string_view GameState::crosst_" << n << " =\n    \"" << joined << "\";\n"
           << "const int GameState::crosst_" << n << "_num = " << level.entries.size() << ";\n";
      pointers << "    &GameState::crosst_" << n << ",\n";
      counts << "    &GameState::crosst_" << n << "_num,\n";
    }
  }
  body << "\nconst std::array<const std::string_view*, 52> GameState::tables = {\n"
       << pointers.str() << "};\n"
       << "const std::array<const int*, 52> GameState::tableCounts = {\n"
       << counts.str() << "};\n";
  body << "\nconst std::vector<std::vector<engine::Vec2>> GameState::authoredOutlines = {\n";
  for (const auto& outline : readOutlines(dir + "/outlines.txt")) {
    body << "    {";
    // readOutlines yields whole numbers held as doubles, so 12.0 is written as 12.
    for (const Point& p : outline) body << "{" << p.x << ", " << p.y << "}, ";
    body << "},\n";
  }
  body << "};\n";
  return body.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: levelgen LEVEL_DIR OUT.cpp\n");
    return 2;
  }
  int total = 0;
  std::string text;
  try {
    // The whole text is built before the output is opened, so a format error leaves the previous
    // file untouched.
    text = compile(argv[1], total);
  } catch (const levelsource::FormatError& e) {
    std::fprintf(stderr, "levelgen: %s\n", e.what());
    return 1;
  }
  std::ifstream old(argv[2], std::ios::binary);
  std::ostringstream was;
  if (old) was << old.rdbuf();
  // A missing output counts as changed. Both streams are binary, so the comparison is byte for
  // byte.
  if (!old || was.str() != text) {
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out.flush()) {
      std::fprintf(stderr, "levelgen: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  std::printf("levelgen: %d entries\n", total);
  return 0;
}
