#pragma once
// A won run as a link: the level, the bottles, the score it reached and every
// touch the game screen took, stamped with the physics step it came before.
//
//   BASE#replay=2.<base64url>
//
// The number before the dot is the format, read before anything else, so a
// later game can refuse or convert an old link; format 1 links are still
// read. Format 2 packs bits, not bytes: the level (6 bits), the bottles (two
// bits each), the score, then each touch: the steps since the touch before,
// the finger, its phase (a bit for the likely one), and its place in eighths
// of a point as a difference from a guess (a finger going down: the last one
// that went down; a move or a lift: the finger's last place carried on at the
// pace of its last step), a steering tap's float as its distance in bits from
// that grid point; the numbers in Exp-Golomb codes; last a CRC-32 of the
// format and all that. Every number is bounded, so a
// damaged or hostile link is refused with a reason and never plays a
// different game.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace replay {

inline constexpr int kFormat = 2;
inline constexpr int kOldestFormat = 1;

// Touch positions are kept in eighths of a design point: finer than any
// finger, and exact in a float, so what the game used is what the link holds.
inline constexpr float kGrid = 8;
// The design area at its widest with the bars a window may add beside it; a
// touch farther out (a desktop window of any shape) is taken at its edge.
inline constexpr float kMinX = -512, kMaxX = 1312, kMinY = -256, kMaxY = 736;
engine::Vec2 keepInBounds(engine::Vec2 p);
// keepInBounds, then onto the grid.
engine::Vec2 snap(engine::Vec2 p);

enum class Phase : std::uint8_t { Down, Move, Up, Cancel };

struct TouchEvent {
  // Physics steps run since the level started when the touch came.
  int frame = 0;
  // The game screen's finger slot (0 or 1).
  int finger = 0;
  Phase phase = Phase::Down;
  engine::Vec2 at;  // design points, on the grid unless exact
  // Kept to the bit: a tap that steers a flying bottle acts where the finger
  // is, off the grid.
  bool exact = false;
};

struct Run {
  int mission = 0;
  int level = 0;
  std::array<int, 3> bottles{1, 1, 1};
  int score = 0;
  std::vector<TouchEvent> events;
};

// Bounds a link is held to.
inline constexpr std::size_t kMaxLinkChars = 4096;
inline constexpr std::size_t kMaxEvents = 1024;
// Ten minutes of steps: longer than any level lasts.
inline constexpr int kMaxFrame = 36000;
inline constexpr int kMaxScore = 9999999;

// The text after "#replay=". The run must be valid (see check).
std::string encode(const Run& run);
// Reads a whole link or the text after "#replay="; on failure `error` says why
// and `out` is left empty.
bool decode(std::string_view link, Run& out, std::string& error);
// Why `run` cannot be a link (empty when it can): the level, bottles, score,
// frames, positions and the order of each finger's phases.
std::string check(const Run& run);

// The link to share: the base address (Config::replayBaseUrl) and the run.
std::string linkFor(const Run& run);

}  // namespace replay
