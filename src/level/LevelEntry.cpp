/*
 * Turns level table text into entries without copying it: splitLevelTable cuts the table at each
 * '?', and readLevelEntry cuts one entry at its commas. Reading is lenient and falls back to
 * zeros, while a separate strict pass over the same fields sets wellFormed. The views returned
 * point into the caller's text, which has to outlive them.
 */
#include "level/LevelEntry.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

// A field that is not a number reads as 0, as the shipped builder always did.
int intField(std::string_view field) {
  int value = 0;
  // Only the leading number counts, so "12x" gives 12; a number too large for int leaves 0.
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

double numberField(std::string_view field) {
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  return std::strtod(std::string(field).c_str(), nullptr);
}

// Field i (0-based) of an entry; the last field runs to the end.
std::string_view field(std::string_view entry, int index) {
  for (int i = 0; i < index; ++i) {
    const auto comma = entry.find(',');
    if (comma == std::string_view::npos) return {};
    entry.remove_prefix(comma + 1);
  }
  // Index 6 keeps any further commas in its text, so an eighth field spoils the outline number
  // instead of vanishing.
  return index < 6 ? entry.substr(0, entry.find(',')) : entry;
}

bool isUnsigned(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whole and in range of int, so the value read is the value written.
bool isInt(std::string_view s, bool allowSign) {
  // The sign is dropped only for the digit check; from_chars below reads it with the number.
  if (!isUnsigned(allowSign && !s.empty() && s.front() == '-' ? s.substr(1) : s)) return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

bool isFlag(std::string_view s) {
  return s == "0" || s == "1";
}

}  // namespace

LevelEntry readLevelEntry(std::string_view entry) {
  LevelEntry e;
  e.image = field(entry, 0);
  const std::string_view where = field(entry, 1);
  // The first dash divides the pair: "120-45" gives x 120 and y 45. Without a dash the whole field
  // is x and y is 0.
  const auto dash = where.find('-');
  e.x = numberField(where.substr(0, dash));
  e.y = dash == std::string_view::npos ? 0.0 : numberField(where.substr(dash + 1));
  e.isCircle = field(entry, 2) == "1";
  e.isStatic = field(entry, 3) == "1";
  e.kind = intField(field(entry, 4));
  e.angle = intField(field(entry, 5));
  const std::string_view outline = field(entry, 6);
  // Only the exact text "0" asks for no outline. A missing field sets hasOutline with number 0,
  // which matches no outline.
  e.hasOutline = outline != "0";
  e.outline = e.hasOutline ? intField(outline) : 0;

  std::size_t commas = 0;
  for (const char c : entry) commas += c == ',';
  e.wellFormed = commas == 6 && !e.image.empty() && dash != std::string_view::npos &&
                 isInt(where.substr(0, dash), false) && isInt(where.substr(dash + 1), false) &&
                 isFlag(field(entry, 2)) && isFlag(field(entry, 3)) &&
                 isInt(field(entry, 4), true) && isInt(field(entry, 5), true) &&
                 isInt(outline, false);
  return e;
}

std::vector<std::string_view> splitLevelTable(std::string_view table) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto mark = table.find('?');
    // "a?b?" yields "a", "b" and an empty last entry.
    out.push_back(table.substr(0, mark));
    if (mark == std::string_view::npos) return out;
    table.remove_prefix(mark + 1);
  }
}
