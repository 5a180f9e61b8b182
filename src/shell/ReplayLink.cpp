/*
 * Turns a run into the text of a link and back. encode packs level, bottles, score and touches
 * into bits, adds a checksum and spells the bytes in URL-safe base64; decode undoes this through
 * the reader for the link's format, then puts the result through check. Writer and reader of
 * format 2 each keep a Places and must call guess before take for a touch, with the same values,
 * since a place is stored as its difference from that guess. A change to a field's order, width or
 * code has to be made on both sides.
 */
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

// Works bit by bit, without a table. The subtraction from zero gives a mask of all ones when the
// low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Even numbers are the positive ones and odd the negative: 0, 1, 2, 3 give 0, -1, 1, -2, so small
// steps either way stay short.
int unzigzag(std::uint32_t v) {
  return (v & 1u) ? -static_cast<int>(v >> 1) - 1 : static_cast<int>(v >> 1);
}

// Rounds to the nearest eighth: 10.3 points is 82.4 eighths and gives 82, which is 10.25 points.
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
  // One byte left over gives two characters and two bytes give three, the unused low bits zero. No
  // padding is added; the reader tells the cases apart by length.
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
  // A single character past a group of four holds six bits, too few for a byte, so no writer ends
  // that way.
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
      // Drops the bits just handed out, so what is left at the end is the unused part of the last
      // character, which must be zero.
      acc &= (1u << bits) - 1;
    }
  }
  return acc == 0;
}

class Reader {
 public:
  // Keeps a reference, so the bytes must outlive the reader. The end is given apart from the
  // vector's size to keep the checksum out of reach.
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
      // Four bytes have given 28 bits, so the fifth may add four at most; this also refuses a
      // continuation bit there.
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

std::uint64_t zigzag64(std::int64_t v) {
  // Adding one before negating keeps even the lowest value from overflowing: -3 becomes 2, doubled
  // with the low bit set, 5.
  return v < 0 ? (static_cast<std::uint64_t>(-(v + 1)) << 1) | 1u
               : static_cast<std::uint64_t>(v) << 1;
}

std::int64_t unzigzag64(std::uint64_t v) {
  return (v & 1u) ? -static_cast<std::int64_t>(v >> 1) - 1 : static_cast<std::int64_t>(v >> 1);
}

// Read as whole numbers, neighbouring floats of one sign differ by one, so a float close to its
// grid point gives a small difference.
std::int32_t floatBitsOf(float f) {
  std::int32_t i = 0;
  std::memcpy(&i, &f, sizeof i);
  return i;
}

// Most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void bits(std::uint64_t v, int count) {
    for (int i = count - 1; i >= 0; --i) {
      // A new byte starts at zero when the last is full, so the unused end of the final byte is
      // zero, as atPadding expects.
      if (used_ % 8 == 0) out_.push_back(0);
      if ((v >> i) & 1u) out_.back() |= static_cast<std::uint8_t>(0x80u >> (used_ % 8));
      ++used_;
    }
  }
  // Exp-Golomb of order k: a number below 2^k in k + 1 bits, each doubling
  // one bit more at each end. One spelling a number.
  void golomb(std::uint64_t v, int k) {
    // Adding 2^k first means the number of leading zeros tells the length. For v = 5 and k = 1, w
    // is 7, three bits long, so one zero goes out and then 111; v = 0 gives just 10.
    const std::uint64_t w = v + (std::uint64_t{1} << k);
    int length = 0;
    while (length < 64 && (w >> length) != 0) ++length;
    bits(0, length - 1 - k);
    bits(w, length);
  }
  void signedGolomb(std::int64_t v, int k) { golomb(zigzag64(v), k); }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t used_ = 0;
};

class BitReader {
 public:
  BitReader(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
      : bytes_(bytes), pos_(begin * 8), end_(end * 8) {}
  bool bits(int count, std::uint64_t& out) {
    out = 0;
    // The position does not pass the end, since a read that asks too much fails before it moves;
    // the subtraction therefore cannot wrap.
    if (static_cast<std::size_t>(count) > end_ - pos_) return false;
    for (int i = 0; i < count; ++i, ++pos_)
      out = out << 1 | ((bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1u);
    return true;
  }
  bool bit(bool& out) {
    std::uint64_t v = 0;
    if (!bits(1, v)) return false;
    out = v != 0;
    return true;
  }
  // Past 40 leading zeros no number of a run can be meant: damage.
  bool golomb(int k, std::uint64_t& out) {
    // Counts zeros up to the first one bit. Running out of bits also ends the loop, and then the
    // read of the rest fails, because the orders in use are all at least 1.
    int zeros = 0;
    for (bool b = false; bit(b) && !b;)
      if (++zeros > 40) return false;
    if (zeros > 40 || pos_ > end_) return false;
    std::uint64_t rest = 0;
    if (!bits(zeros + k, rest)) return false;
    // The one bit already read is put back on top before 2^k comes off. For 0111 with k = 1, one
    // zero and a rest of 3 give 4 + 3 - 2 = 5.
    out = ((std::uint64_t{1} << (zeros + k)) | rest) - (std::uint64_t{1} << k);
    return true;
  }
  bool signedGolomb(int k, std::int64_t& out) {
    std::uint64_t v = 0;
    if (!golomb(k, v)) return false;
    out = unzigzag64(v);
    return true;
  }
  // The run ends where fewer bits than any touch takes are left, all zero.
  bool atPadding() const {
    // The shortest touch takes ten bits: two for the gap, one each for finger and a move, three
    // for each coordinate at the predicted order. Seven zero bits or fewer can thus be taken for
    // filling.
    if (end_ - pos_ >= 8) return false;
    for (std::size_t p = pos_; p < end_; ++p)
      if ((bytes_[p / 8] >> (7 - p % 8)) & 1u) return false;
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_, end_;
};

// Exp-Golomb orders, each fitted to the numbers it carries: steps between
// touches, differences in eighths of a point, a steering tap's float bits
// off its grid point, the score.
constexpr int kGapOrder = 1;
constexpr int kDownOrder = 6;
constexpr int kMoveOrder = 4;
constexpr int kPredictedOrder = 2;
constexpr int kExactOrder = 6;
constexpr int kScoreOrder = 10;

struct GridPoint {
  std::int64_t x = 0, y = 0;
};

// Phases by what a finger may do next, likeliest first, so the common case
// costs a bit; the others stay spellable for the reader to refuse.
void putPhase(BitWriter& out, bool isDown, Phase phase) {
  if (!isDown) {
    if (phase == Phase::Down) return out.bits(0, 1);
    out.bits(1, 1);
    return out.bits(static_cast<std::uint64_t>(phase), 2);
  }
  // The codes are 0, 10, 110 and 111. None begins another, so the reader knows where each stops.
  switch (phase) {
    case Phase::Move:
      return out.bits(0, 1);
    case Phase::Up:
      return out.bits(2, 2);
    case Phase::Cancel:
      return out.bits(6, 3);
    case Phase::Down:
      return out.bits(7, 3);
  }
}

// Follows putPhase bit for bit, so isDown must be what the writer had at this touch. It only fails
// when the bits run out; a phase that does not suit the finger comes through and is left to check.
bool takePhase(BitReader& in, bool isDown, Phase& phase) {
  bool b = false;
  if (!in.bit(b)) return false;
  if (!isDown) {
    if (!b) {
      phase = Phase::Down;
      return true;
    }
    std::uint64_t v = 0;
    if (!in.bits(2, v)) return false;
    phase = static_cast<Phase>(v);
    return true;
  }
  if (!b) {
    phase = Phase::Move;
    return true;
  }
  if (!in.bit(b)) return false;
  if (!b) {
    phase = Phase::Up;
    return true;
  }
  if (!in.bit(b)) return false;
  phase = b ? Phase::Down : Phase::Cancel;
  return true;
}

// Where each difference starts. A finger going down: from the last one that
// went down the same way (on the grid or kept to the bit), so every throw's
// touch on the bottle costs a few bits. A move or a lift: from the finger's
// last place carried on at the pace of its last step, as a pull goes on.
class Places {
 public:
  struct Guess {
    GridPoint at;
    int order = kMoveOrder;
  };
  Guess guess(int finger, Phase phase, bool exact, int frame) const {
    // Exact and snapped touches keep separate starting places, both at the origin until a first
    // touch goes down. The flag itself is the index.
    if (phase == Phase::Down) return {down_[exact], kDownOrder};
    const Finger& f = fingers_[finger];
    // Right after going down, or after two touches in the same step, there is no pace to carry on;
    // this also keeps the division below from dividing by zero.
    if (f.stepFrames <= 0) return {f.at, kMoveOrder};
    const std::int64_t since = frame - f.frame;
    // Whole-number arithmetic, so both sides get the same guess on any machine. A finger that went
    // from 80 to 96 in two steps and is read three steps later is expected at 96 + 16 * 3 / 2 =
    // 120.
    return {{f.at.x + f.step.x * since / f.stepFrames, f.at.y + f.step.y * since / f.stepFrames},
            kPredictedOrder};
  }
  bool isDown(int finger) const { return fingers_[finger].isDown; }
  void take(int finger, Phase phase, bool exact, int frame, GridPoint g) {
    Finger& f = fingers_[finger];
    // Must be read before isDown is overwritten below. Going down sets no pace, because the jump
    // from where the finger last lifted says nothing about the coming pull.
    const bool stepped = phase != Phase::Down && f.isDown;
    f.step = {g.x - f.at.x, g.y - f.at.y};
    f.stepFrames = stepped ? frame - f.frame : 0;
    f.at = g;
    f.frame = frame;
    f.isDown = phase == Phase::Down || phase == Phase::Move;
    if (phase == Phase::Down) down_[exact] = g;
  }

 private:
  struct Finger {
    GridPoint at, step;
    int frame = 0, stepFrames = 0;
    bool isDown = false;
  };
  Finger fingers_[2];
  GridPoint down_[2];
};

std::uint32_t crcOfFormat(int format, const std::vector<std::uint8_t>& payload, std::size_t count) {
  // The format number stands outside the packed bytes, so it is put in front for the sum; a link
  // whose number was altered then fails the checksum instead of being read by the wrong rules.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count + 1);
  bytes.push_back(static_cast<std::uint8_t>(format));
  bytes.insert(bytes.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(count));
  return crc32(bytes, bytes.size());
}

}  // namespace

engine::Vec2 keepInBounds(engine::Vec2 p) {
  // NaN, which no touch should be, goes to a corner rather than through.
  return {p.x >= kMinX ? std::min(p.x, kMaxX) : kMinX, p.y >= kMinY ? std::min(p.y, kMaxY) : kMinY};
}

engine::Vec2 snap(engine::Vec2 p) {
  const engine::Vec2 in = keepInBounds(p);
  // The bounds are whole points and so lie on the grid, which means rounding after the clamp
  // cannot leave them. 100.3 becomes 802 eighths, or 100.25.
  return {std::round(in.x * kGrid) / kGrid, std::round(in.y * kGrid) / kGrid};
}

// encode relies on this having passed, and decode runs it on what it read. The first broken rule
// is reported, so later tests may count on earlier ones.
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
    // Equal frames are allowed, as several touches can come before the same step.
    if (e.frame < frame || e.frame > kMaxFrame) return "a touch is out of time order or too late";
    frame = e.frame;
    if (e.finger < 0 || e.finger > 1) return "a touch names a third finger";
    if (!inBounds(e.at) || (!e.exact && snap(e.at) != e.at)) return "a touch lies off the screen";
    if (e.exact && e.phase != Phase::Down) return "a touch kept to the bit is no finger going down";
    bool& isDown = down[e.finger];
    // One comparison covers both faults: going down while already down makes both sides true, and
    // moving, lifting or cancelling while up makes both false. A run may end with a finger still
    // down.
    if ((e.phase == Phase::Down) == isDown) return "a finger goes down twice or moves while up";
    isDown = e.phase == Phase::Down || e.phase == Phase::Move;
  }
  return {};
}

std::string encode(const Run& run) {
  std::vector<std::uint8_t> bytes;
  BitWriter out(bytes);
  // Levels are numbered through all missions from 0: the third level of mission 2 is one mission's
  // worth of levels plus 2. The result has to stay below 64 to fit.
  out.bits(
      static_cast<std::uint64_t>((run.mission - 1) * rules::kLevelsPerMission + (run.level - 1)),
      6);
  // Bottle kinds count from 1, so one less is stored and 1 to 4 fill two bits.
  for (int b : run.bottles) out.bits(static_cast<std::uint64_t>(b - 1), 2);
  out.golomb(static_cast<std::uint64_t>(run.score), kScoreOrder);
  Places at;
  int frame = 0;
  for (const TouchEvent& e : run.events) {
    out.golomb(static_cast<std::uint64_t>(e.frame - frame), kGapOrder);
    frame = e.frame;
    out.bits(static_cast<std::uint64_t>(e.finger), 1);
    putPhase(out, at.isDown(e.finger), e.phase);
    // Only a finger going down may be exact, so other phases spend no bit on it.
    if (e.phase == Phase::Down) out.bits(e.exact, 1);
    const engine::Vec2 near = e.exact ? keepInBounds(e.at) : e.at;
    // For an exact touch this is the nearest grid point. It goes out like any other place, and the
    // small distance to the real float follows it.
    const GridPoint g{gridOf(near.x), gridOf(near.y)};
    const Places::Guess from = at.guess(e.finger, e.phase, e.exact, e.frame);
    out.signedGolomb(g.x - from.at.x, from.order);
    out.signedGolomb(g.y - from.at.y, from.order);
    if (e.exact) {
      // The float itself as its distance in bits from its grid point.
      out.signedGolomb(
          std::int64_t{floatBitsOf(e.at.x)} - floatBitsOf(static_cast<float>(g.x) / kGrid),
          kExactOrder);
      out.signedGolomb(
          std::int64_t{floatBitsOf(e.at.y)} - floatBitsOf(static_cast<float>(g.y) / kGrid),
          kExactOrder);
    }
    at.take(e.finger, e.phase, e.exact, e.frame, g);
  }
  // Taken before the checksum's own bytes are added, and over the filling of the last byte too.
  // The four bytes then go low byte first, the order the readers put them together in.
  const std::uint32_t crc = crcOfFormat(kFormat, bytes, bytes.size());
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
  return std::to_string(kFormat) + "." + base64url(bytes);
}

namespace {

// The first links: byte-wise numbers (varints), still read as they were.
std::string readFormat1(std::vector<std::uint8_t>& bytes, Run& run) {
  // Level, bottles, score, count and the head of one touch take at least a byte each, and the
  // checksum four.
  if (bytes.size() < 5 + 4) return "the link is cut short";
  const std::size_t end = bytes.size() - 4;
  std::uint32_t stored = 0;
  for (int k = 0; k < 4; ++k) stored |= static_cast<std::uint32_t>(bytes[end + k]) << (8 * k);
  if (crcOfFormat(1, bytes, end) != stored) return "the link is damaged or cut short (checksum)";

  Reader in(bytes, end);
  std::uint8_t levelByte = 0, bottleByte = 0;
  std::uint32_t score = 0, count = 0;
  if (!in.byte(levelByte) || !in.byte(bottleByte) || !in.varint(score) || !in.varint(count))
    return "the link is cut short";
  if (levelByte >= 4 * rules::kLevelsPerMission || (bottleByte & 0xC0))
    return "the link names no level of this game";
  run.mission = levelByte / rules::kLevelsPerMission + 1;
  run.level = levelByte % rules::kLevelsPerMission + 1;
  // Two bits a bottle, the first one highest: 0x1B is 01, 10, 11 and gives kinds 2, 3 and 4. The
  // top two bits were tested to be zero above.
  run.bottles = {(bottleByte >> 4 & 3) + 1, (bottleByte >> 2 & 3) + 1, (bottleByte & 3) + 1};
  if (score > static_cast<std::uint32_t>(kMaxScore)) return "the score is out of range";
  run.score = static_cast<int>(score);
  // Tested before the reserve, so a false count cannot ask for a huge amount of memory.
  if (count == 0 || count > kMaxEvents) return "the run has no touches or too many";
  run.events.reserve(count);
  // Here a place is the difference from the touch before, whichever finger made it; this format
  // keeps no place for each finger.
  long frame = 0, x = 0, y = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t head = 0;
    if (!in.varint(head)) return "the link is cut short";
    // The head holds the phase in its low two bits, then the finger, the exact flag and the steps
    // since the last touch. 37 is two steps, not exact, finger 1, phase Move.
    frame += static_cast<long>(head >> 4);
    // Checked as they come, so no sum can run away before check() sees it.
    if (frame > kMaxFrame) return "a touch comes later than any level lasts";
    const bool exact = (head >> 3 & 1) != 0;
    engine::Vec2 at;
    if (exact) {
      // NaN and infinities fail the bounds too.
      if (!in.floatBits(at.x) || !in.floatBits(at.y)) return "the link is cut short";
      if (!inBounds(at)) return "a touch lies off the screen";
      // The next difference starts from the grid point nearest to this exact touch, so the running
      // place stays in whole eighths.
      x = gridOf(at.x);
      y = gridOf(at.y);
    } else {
      std::uint32_t dx = 0, dy = 0;
      if (!in.varint(dx) || !in.varint(dy)) return "the link is cut short";
      x += unzigzag(dx);
      y += unzigzag(dy);
      at = {static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid};
      if (!inBounds(at)) return "a touch lies off the screen";
    }
    run.events.push_back({static_cast<int>(frame), static_cast<int>(head >> 2 & 1),
                          static_cast<Phase>(head & 3), at, exact});
  }
  if (!in.atEnd()) return "the link has bytes after the run";
  return {};
}

// The grid reaches a little past the bounds; differences past it are damage
// and would overflow nothing before that.
bool onGrid(std::int64_t v, float lo, float hi) {
  // In eighths, x runs from -4096 to 10496 and y from -2048 to 5888.
  return v >= static_cast<std::int64_t>(lo * kGrid) && v <= static_cast<std::int64_t>(hi * kGrid);
}

std::string readFormat2(const std::vector<std::uint8_t>& bytes, Run& run) {
  // Mainly keeps the subtraction below from wrapping; a payload that is too short for its fields
  // is caught by the reads.
  if (bytes.size() < 2 + 4) return "the link is cut short";
  const std::size_t end = bytes.size() - 4;
  std::uint32_t stored = 0;
  for (int k = 0; k < 4; ++k) stored |= static_cast<std::uint32_t>(bytes[end + k]) << (8 * k);
  if (crcOfFormat(2, bytes, end) != stored) return "the link is damaged or cut short (checksum)";

  BitReader in(bytes, 0, end);
  std::uint64_t level = 0, score = 0;
  std::uint64_t kinds[3] = {0, 0, 0};
  // The reads stand in the order of the fields, and || stops at the first that fails.
  if (!in.bits(6, level) || !in.bits(2, kinds[0]) || !in.bits(2, kinds[1]) ||
      !in.bits(2, kinds[2]) || !in.golomb(kScoreOrder, score))
    return "the link is cut short";
  if (level >= 4 * rules::kLevelsPerMission) return "the link names no level of this game";
  run.mission = static_cast<int>(level) / rules::kLevelsPerMission + 1;
  run.level = static_cast<int>(level) % rules::kLevelsPerMission + 1;
  for (int k = 0; k < 3; ++k) run.bottles[k] = static_cast<int>(kinds[k]) + 1;
  if (score > static_cast<std::uint64_t>(kMaxScore)) return "the score is out of range";
  run.score = static_cast<int>(score);
  Places at;
  std::int64_t frame = 0;
  // No count is stored: touches are read until only filling is left.
  while (!in.atPadding()) {
    if (run.events.size() >= kMaxEvents) return "the run has too many touches";
    std::uint64_t gap = 0, finger = 0;
    Phase phase = Phase::Down;
    bool exact = false;
    if (!in.golomb(kGapOrder, gap) || !in.bits(1, finger)) return "the link is cut short";
    // Checked as they come, so no sum can run away before check() sees it.
    if (gap > static_cast<std::uint64_t>(kMaxFrame) ||
        frame + static_cast<std::int64_t>(gap) > kMaxFrame)
      return "a touch comes later than any level lasts";
    frame += static_cast<std::int64_t>(gap);
    const int slot = static_cast<int>(finger);
    // The meaning of the phase bits depends on whether the finger was down before this touch, so
    // this must come ahead of take.
    if (!takePhase(in, at.isDown(slot), phase)) return "the link is cut short";
    if (phase == Phase::Down && !in.bit(exact)) return "the link is cut short";
    const Places::Guess from = at.guess(slot, phase, exact, static_cast<int>(frame));
    std::int64_t dx = 0, dy = 0;
    if (!in.signedGolomb(from.order, dx) || !in.signedGolomb(from.order, dy))
      return "the link is cut short";
    const GridPoint g{from.at.x + dx, from.at.y + dy};
    if (!onGrid(g.x, kMinX, kMaxX) || !onGrid(g.y, kMinY, kMaxY))
      return "a touch lies off the screen";
    engine::Vec2 p{static_cast<float>(g.x) / kGrid, static_cast<float>(g.y) / kGrid};
    if (exact) {
      std::int64_t ox = 0, oy = 0;
      if (!in.signedGolomb(kExactOrder, ox) || !in.signedGolomb(kExactOrder, oy))
        return "the link is cut short";
      // Added in 64 bits and tested before narrowing, since a damaged offset can go far beyond
      // what a float's bits hold.
      const std::int64_t bx = floatBitsOf(p.x) + ox, by = floatBitsOf(p.y) + oy;
      if (bx < INT32_MIN || bx > INT32_MAX || by < INT32_MIN || by > INT32_MAX)
        return "a touch lies off the screen";
      const auto bitsX = static_cast<std::int32_t>(bx), bitsY = static_cast<std::int32_t>(by);
      std::memcpy(&p.x, &bitsX, sizeof p.x);
      std::memcpy(&p.y, &bitsY, sizeof p.y);
      // NaN and infinities fail the bounds too; a float must sit by the grid
      // point it was spelt from, so one touch has one spelling.
      if (!inBounds(p) || gridOf(p.x) != g.x || gridOf(p.y) != g.y)
        return "a touch lies off the screen";
    }
    run.events.push_back({static_cast<int>(frame), slot, phase, p, exact});
    // Comes last, once the touch has been read in full, and gets the grid point even for an exact
    // touch, as in encode.
    at.take(slot, phase, exact, static_cast<int>(frame), g);
  }
  if (run.events.empty()) return "the run has no touches";
  return {};
}

}  // namespace

// Works on a run of its own and hands it over only after every test has passed, so a caller never
// sees half a run. Success clears the error.
bool decode(std::string_view link, Run& out, std::string& error) {
  out = Run{};
  auto fail = [&](std::string why) {
    out = Run{};
    error = std::move(why);
    return false;
  };
  if (link.size() > kMaxLinkChars) return fail("the link is too long to be a replay");
  std::string_view text = link;
  // The marker may stand anywhere, so a whole address works; without it the text is taken to start
  // at the format number.
  if (const std::size_t at = link.find(kMarker); at != std::string_view::npos)
    text = link.substr(at + kMarker.size());
  const std::size_t dot = text.find('.');
  // One to three digits with no leading zero: 2. passes and 02. does not. The short length also
  // keeps the number from overflowing.
  if (dot == std::string_view::npos || dot == 0 || dot > 3 || (dot > 1 && text[0] == '0'))
    return fail("not a replay link (no format number)");
  int format = 0;
  for (char c : text.substr(0, dot)) {
    if (c < '0' || c > '9') return fail("not a replay link (no format number)");
    format = format * 10 + (c - '0');
  }
  if (format < kOldestFormat || format > kFormat)
    return fail("a replay of format " + std::to_string(format) + "; this game plays formats " +
                std::to_string(kOldestFormat) + " to " + std::to_string(kFormat));
  std::vector<std::uint8_t> bytes;
  if (!unbase64url(text.substr(dot + 1), bytes))
    return fail("the link is damaged: characters that do not belong, or cut short");
  Run run;
  // The range test above has left only these two formats. A new one needs its own branch here, or
  // it would be read as format 2.
  std::string why = format == 1 ? readFormat1(bytes, run) : readFormat2(bytes, run);
  // The readers test sizes and bounds; which bottles a mission offers and the order of each
  // finger's phases are tested here for both formats.
  if (why.empty()) why = check(run);
  if (!why.empty()) return fail(why);
  out = std::move(run);
  error.clear();
  return true;
}

std::string linkFor(const Run& run) {
  return Config::replayBaseUrl() + std::string(kMarker) + encode(run);
}

}  // namespace replay
