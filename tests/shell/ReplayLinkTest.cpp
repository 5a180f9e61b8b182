// Replay links: a run comes back exactly, a three-throw run stays short, and
// every damaged or hostile link is refused with its own reason.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "shell/Config.h"
#include "shell/ReplayLink.h"

namespace {

using replay::Phase;
using LinkRun = replay::Run;
using replay::TouchEvent;

// A throw as a finger makes it: down on the bottle, a pull in three moves,
// the release, and a tap during the flight.
void addThrow(LinkRun& run, int frame, engine::Vec2 bottle, engine::Vec2 pull) {
  // A throw is seven events: down at `frame`, moves 3, 6 and 9 steps later, release at 10, the
  // tap's down at 70 and its lift at 74. Tests below pick events by index from this layout: 0 the
  // first down, 4 its release, 5 the tap, 6 its lift.
  run.events.push_back({frame, 0, Phase::Down, bottle});
  // Thirds of the pull need not fall on the grid a link keeps, so they are snapped here, or the
  // decoded run could not equal this one. In the first throw the first move comes to x = 176.125 -
  // 34.958 = 141.167, which snaps to 141.125.
  for (int i = 1; i <= 3; ++i)
    run.events.push_back(
        {frame + 3 * i, 0, Phase::Move, replay::snap(bottle + pull * (static_cast<float>(i) / 3))});
  // Not snapped, so `bottle + pull` has to lie on eighths by itself, as 176.125 - 104.875 = 71.25
  // does.
  run.events.push_back({frame + 10, 0, Phase::Up, bottle + pull});
  // A tap in flight is kept to the bit; its lift is on the grid again.
  run.events.push_back({frame + 70, 0, Phase::Down, {612.5031f, 301.1187f}, true});
  // The lift stands where the tap would snap to: 612.5031 * 8 = 4900.02 rounds to 4900, which is
  // 612.5, and 301.1187 * 8 = 2408.95 rounds to 2409, which is 301.125.
  run.events.push_back({frame + 74, 0, Phase::Up, {612.5f, 301.125f}});
}

// Gives 26 events, seven for each throw and five for the pinch, with frames that never go back.
// The stored format 1 link in a test below spells this very run, so changing a number here breaks
// that test.
LinkRun threeThrows() {
  LinkRun run;
  run.mission = 4;
  run.level = 12;
  run.bottles = {2, 4, 1};
  run.score = 128765;
  addThrow(run, 157, {176.125f, 312.5f}, {-104.875f, -26.25f});
  addThrow(run, 611, {176.125f, 312.5f}, {-130.5f, 12.125f});
  addThrow(run, 1203, {176.125f, 312.5f}, {-61.75f, -88});
  // A pinch between throws, the second finger in its own slot.
  run.events.push_back({1400, 0, Phase::Down, {500, 200}});
  run.events.push_back({1401, 1, Phase::Down, {600, 260}});
  run.events.push_back({1402, 1, Phase::Move, {640, 270}});
  // The second finger ends in Cancel, not Up, and both fingers end in step 1403, so a link has to
  // keep the phase and the order of events within one step.
  run.events.push_back({1403, 1, Phase::Cancel, {640, 270}});
  run.events.push_back({1403, 0, Phase::Up, {500, 200}});
  return run;
}

// Positions are compared with no tolerance. The sizes come first because the loop indexes
// `b.events` by the count of `a.events`.
bool sameRun(const LinkRun& a, const LinkRun& b) {
  if (a.mission != b.mission || a.level != b.level || a.bottles != b.bottles ||
      a.score != b.score || a.events.size() != b.events.size())
    return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const TouchEvent &x = a.events[i], &y = b.events[i];
    if (x.frame != y.frame || x.finger != y.finger || x.phase != y.phase || x.at != y.at ||
        x.exact != y.exact)
      return false;
  }
  return true;
}

TEST(ReplayLink, ARunComesBackExactlyFromItsLink) {
  Config::reset();
  const LinkRun run = threeThrows();
  ASSERT_EQ(replay::check(run), "");
  const std::string link = replay::linkFor(run);
  // `rfind` from position 0 can match only at the start, so this is a prefix test: the configured
  // base address, the marker and format 2.
  EXPECT_EQ(link.rfind(Config::replayBaseUrl() + "#replay=2.", 0), 0u) << link;
  LinkRun back;
  std::string error;
  ASSERT_TRUE(replay::decode(link, back, error)) << error;
  EXPECT_TRUE(sameRun(run, back));
  // The text after the marker alone reads the same.
  ASSERT_TRUE(replay::decode(replay::encode(run), back, error)) << error;
  // `back` still held the run from the first decode, so equal counts here also show that decoding
  // replaces the events instead of appending to them.
  EXPECT_TRUE(sameRun(run, back));
}

// Numbers at their bounds, and steering taps whose floats lie far from the
// grid in bits: beside zero of either sign, at the edges.
TEST(ReplayLink, RunsAtTheBoundsComeBackExactly) {
  struct Case {
    const char* what;
    void (*change)(LinkRun&);
  };
  const Case cases[] = {
      {"the highest score", [](LinkRun& r) { r.score = replay::kMaxScore; }},
      {"no score", [](LinkRun& r) { r.score = 0; }},
      {"the last step", [](LinkRun& r) { r.events.back().frame = replay::kMaxFrame; }},
      {"touches in the far corners",
       [](LinkRun& r) {
         r.events[0].at = {replay::kMinX, replay::kMaxY};
         r.events[4].at = {replay::kMaxX, replay::kMinY};
       }},
      {"a tap at minus zero",
       [](LinkRun& r) {
         r.events[5].at = {-0.0f, 0.0f};
       }},
      {"a tap just below zero",
       [](LinkRun& r) {
         r.events[5].at = {-1e-30f, 1e-30f};
       }},
      {"a tap at the edges",
       [](LinkRun& r) {
         r.events[5].at = {replay::kMaxX, replay::kMinY};
       }},
      {"a tap half an eighth off",
       [](LinkRun& r) {
         // 100.0625 * 8 = 800.5 is halfway between two grid points, and snapping would make it
         // 100.125. Equality shows that an exact tap bypasses the grid.
         r.events[5].at = {100.0625f, -100.0625f};
       }},
      {"the second finger alone",
       [](LinkRun& r) {
         // Finger 0 never appears in this run, so downs and ups have to be paired by finger
         // number.
         for (TouchEvent& e : r.events) e.finger = 1;
       }},
  };
  for (const Case& c : cases) {
    LinkRun run = threeThrows();
    // Keeps the first throw up to its tap in flight. Event 5 is then the last one and its finger
    // is still down at the end, which `check` accepts.
    run.events.resize(6);
    c.change(run);
    ASSERT_EQ(replay::check(run), "") << c.what;
    LinkRun back;
    std::string error;
    EXPECT_TRUE(replay::decode(replay::encode(run), back, error)) << c.what << ": " << error;
    EXPECT_TRUE(sameRun(run, back)) << c.what;
  }
}

// The links shared before the bit-packed format play as they did.
TEST(ReplayLink, AFormatOneLinkStillReads) {
  const std::string oldLink =
      "https://play.dunvel.example/#replay=1."
      "Mhz97Qca0BOCFognMa8EiwExrQSLATGvBIsBEgAAyAczIBlEMo-"
      "WQ0IAAMAvxTa2ATG3BUAxtwVCMbcFQBIAAMgHMyAZRD"
      "KPlkNCAADgQMU2tgExyQLVAzHHAtMDMckC1QMSAADIBzMgGUQyj5ZDQgAAsA-HDtEMFMAMwAcVgAWgARcAAAK_Ed8Irh"
      "hw4A";
  LinkRun back;
  std::string error;
  ASSERT_TRUE(replay::decode(oldLink, back, error)) << error;
  EXPECT_TRUE(sameRun(back, threeThrows()));
  std::string damaged = oldLink;
  // Index 50 lies past the 38 characters that end with the format's dot, so the packed text is
  // hit. The letter swapped in differs from the old one and belongs to the alphabet, which leaves
  // the checksum to object.
  damaged[50] = damaged[50] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(replay::decode(damaged, back, error));
  EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

TEST(ReplayLink, AThreeThrowRunFitsTwoHundredCharacters) {
  Config::reset();
  LinkRun run = threeThrows();
  // With the pinch, and without it.
  EXPECT_LE(replay::linkFor(run).size(), 200u) << replay::linkFor(run);
  run.events.resize(18);
  const std::string link = replay::linkFor(run);
  EXPECT_LE(link.size(), 200u) << link;
  std::printf("three throws: %zu characters, with a pinch %zu\n", link.size(),
              replay::linkFor(threeThrows()).size());
}

TEST(ReplayLink, PositionsSnapToEighthsOfAPoint) {
  struct Case {
    engine::Vec2 in, out;
  };
  // Each coordinate is rounded to a whole number of eighths: 176.3 * 8 = 1410.4 becomes 1410,
  // which is 176.25, and -12.5625 * 8 = -100.5 becomes -101, which is -12.625.
  const Case cases[] = {
      {{176.3f, 312.06f}, {176.25f, 312.0f}},
      {{-0.06f, 0.0626f}, {0.0f, 0.125f}},
      {{1039.99f, 479.94f}, {1040.0f, 480.0f}},
      {{-12.5625f, 7.1875f}, {-12.625f, 7.25f}},  // halves round away from zero
      // Far out in a window's bars: at the edge a run can hold.
      {{-3000.3f, 9000}, {replay::kMinX, replay::kMaxY}},
      {{1e30f, -1e30f}, {replay::kMaxX, replay::kMinY}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replay::snap(c.in), c.out) << c.in.x << "," << c.in.y;
    // A snapped position must stay put when snapped again, at the clamped edges too.
    EXPECT_EQ(replay::snap(c.out), c.out);
  }
}

// Runs no game could make, spelt with a correct checksum: the reader must
// look past the checksum at every number.
TEST(ReplayLink, OutOfRangeRunsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    void (*spoil)(LinkRun&);
    const char* reason;
  };
  const Case cases[] = {
      {"mission 5", [](LinkRun& r) { r.mission = 5; }, "no level"},
      {"level 14 of mission 4", [](LinkRun& r) { r.level = 14; }, "no level"},
      {"a kind mission 1 lacks",
       [](LinkRun& r) {
         r.mission = 1, r.bottles = {3, 1, 1};
       },
       "bottles"},
      {"two fast bottles in mission 4",
       [](LinkRun& r) {
         r.bottles = {2, 2, 1};
       },
       "bottles"},
      {"score past the limit", [](LinkRun& r) { r.score = replay::kMaxScore + 1; }, "score"},
      {"touch far off screen",
       [](LinkRun& r) {
         r.events[2].at = {1400, 240};
       },
       "off the screen"},
      {"touch below the screen",
       [](LinkRun& r) {
         r.events[2].at = {100, -257};
       },
       "off the screen"},
      // A steering tap is kept to the bit, and checked all the same.
      {"a steering tap at no number",
       [](LinkRun& r) {
         // Comparisons such as `x < min` and `x > max` are both false for NaN, so the range check
         // has to ask whether the value lies inside, not whether it lies outside.
         r.events[5].at = {NAN, 300};
       },
       "off the screen"},
      {"a steering tap past the edge",
       [](LinkRun& r) {
         r.events[5].at = {1312.01f, 300};
       },
       "off the screen"},
      {"frame past ten minutes", [](LinkRun& r) { r.events.back().frame = replay::kMaxFrame + 1; },
       "later than any level"},
      {"a move with no finger down", [](LinkRun& r) { r.events.erase(r.events.begin()); },
       "finger"},
      {"a finger down twice", [](LinkRun& r) { r.events[1].phase = Phase::Down; }, "finger"},
      {"no touches", [](LinkRun& r) { r.events.clear(); }, "no touches"},
  };
  for (const Case& c : cases) {
    LinkRun run = threeThrows();
    c.spoil(run);
    LinkRun out;
    std::string error;
    // `encode` has to spell a bad run as it stands. If it clamped or dropped the bad number,
    // `decode` would accept the link and this would fail.
    EXPECT_FALSE(replay::decode(replay::encode(run), out, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // A refused link must not leave a half-read run with the caller.
    EXPECT_EQ(out.mission, 0) << c.what;
    EXPECT_NE(replay::check(run), "") << c.what;
  }
  // Only a finger going down in flight is kept off the grid.
  LinkRun lift = threeThrows();
  lift.events[6].exact = true;
  EXPECT_NE(replay::check(lift).find("kept to the bit"), std::string::npos);
}

TEST(ReplayLink, DamagedLinksAreRefusedWithTheirReason) {
  const std::string good = replay::encode(threeThrows());
  std::string flipped = good;
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  // The text before the dot replaced.
  auto withFormat = [&](const char* format) {
    std::string out = good;
    // Swaps the single format digit for a text of any length, so "1234" gives four digits before
    // the dot.
    out.replace(0, 1, format);
    return out;
  };
  auto spliced = [&](std::size_t at, const char* text) {
    std::string out(good, 0, at);
    out += text;
    out.append(good, at, std::string::npos);
    return out;
  };
  struct Case {
    std::string link;
    const char* reason;
  };
  // The reasons also fix the order of the checks. The 10 kB of letters has no format number and
  // still gets "too long", so length is judged first; the last case is 4096 letters after "1.",
  // 4098 characters in all. A lone "2." is "cut short" because nothing follows the dot.
  const Case cases[] = {
      {"", "no format number"},
      {"https://play.dunvel.example/", "no format number"},
      {"https://play.dunvel.example/#replay=", "no format number"},
      {withFormat("3"), "format 3"},
      {withFormat("0"), "format 0"},
      {withFormat("x"), "no format number"},
      {withFormat("1234"), "no format number"},
      {good.substr(0, 2), "cut short"},
      {good.substr(0, good.size() / 2), "damaged"},
      {good.substr(0, good.size() - 1), "damaged"},
      {flipped, "checksum"},
      {spliced(good.size(), "AAAA"), "checksum"},
      {spliced(12, "%20"), "do not belong"},
      {spliced(good.size(), "="), "do not belong"},
      {std::string(10 * 1024, 'A'), "too long"},
      {std::string(8 * 512, 'A').insert(0, "1."), "too long"},
  };
  for (const Case& c : cases) {
    LinkRun out;
    std::string error;
    EXPECT_FALSE(replay::decode(c.link, out, error)) << c.link.substr(0, 60);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.link.substr(0, 60) << ": " << error;
  }
}

TEST(ReplayLink, RandomTextIsRefusedAndEveryCutOfALinkToo) {
  // The fixed seed and the plain `%` give the same 2000 texts on every run and platform, so a
  // failure can be repeated.
  std::mt19937 random(7);
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.#=%/:";
  for (int i = 0; i < 2000; ++i) {
    // Two texts in three open with a known format number, so that the noise gets past that check
    // and reaches the code that unpacks it.
    std::string text = i % 3 == 1 ? "1." : i % 3 == 2 ? "2." : "";
    const int length = static_cast<int>(random() % 300);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    LinkRun out;
    std::string error;
    EXPECT_FALSE(replay::decode(text, out, error)) << text;
    EXPECT_FALSE(error.empty());
  }
  const std::string good = replay::linkFor(threeThrows());
  // Stops one short of the full length, since the whole link is good. The cuts fall in the
  // address, in the marker and in the packed text.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    LinkRun out;
    std::string error;
    EXPECT_FALSE(replay::decode(good.substr(0, cut), out, error)) << cut;
  }
}

}  // namespace
