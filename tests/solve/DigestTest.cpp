// A few levels replayed must step the very bits recorded in digest.txt (lines
// of `dunvel --digest`). A compiler, a flag or a library that rounds one
// operation differently changes a line even where the score stays; every
// tree runs this, the optimised gcc one and the clang one with sanitizers.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TestKit.h"
#include "autoplay/Digest.h"
#include "autoplay/Solution.h"
#include "engine/Settings.h"
#include "progress/State.h"

namespace {

TEST(Digest, LevelsStepTheRecordedBits) {
  std::ifstream recorded(DUNVEL_DIGEST_FILE);
  ASSERT_TRUE(recorded) << DUNVEL_DIGEST_FILE;
  std::string want;
  int levels = 0;
  while (std::getline(recorded, want)) {
    if (want.empty() || want[0] == '#') continue;
    int mission = 0, level = 0;
    ASSERT_EQ(std::sscanf(want.c_str(), "%d-%d", &mission, &level), 2) << want;
    Solution solution;
    std::string error;
    ASSERT_TRUE(Solution::load(DUNVEL_SOLUTIONS_DIR, mission, level, solution, error)) << error;

    engine::SettingsStore::setShared(
        std::make_unique<engine::SettingsStore>(testkit::freshDir("digest") + "/settings.db"));
    State::resetForRun();
    testkit::HeadlessApp app(800, 480, false);
    const Digest::Level got = Digest::play(app.app(), solution, 0);
    EXPECT_EQ(got.problem, "") << want;
    EXPECT_EQ(got.line(), want)
        << "the physics stepped other bits; if it changed on purpose, record this level's "
           "line of build/dunvel --digest in "
        << DUNVEL_DIGEST_FILE;
    ++levels;
  }
  EXPECT_GE(levels, 3);
}

// The digest sees every bit: one body nudged by the least step a float has
// gives another number.
TEST(Digest, OneBitOfOneBodyChangesIt) {
  b2World world(b2Vec2(0, -10));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(1.5f, 2.0f);
  b2Body* a = world.CreateBody(&def);
  world.CreateBody(&def);
  const std::uint64_t before = Digest::ofWorld(world, 0);
  a->SetTransform(b2Vec2(std::nextafter(1.5f, 2.0f), 2.0f), 0);
  EXPECT_NE(Digest::ofWorld(world, 0), before);
  a->SetTransform(b2Vec2(1.5f, 2.0f), 0);
  EXPECT_EQ(Digest::ofWorld(world, 0), before);
  a->SetAngularVelocity(-0.0f);
  EXPECT_NE(Digest::ofWorld(world, 0), before);
}

}  // namespace
