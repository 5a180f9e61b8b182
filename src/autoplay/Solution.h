#pragma once
// A recorded way to win one level: the bottles chosen on the selection screen
// and, per throw, how long the player waits, how far the finger pulls and
// when (and where) it taps during the flight. Kept as a small text file per level
// so a change in the game that breaks a replay shows up as a readable diff.
//
//   format 1
//   # free text
//   level 1-01
//   bottles 1 1 1
//   throw 1.60 -62.5 -40.0
//   throw 1.10 -80.0 -12.5 tap 0.80 400 240
//   score 31999
//
// "throw WAIT DX DY": WAIT seconds after the level opened (first throw) or
// after the previous throw ended; DX DY how far the finger moves from where
// it went down on the bottle to where it lets go, in design points. "tap T X Y": T seconds after
// the release, a tap at the screen point X Y (design points). "score": the level score the win
// shows. "format": the file's format number, first, so a file of an older
// format is refused rather than played differently.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

struct SolutionTap {
  double after = 0;
  engine::Vec2 at;
};

struct SolutionThrow {
  double wait = 0;
  engine::Vec2 pull;
  std::optional<SolutionTap> tap;
};

struct Solution {
  // A file's text, which stayed as it was when links were packed tighter.
  static constexpr int kFormat = 1;
  int mission = 0;
  int level = 0;
  std::vector<int> bottles;
  std::vector<SolutionThrow> throws;
  int score = 0;
  std::string note;  // the comment lines, without "# "

  static constexpr int kMaxThrows = 3;

  // Fills `out`; on a malformed text returns false with "line N: why". A text
  // without the format line is from before it and is refused unless
  // `unversioned` is Accept (the conversion reads it so).
  enum class Unversioned { Refuse, Accept };
  static bool parse(std::string_view text, Solution& out, std::string& error,
                    Unversioned unversioned = Unversioned::Refuse);
  // What `solve --convert` writes for a file from before the format line:
  // the same text under the line; false with the reason when it is no solution.
  static bool convert(std::string_view text, std::string& out, std::string& error);
  std::string format() const;

  // The bottle kind a player is pointed at: the first thrown bottle whose
  // power is used (a tap in its flight), else the plain bottle, since a
  // special bottle thrown untouched flies as a plain one.
  int keyBottle() const;

  // "1-01.txt" for mission 1, level 1.
  static std::string fileName(int mission, int level);
  // Reads and parses the level's file in `dir`; false with why when it is
  // missing, malformed or holds another level.
  static bool load(const std::string& dir, int mission, int level, Solution& out,
                   std::string& error);
};

// The aim box the arm's aim point is clamped to, in play-field points.
inline constexpr float kAimMinX = 130, kAimMaxX = 170, kAimMinY = 300, kAimMaxY = 360;
// A recorded pull is longer than a tap and stays on the screen.
inline constexpr float kPullMin = 4, kPullMax = 400;
