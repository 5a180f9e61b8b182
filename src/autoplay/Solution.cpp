/*
 * Converts between the text of a recorded solution and a Solution. parse does the checking: it
 * reads line by line into an emptied Solution, refuses the first bad line, and then tests what
 * only the whole text can show. load adds the file and the match with the level asked for, while
 * convert runs parse strictly and then leniently. format writes the lines in an order parse
 * accepts, with the format line first.
 */
#include "autoplay/Solution.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Numbers.h"
#include "pieces/LevelRules.h"

namespace {

// The number must fill the whole word, so "1.5x" is refused rather than read as 1.5.
bool readNumber(std::string_view word, double& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = engine::fromChars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The results are views into `line`, so its text must outlive them. A carriage return counts as a
// space, so files with Windows line ends read the same.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// A whole number in range; anything else (1e30, 2.5, nan) is refused
// before it is converted.
bool readWhole(std::string_view word, long lo, long hi, int& out) {
  double v = 0;
  // The range is tested first, so the cast to long only sees values that fit. Written as a negated
  // "in range" because every comparison with nan is false, which makes nan fail here.
  if (!readNumber(word, v) || !(v >= static_cast<double>(lo) && v <= static_cast<double>(hi)) ||
      v != static_cast<double>(static_cast<long>(v)))
    return false;
  out = static_cast<int>(v);
  return true;
}

// Measures the straight distance: -62.5 -40.0 is about 74.2 points long.
bool pullAllowed(engine::Vec2 p) {
  const float length = p.length();
  return length >= kPullMin && length <= kPullMax;
}

// Longer than any level lasts.
constexpr double kMaxSeconds = 600;

}  // namespace

// Throw i uses bottle i. With bottles 1 3 2 and taps in the first two throws the answer is 3, as a
// tapped plain bottle does not count.
int Solution::keyBottle() const {
  for (std::size_t i = 0; i < throws.size() && i < bottles.size(); ++i)
    if (throws[i].tap && bottles[i] != 1) return bottles[i];
  return 1;
}

std::string Solution::fileName(int mission, int level) {
  char name[16];
  std::snprintf(name, sizeof name, "%d-%02d.txt", mission, level);
  return name;
}

bool Solution::load(const std::string& dir, int mission, int level, Solution& out,
                    std::string& error) {
  const std::string path = dir + "/" + fileName(mission, level);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "no solution " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!parse(text.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  // Catches a file saved under the wrong name. `out` is already filled by then, so callers must go
  // by the return value.
  if (out.mission == mission && out.level == level) return true;
  char other[16];
  std::snprintf(other, sizeof other, "%d-%02d", out.mission, out.level);
  error = path + " holds the solution of " + other;
  return false;
}

bool Solution::parse(std::string_view text, Solution& out, std::string& error,
                     Unversioned unversioned) {
  // Nothing of an earlier solution survives. After a failure `out` holds whatever was read up to
  // the bad line.
  out = Solution{};
  bool haveFormat = false, haveLevel = false, haveBottles = false, haveScore = false;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  std::size_t pos = 0;
  // Using <= gives a text that ends in a newline one more, empty line, which is skipped; pos then
  // lies past the end and the loop stops.
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    const auto w = words(line);
    if (w.empty()) continue;
    // The first line that is not blank decides, so even a comment may not come before the format
    // line.
    if (!haveFormat) {
      if (w[0] == "format") {
        int format = 0;
        if (w.size() != 2 || !readWhole(w[1], 0, 1000000, format))
          return fail("expected: format N");
        if (format != Solution::kFormat)
          return fail("a solution of format " + std::to_string(format) +
                      "; this game reads format " + std::to_string(Solution::kFormat));
        haveFormat = true;
        continue;
      }
      if (unversioned == Unversioned::Refuse)
        return fail("no format line: a file from before format " +
                    std::to_string(Solution::kFormat) +
                    "; convert it with 'build/tools/solve/solve --convert FILE...'");
      // Set without `continue`, because this line is already content and must be read below. A
      // format line further down then counts as a second one.
      haveFormat = true;
    } else if (w[0] == "format") {
      return fail("a second format line");
    }
    if (w[0].front() == '#') {
      std::string_view rest = line.substr(line.find('#') + 1);
      // Drops just the one space that format() writes after the sign, so deeper indentation in a
      // note survives.
      if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      if (!out.note.empty()) out.note += '\n';
      out.note += std::string(rest);
      continue;
    }
    if (w[0] == "level") {
      int m = 0, l = 0;
      // "1-01" reads as mission 1, level 1; missions run from 1 to 4 and levels from 1 to 13.
      if (w.size() != 2 || std::sscanf(std::string(w[1]).c_str(), "%d-%d", &m, &l) != 2 || m < 1 ||
          m > 4 || l < 1 || l > 13)
        return fail("expected: level M-LL");
      out.mission = m;
      out.level = l;
      haveLevel = true;
    } else if (w[0] == "bottles") {
      if (w.size() != 4) return fail("expected three bottle kinds");
      for (std::size_t i = 1; i < 4; ++i) {
        int k = 0;
        if (!readWhole(w[i], 1, 4, k)) return fail("bad bottle kind");
        out.bottles.push_back(k);
      }
      haveBottles = true;
    } else if (w[0] == "throw") {
      if (w.size() != 4 && w.size() != 8) return fail("expected: throw WAIT DX DY [tap T X Y]");
      SolutionThrow t;
      double x = 0, y = 0;
      if (!readNumber(w[1], t.wait) || !readNumber(w[2], x) || !readNumber(w[3], y))
        return fail("bad number");
      // Like the checks below, phrased so that nan fails it.
      if (!(t.wait >= 0 && t.wait <= kMaxSeconds)) return fail("wait out of range");
      // Bounds each axis before the conversion to float. The length still needs its own test: 300
      // 300 passes here but is about 424 points long.
      if (!(std::abs(x) <= kPullMax && std::abs(y) <= kPullMax)) return fail("pull out of range");
      t.pull = {static_cast<float>(x), static_cast<float>(y)};
      if (!pullAllowed(t.pull)) return fail("a pull is 4 to 400 points long");
      if (w.size() == 8) {
        SolutionTap tap;
        if (w[4] != "tap") return fail("expected: tap T X Y");
        if (!readNumber(w[5], tap.after) || !readNumber(w[6], x) || !readNumber(w[7], y))
          return fail("bad number");
        // Zero is refused here though a wait may be zero, since a tap needs the bottle already
        // released.
        if (!(tap.after > 0 && tap.after <= kMaxSeconds))
          return fail("a tap comes after the release");
        if (!(std::abs(x) <= 10000 && std::abs(y) <= 10000)) return fail("tap out of range");
        tap.at = {static_cast<float>(x), static_cast<float>(y)};
        t.tap = tap;
      }
      // Checked before adding, so the list never grows past kMaxThrows.
      if (out.throws.size() == kMaxThrows) return fail("more than three throws");
      out.throws.push_back(t);
    } else if (w[0] == "score") {
      if (w.size() != 2 || !readWhole(w[1], -2147483647L, 2147483647L, out.score))
        return fail("expected: score N");
      haveScore = true;
    } else {
      return fail("unknown command '" + std::string(w[0]) + "'");
    }
  }
  lineNo = 0;
  if (!haveFormat && unversioned == Unversioned::Refuse) return fail("no format line");
  if (!haveLevel) return fail("no level line");
  if (!haveBottles) return fail("no bottles line");
  // Needs both the mission and the bottles, so it waits until all lines are read; that leaves the
  // order of those two lines free.
  if (!rules::bottlesAllowed(out.mission, out.bottles))
    return fail("bottles not offered in this mission");
  if (out.throws.empty()) return fail("no throw");
  if (!haveScore) return fail("no score line");
  return true;
}

// A text that already parses comes back unchanged, so converting twice does no harm. Otherwise the
// lenient parse must accept it before the format line is put on top, and the reason for a refusal
// comes from that second parse.
bool Solution::convert(std::string_view text, std::string& out, std::string& error) {
  Solution read;
  if (parse(text, read, error)) {
    out = std::string(text);
    return true;
  }
  if (!parse(text, read, error, Unversioned::Accept)) return false;
  out = "format " + std::to_string(Solution::kFormat) + "\n" + std::string(text);
  return true;
}

std::string Solution::format() const {
  std::ostringstream out;
  out << "format " << Solution::kFormat << '\n';
  std::size_t start = 0;
  // Each note line gets its own "# ", so a note of two lines becomes two comment lines that parse
  // joins again. An empty note writes none.
  while (!note.empty() && start <= note.size()) {
    std::size_t eol = note.find('\n', start);
    if (eol == std::string::npos) eol = note.size();
    out << "# " << note.substr(start, eol - start) << '\n';
    start = eol + 1;
  }
  char buf[128];
  std::snprintf(buf, sizeof buf, "level %d-%02d\n", mission, level);
  out << buf;
  out << "bottles";
  for (int b : bottles) out << ' ' << b;
  out << '\n';
  for (const SolutionThrow& t : throws) {
    // Values are written exactly (the solver only uses eighths of a point and
    // whole frames), so a replay reads back the very numbers that were tried.
    std::snprintf(buf, sizeof buf, "throw %.4f %.3f %.3f", t.wait, t.pull.x, t.pull.y);
    out << buf;
    if (t.tap) {
      std::snprintf(buf, sizeof buf, " tap %.4f %.1f %.1f", t.tap->after, t.tap->at.x, t.tap->at.y);
      out << buf;
    }
    out << '\n';
  }
  out << "score " << score << '\n';
  return out.str();
}
