/*
 * Turns the level and outline texts into structs and stops at the first line that breaks the
 * format. Each line is trimmed, split by fields into views of the text, and checked before its
 * values are copied into the result. The small helpers report a mismatch as false, and the two
 * parsers turn that into a FormatError carrying path and line number. No partial result is
 * returned, so a caller gets either a complete Level or outline list, or an exception.
 */
#include "LevelSource.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace levelsource {
namespace {

// The result is a view into the caller's text. Dropping '\r' at the end lets files with Windows
// line ends read the same, since readFile keeps every byte.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

[[noreturn]] void fail(const std::string& where, int line, const std::string& what) {
  throw FormatError(where + ":" + std::to_string(line) + ": " + what);
}

// An empty text fails, so a field left blank never passes as a number.
bool allOf(std::string_view s, std::string_view allowed) {
  return !s.empty() && s.find_first_not_of(allowed) == std::string_view::npos;
}

bool isInteger(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  return allOf(s, "0123456789");
}

// The digit check comes first because from_chars alone would accept "12x" up to the x. A number
// too large for int is refused through ec.
bool readInt(std::string_view s, int& out) {
  if (!isInteger(s)) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Empty fields are kept: "a,,b" gives three, and an empty text gives one empty field, so element 0
// always exists.
std::vector<std::string_view> fields(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto at = s.find(sep);
    out.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FormatError(path + ": cannot read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string levelFileName(int mission, int level) {
  // Two ints of at most eleven characters, the dash, ".level" and the terminator need 30 bytes at
  // most.
  char name[32];
  std::snprintf(name, sizeof name, "%d-%02d.level", mission, level);
  return name;
}

bool isEntry(std::string_view line) {
  const auto f = fields(line, ',');
  // '?' separates entries in the compiled table, which is a C++ string literal.
  if (f.size() != 7 || f[0].empty() || f[0].find_first_of("?\"\\ \t") != std::string_view::npos)
    return false;
  // The first dash splits X from Y, so neither can be negative: "120-35.5" passes, while "-5-10"
  // leaves X empty and fails.
  const auto dash = f[1].find('-');
  if (dash == std::string_view::npos || !allOf(f[1].substr(0, dash), "0123456789.") ||
      !allOf(f[1].substr(dash + 1), "0123456789.")) {
    return false;
  }
  return isInteger(f[4]) && isInteger(f[5]) && allOf(f[6], "0123456789");
}

Level parseLevel(std::string_view text, const std::string& where) {
  Level level;
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline consumes the rest, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Skipped lines are counted too, so the number in an error matches the file.
    ++number;
    if (line.empty() || line.front() == '#') continue;
    if (line.rfind("frame ", 0) == 0) {
      // Only single spaces separate the words; a doubled one yields an empty word and the line is
      // refused.
      const auto words = fields(trimmed(line.substr(6)), ' ');
      Frame f;
      // The word count must be tested before any indexing, and readInt fills the sizes that the
      // range tests at the end look at. Outline may be 0, width and height may not.
      if (words.size() != 5 || words[0].empty() || !readInt(words[1], f.width) ||
          !readInt(words[2], f.height) || !readInt(words[3], f.outline) || words[4].empty() ||
          f.width <= 0 || f.height <= 0 || f.outline < 0) {
        fail(where, number,
             "bad frame line (frame NAME W H OUTLINE MATERIAL): " + std::string(line));
      }
      f.name = words[0];
      f.material = words[4];
      level.frames.push_back(std::move(f));
    } else if (isEntry(line)) {
      level.entries.emplace_back(line);
    } else {
      fail(where, number, "not a table entry: " + std::string(line));
    }
  }
  return level;
}

Level readLevel(const std::string& path) {
  return parseLevel(readFile(path), path);
}

std::vector<std::vector<Point>> readOutlines(const std::string& path) {
  const std::string text = readFile(path);
  std::vector<std::vector<Point>> out;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    const std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    const auto parts = fields(line, ' ');
    int n = 0;
    // Each number must be one more than the outlines read so far, so gaps, repeats and swaps are
    // refused and outline N ends up at index N - 1.
    if (!readInt(parts[0], n) || n != static_cast<int>(out.size()) + 1) {
      fail(path, number, "outline " + std::to_string(out.size() + 1) + " expected");
    }
    std::vector<Point> points;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const auto xy = fields(parts[i], ',');
      int x = 0, y = 0;
      if (xy.size() != 2 || !readInt(xy[0], x) || !readInt(xy[1], y)) {
        fail(path, number,
             "bad point '" + std::string(parts[i]) + "' in outline " + std::to_string(n));
      }
      points.push_back({static_cast<double>(x), static_cast<double>(y)});
    }
    if (points.size() < 3)
      fail(path, number, "outline " + std::to_string(n) + " has under 3 points");
    out.push_back(std::move(points));
  }
  // The numbering check cannot notice a file that stops early, so the total is compared at the
  // end.
  if (out.size() != kOutlines) {
    throw FormatError(path + ": " + std::to_string(kOutlines) + " outlines expected, found " +
                      std::to_string(out.size()));
  }
  return out;
}

}  // namespace levelsource
