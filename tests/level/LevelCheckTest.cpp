#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelCheck.h"
#include "TestKit.h"
#include "level/GameState.h"

namespace {

std::string levelSources() {
  const char* src = std::getenv("DUNVEL_SOURCE_DIR");
  return std::string(src ? src : ".") + "/assets/levels";
}

std::string describe(const std::vector<levelcheck::Problem>& problems) {
  std::string out;
  for (const auto& p : problems) out += p.where + " " + p.check + ": " + p.detail + "\n";
  return out;
}

TEST(LevelCheck, ShippedLevelsPassEveryContentCheck) {
  const auto problems = levelcheck::checkContent(levelSources());
  EXPECT_TRUE(problems.empty()) << describe(problems);
}

struct Breakage {
  const char* what;
  const char* from;  // text in 1-02.level
  const char* to;
  const char* check;
};

// A broken copy of the sources is caught by the check named for the fault.
TEST(LevelCheck, BrokenSourcesAreReportedByTheRightCheck) {
  const Breakage cases[] = {
      {"frame outline", "frame wood1_2_1.png 20 50 0 wood", "frame wood1_2_1.png 20 50 3 wood",
       "frames"},
      {"frame removed", "frame wood1_2_1.png 20 50 0 wood\n", "", "frames"},
      {"static material", "frame wood1_2_1.png 20 50 0 wood", "frame wood1_2_1.png 20 50 0 stone",
       "frames"},
      {"entry edited", "cow1.png,1420-398,0,0,2,0,4", "cow1.png,1421-398,0,0,2,0,4", "source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = testkit::freshDir("levels");
    std::filesystem::copy(levelSources(), dir);
    std::ifstream in(dir + "/1-02.level");
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << "fixture text not found";
    text.replace(at, std::string(c.from).size(), c.to);
    std::ofstream(dir + "/1-02.level") << text;
    const auto problems = levelcheck::checkContent(dir);
    ASSERT_FALSE(problems.empty());
    for (const auto& p : problems) {
      EXPECT_EQ(p.where, "1-02");
      EXPECT_EQ(p.check, c.check) << p.detail;
    }
    std::filesystem::remove_all(dir);
  }
}

TEST(LevelCheck, EveryLevelStandsStillUntouched) {
  testkit::HeadlessApp app;
  for (int m = 1; m <= 4; ++m) {
    for (int l = 1; l <= 13; ++l) {
      SCOPED_TRACE(std::to_string(m) + "-" + std::to_string(l));
      const auto r = levelcheck::standStill(m, l);
      EXPECT_EQ(r.bodies, GameState::crosstNumFor(m, l));
      EXPECT_TRUE(r.missing.empty()) << r.missing.front();
      EXPECT_LE(r.drift, levelcheck::kMaxDrift);
      EXPECT_LT(r.cowLoad, levelcheck::kMaxCowLoad);
      EXPECT_LT(r.healthLoad, levelcheck::kMaxHealthLoad);
      EXPECT_EQ(r.fell, 0);
      // A cow resting on anything pushes back: the meter must see it.
      EXPECT_GT(r.cowLoad, 0.0);
    }
  }
}

TEST(LevelCheck, DumpIsTheCompiledTextsInTableOrder) {
  const auto lines = levelcheck::dumpLines();
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], GameState::crosst_1);
  EXPECT_EQ(lines[13], GameState::crosst_14);
  EXPECT_EQ(lines[51], GameState::crosst_52);
}

}  // namespace
