#pragma once
// The one reader of the level sources in assets/levels: "M-LL.level" files
// (the sheet's "frame" lines, then one table entry a line, in table order)
// and outlines.txt. The table compiler, the art generator and the level
// checker all read through it, so they cannot disagree on the format.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace levelsource {

// A line that does not follow the format: "path:line: what".
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "frame NAME W H OUTLINE MATERIAL": a picture of the level's sheet.
struct Frame {
  std::string name;
  int width = 0, height = 0, outline = 0;
  std::string material;
};

struct Level {
  std::vector<Frame> frames;         // in file order
  std::vector<std::string> entries;  // table entries as written, in table order
};

struct Point {
  double x = 0, y = 0;
};

constexpr int kMissions = 4;
constexpr int kLevelsPerMission = 13;
constexpr int kOutlines = 30;

// "1-01.level" for mission 1, level 1.
std::string levelFileName(int mission, int level);

// Whether a line is a table entry: "PICTURE,X-Y,CIRCLE,FIXED,KIND,ANGLE,OUTLINE".
bool isEntry(std::string_view line);

// Reads one level file. Blank lines and "#" comments are skipped, trailing
// blanks ignored; anything else must be a frame line or an entry.
Level parseLevel(std::string_view text, const std::string& where);
Level readLevel(const std::string& path);  // throws FormatError, also when unreadable

// outlines.txt: "N x,y x,y ..." about the picture centre, numbered 1 to 30
// in order.
std::vector<std::vector<Point>> readOutlines(const std::string& path);

}  // namespace levelsource
