#pragma once
// The level checker: content checks on the level sources and the compiled
// tables, and a still-standing test of every level built by the real
// TargetCR in a Box2D world.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace levelcheck {

struct Problem {
  std::string where;  // "M-LL" or "all"
  std::string check;  // the named check that failed
  std::string detail;
};

// Every content check over the 52 levels; levelDir is assets/levels of the
// source tree. An empty result means all checks passed.
std::vector<Problem> checkContent(const std::string& levelDir);

// The entries of one level's table (joined by '?') that carry an outline
// named for other pictures: a piece collides as the shape drawn for its own.
std::vector<std::string> borrowedOutlines(int mission, int level, std::string_view entries);

// The names of the content checks, in the order they run.
const std::vector<std::string>& checkNames();

// Compares every frame line with the generated sheet the game loads
// (check "sheets"); the engine must be running with the game's assets.
std::vector<Problem> checkSheets(const std::string& levelDir);

struct StandResult {
  int mission = 0;
  int level = 0;
  int bodies = 0;
  double drift = 0;                  // points, largest movement of any body after 0.5 s
  double cowLoad = 0;                // largest normal impulse on a cow after 2 s
  double healthLoad = 0;             // the same on a health picture
  int fell = 0;                      // dynamic bodies that left the play field
  std::string worst;                 // the piece that moved most, and where it started
  std::vector<std::string> missing;  // pictures or frames the build could not find
  bool passed() const;
};

inline constexpr double kMaxDrift = 1.0;
inline constexpr double kMaxCowLoad = 1.2;
inline constexpr double kMaxHealthLoad = 0.8;

// Builds one level (the engine must be running headless with the game's
// assets) and lets it stand untouched for `seconds`.
// With `picturePath` set, the level as it stands at the end is drawn over
// its mission background at half size (the zoomed-out view) into that PNG.
StandResult standStill(int mission, int level, double seconds = 10.0,
                       const std::string& picturePath = "");

// The same for pieces given as table entries joined by '?' (the level's
// sheet is loaded for the given mission and level).
StandResult standStillEntries(std::string_view entries, int mission, int level,
                              double seconds = 10.0, const std::string& picturePath = "");

// How a wooden piece stands apart from what is behind it: the mean relative
// luminance (sRGB, 0..1) of its fill in the zoomed-out view against that of
// the mission background at the same pixels, and their contrast ratio
// ((lighter + 0.05) / (darker + 0.05)).
struct PieceContrast {
  std::string image, material;
  double fill = 0, backdrop = 0, ratio = 1;
  int pixels = 0;    // interior pixels sampled, edges left out
  int x = 0, y = 0;  // where it stands, in level coordinates
};
inline constexpr double kMinContrast = 1.5;

// Draws the level at rest twice (the engine must be running headless with
// the game's assets), with its pieces and without, and samples each wooden
// piece's interior in both.
std::vector<PieceContrast> measureContrast(int mission, int level, const std::string& levelDir);

// A piece with nothing under it: its lowest point more than kMaxRestGap
// above the ground or any other piece, measured in the level as built
// (before a single physics step, so statics and dynamics alike).
struct Float {
  std::string piece;  // picture and place in level coordinates
  double gap = 0;     // points it would drop before touching anything
};

inline constexpr double kMaxRestGap = 2.0;

// Every floating piece of one level (flying monsters hang by design and the
// ground board is the floor); the engine must be running with the assets.
std::vector<Float> floatingPieces(int mission, int level);

// The same for pieces given as table entries joined by '?'.
std::vector<Float> floatingPiecesOf(std::string_view entries, int mission, int level);

// floatingPieces over the 52 levels (check "resting").
std::vector<Problem> checkResting();

struct Throw {
  bool found = false;
  int pull = 0;   // points
  int angle = 0;  // degrees above the horizontal
};

// Looks for a single throw of a plain bottle from the thrower that touches a
// piece of `kind` in the freshly built level (used for the door pieces).
Throw findThrowTo(int mission, int level, int kind);

// Where the bottles fly, in play-field points: every cannon's stone must
// pass through this band on its way to the thrower.
inline constexpr float kBandMinX = 200, kBandMaxX = 600, kBandMinY = 250, kBandMaxY = 650;

struct StoneFlight {
  bool crosses = false;     // the stone passed through the band
  double atThrower = -1e9;  // its height when it passed x 400
};

// One stone from a cannon at `cannon` (play-field points) through empty air
// (the engine must be running with the game's assets).
StoneFlight flyStone(engine::Vec2 cannon);

// Every cannon's stone against the band (check "stones").
std::vector<Problem> checkStones();

// The 52 compiled texts in table order, one per line.
std::vector<std::string> dumpLines();

// The command line: no arguments runs everything and prints the table;
// --dump prints the texts; --pictures DIR also draws every level into
// DIR/M-LL.png. Returns the exit status.
int run(int argc, char** argv);

}  // namespace levelcheck
