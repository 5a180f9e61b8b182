#include "shell/ReplayLink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pieces/LevelRules.h"
#include "shell/Config.h"

namespace replay {

namespace {

constexpr std::string_view kMarker = "#replay=";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::uint32_t crc32(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t zigzag(int v) {
  return v < 0 ? (static_cast<std::uint32_t>(-(v + 1)) << 1) | 1u
               : static_cast<std::uint32_t>(v) << 1;
}

int unzigzag(std::uint32_t v) {
  return (v & 1u) ? -static_cast<int>(v >> 1) - 1 : static_cast<int>(v >> 1);
}

void putFloat(std::vector<std::uint8_t>& out, float v) {
  // memcpy rather than bit_cast: the browser build's library lacks it.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
}

int gridOf(float points) {
  return static_cast<int>(std::lround(points * kGrid));
}

std::string base64url(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    const std::uint32_t v = bytes[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Strict: no padding, no stray bits in the last character, so one run has
// one spelling.
bool unbase64url(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  if (text.size() % 4 == 1) return false;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = sextet(c);
    if (v < 0) return false;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  return acc == 0;
}

class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  bool byte(std::uint8_t& out) {
    if (pos_ >= end_) return false;
    out = bytes_[pos_++];
    return true;
  }
  // At most five bytes and 32 bits; a longer run of continuation bytes is damage.
  bool varint(std::uint32_t& out) {
    out = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      std::uint8_t b = 0;
      if (!byte(b)) return false;
      if (shift == 28 && b > 0x0F) return false;
      // An overlong spelling would give one run two links.
      if (shift > 0 && b == 0) return false;
      out |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool atEnd() const { return pos_ == end_; }
  bool floatBits(float& out) {
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) {
      std::uint8_t b = 0;
      if (!byte(b)) return false;
      bits |= static_cast<std::uint32_t>(b) << (8 * k);
    }
    std::memcpy(&out, &bits, sizeof out);
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t end_;
  std::size_t pos_ = 0;
};

bool inBounds(engine::Vec2 p) {
  return p.x >= kMinX && p.x <= kMaxX && p.y >= kMinY && p.y <= kMaxY;
}

}  // namespace

engine::Vec2 keepInBounds(engine::Vec2 p) {
  // NaN, which no touch should be, goes to a corner rather than through.
  return {p.x >= kMinX ? std::min(p.x, kMaxX) : kMinX, p.y >= kMinY ? std::min(p.y, kMaxY) : kMinY};
}

engine::Vec2 snap(engine::Vec2 p) {
  const engine::Vec2 in = keepInBounds(p);
  return {std::round(in.x * kGrid) / kGrid, std::round(in.y * kGrid) / kGrid};
}

std::string check(const Run& run) {
  if (run.mission < 1 || run.mission > 4 || run.level < 1 || run.level > rules::kLevelsPerMission)
    return "there is no level " + std::to_string(run.mission) + "-" + std::to_string(run.level);
  if (!rules::bottlesAllowed(run.mission, run.bottles))
    return "those bottles are not offered in mission " + std::to_string(run.mission);
  if (run.score < 0 || run.score > kMaxScore) return "the score is out of range";
  if (run.events.empty()) return "the run has no touches";
  if (run.events.size() > kMaxEvents) return "the run has too many touches";
  bool down[2] = {false, false};
  int frame = 0;
  for (const TouchEvent& e : run.events) {
    if (e.frame < frame || e.frame > kMaxFrame) return "a touch is out of time order or too late";
    frame = e.frame;
    if (e.finger < 0 || e.finger > 1) return "a touch names a third finger";
    if (!inBounds(e.at) || (!e.exact && snap(e.at) != e.at)) return "a touch lies off the screen";
    bool& isDown = down[e.finger];
    if ((e.phase == Phase::Down) == isDown) return "a finger goes down twice or moves while up";
    isDown = e.phase == Phase::Down || e.phase == Phase::Move;
  }
  return {};
}

std::string encode(const Run& run) {
  std::vector<std::uint8_t> bytes;
  bytes.push_back(static_cast<std::uint8_t>(kFormat));
  bytes.push_back(
      static_cast<std::uint8_t>((run.mission - 1) * rules::kLevelsPerMission + (run.level - 1)));
  bytes.push_back(static_cast<std::uint8_t>((run.bottles[0] - 1) << 4 | (run.bottles[1] - 1) << 2 |
                                            (run.bottles[2] - 1)));
  putVarint(bytes, static_cast<std::uint32_t>(run.score));
  putVarint(bytes, static_cast<std::uint32_t>(run.events.size()));
  int frame = 0, x = 0, y = 0;
  for (const TouchEvent& e : run.events) {
    putVarint(bytes, static_cast<std::uint32_t>(e.frame - frame) << 4 |
                         static_cast<std::uint32_t>(e.exact) << 3 |
                         static_cast<std::uint32_t>(e.finger) << 2 |
                         static_cast<std::uint32_t>(e.phase));
    frame = e.frame;
    if (e.exact) {
      putFloat(bytes, e.at.x);
      putFloat(bytes, e.at.y);
      // The next difference starts from the grid point nearest.
      const engine::Vec2 near = keepInBounds(e.at);
      x = gridOf(near.x);
      y = gridOf(near.y);
      continue;
    }
    const int ex = gridOf(e.at.x), ey = gridOf(e.at.y);
    putVarint(bytes, zigzag(ex - x));
    putVarint(bytes, zigzag(ey - y));
    x = ex;
    y = ey;
  }
  const std::uint32_t crc = crc32(bytes, bytes.size());
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
  // The format byte is spelt out in front rather than encoded.
  bytes.erase(bytes.begin());
  return std::to_string(kFormat) + "." + base64url(bytes);
}

bool decode(std::string_view link, Run& out, std::string& error) {
  out = Run{};
  auto fail = [&](std::string why) {
    out = Run{};
    error = std::move(why);
    return false;
  };
  if (link.size() > kMaxLinkChars) return fail("the link is too long to be a replay");
  std::string_view text = link;
  if (const std::size_t at = link.find(kMarker); at != std::string_view::npos)
    text = link.substr(at + kMarker.size());
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > 3 || (dot > 1 && text[0] == '0'))
    return fail("not a replay link (no format number)");
  int format = 0;
  for (char c : text.substr(0, dot)) {
    if (c < '0' || c > '9') return fail("not a replay link (no format number)");
    format = format * 10 + (c - '0');
  }
  if (format != kFormat)
    return fail("a replay of format " + std::to_string(format) + "; this game plays format " +
                std::to_string(kFormat) + " only");
  std::vector<std::uint8_t> bytes;
  if (!unbase64url(text.substr(dot + 1), bytes))
    return fail("the link is damaged: characters that do not belong, or cut short");
  bytes.insert(bytes.begin(), static_cast<std::uint8_t>(format));
  if (bytes.size() < 1 + 5 + 4) return fail("the link is cut short");
  const std::size_t end = bytes.size() - 4;
  std::uint32_t stored = 0;
  for (int k = 0; k < 4; ++k) stored |= static_cast<std::uint32_t>(bytes[end + k]) << (8 * k);
  if (crc32(bytes, end) != stored) return fail("the link is damaged or cut short (checksum)");

  Reader in(bytes, end);
  std::uint8_t skip = 0, levelByte = 0, bottleByte = 0;
  std::uint32_t score = 0, count = 0;
  if (!in.byte(skip) || !in.byte(levelByte) || !in.byte(bottleByte) || !in.varint(score) ||
      !in.varint(count))
    return fail("the link is cut short");
  Run run;
  if (levelByte >= 4 * rules::kLevelsPerMission || (bottleByte & 0xC0))
    return fail("the link names no level of this game");
  run.mission = levelByte / rules::kLevelsPerMission + 1;
  run.level = levelByte % rules::kLevelsPerMission + 1;
  run.bottles = {(bottleByte >> 4 & 3) + 1, (bottleByte >> 2 & 3) + 1, (bottleByte & 3) + 1};
  if (score > static_cast<std::uint32_t>(kMaxScore)) return fail("the score is out of range");
  run.score = static_cast<int>(score);
  if (count == 0 || count > kMaxEvents) return fail("the run has no touches or too many");
  run.events.reserve(count);
  long frame = 0, x = 0, y = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t head = 0;
    if (!in.varint(head)) return fail("the link is cut short");
    frame += static_cast<long>(head >> 4);
    // Checked as they come, so no sum can run away before check() sees it.
    if (frame > kMaxFrame) return fail("a touch comes later than any level lasts");
    const bool exact = (head >> 3 & 1) != 0;
    engine::Vec2 at;
    if (exact) {
      // NaN and infinities fail the bounds too.
      if (!in.floatBits(at.x) || !in.floatBits(at.y)) return fail("the link is cut short");
      if (!inBounds(at)) return fail("a touch lies off the screen");
      x = gridOf(at.x);
      y = gridOf(at.y);
    } else {
      std::uint32_t dx = 0, dy = 0;
      if (!in.varint(dx) || !in.varint(dy)) return fail("the link is cut short");
      x += unzigzag(dx);
      y += unzigzag(dy);
      at = {static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid};
      if (!inBounds(at)) return fail("a touch lies off the screen");
    }
    run.events.push_back({static_cast<int>(frame), static_cast<int>(head >> 2 & 1),
                          static_cast<Phase>(head & 3), at, exact});
  }
  if (!in.atEnd()) return fail("the link has bytes after the run");
  if (std::string why = check(run); !why.empty()) return fail(why);
  out = std::move(run);
  error.clear();
  return true;
}

std::string linkFor(const Run& run) {
  return Config::replayBaseUrl() + std::string(kMarker) + encode(run);
}

}  // namespace replay
