#pragma once
// Reads one entry of a level table, "PICTURE,X-Y,CIRCLE,FIXED,KIND,ANGLE,OUTLINE":
// the level builder and the level tools read entries only through it, so
// they cannot disagree on what an entry says.

#include <string_view>
#include <vector>

#include "engine/Geometry.h"

// Table coordinates are play-field points moved by this much, so the tables
// keep the numbers they were written with.
inline constexpr double kTableOffsetX = 280, kTableOffsetY = 100;

struct LevelEntry {
  std::string_view image;  // a view into the entry text
  double x = 0, y = 0;     // table coordinates, points
  bool isCircle = false;
  bool isStatic = false;
  int kind = 0;   // a piece::Kind value
  int angle = 0;  // degrees, counter-clockwise
  // Outline number, 1-based; 0 keeps the picture's box. hasOutline is
  // whether the field asks for one at all, so an unknown number can be told.
  int outline = 0;
  bool hasOutline = false;
  // Whether every field is written as the format says: seven fields, a
  // picture, unsigned integer coordinates, 0 or 1 flags, integer kind and
  // angle, an unsigned outline. The builder reads what it can of any entry;
  // the checker reports the ones that are not well formed.
  bool wellFormed = false;

  // Where the piece stands on the play field, in points.
  engine::Vec2 fieldPosition() const {
    return {static_cast<float>(x - kTableOffsetX), static_cast<float>(y - kTableOffsetY)};
  }
};

LevelEntry readLevelEntry(std::string_view entry);

// The entries of a table text, which joins them by '?'; an empty text has
// one empty entry, as the tables count them.
std::vector<std::string_view> splitLevelTable(std::string_view table);
