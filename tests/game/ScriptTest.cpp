// Plays levels through the built game binary with the recorded scripts of
// tests/game/scripts and checks what the player would see and what is saved.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "TestKit.h"

namespace {

// An unset variable and an empty one both come back as an empty string, since building a
// std::string from null is not allowed.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Returns only what the command prints: its error output is dropped and its exit status is not
// reported. If the pipe cannot be opened the result is empty.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  ::pclose(pipe);
  return out;
}

// A file that cannot be opened reads as an empty string, so a check that some text is absent
// proves something only once the file is known to have content.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parsing stops at the first character that is not part of the number, so "30000,0,0" gives 30000;
// text without a leading number gives 0.
int firstNumber(const std::string& text) {
  return std::atoi(text.c_str());
}

class Scripted : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once and the test body is not run, so the paths below are set
    // whenever a test uses them.
    if (env("DUNVEL_BINARY").empty()) GTEST_SKIP() << "DUNVEL_BINARY is not set";
    binary = env("DUNVEL_BINARY");
    scripts = env("DUNVEL_SOURCE_DIR") + "/tests/game/scripts/";
    work = testkit::freshDir("script");
    data = work + "/data";
  }
  // Runs a script with the working folder as current directory, so the
  // files it writes land there.
  int play(const std::string& script, const std::string& extra = "") {
    // The paths are quoted so that spaces in them survive the shell. Because of the &&, a failed
    // cd gives a nonzero result instead of running the game in the wrong folder.
    const std::string command = "cd '" + work + "' && '" + binary + "' --play 1-1 " + extra +
                                " --script '" + scripts + script + "' --data-dir '" + data +
                                "' --assets '" + testkit::assetDir() + "' >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  std::map<std::string, std::string> settings() {
    std::map<std::string, std::string> keys;
    // This second run of the binary uses the same data folder as play, so it reports what the
    // played level left on disk.
    std::istringstream lines(run("'" + binary + "' --print-settings --data-dir '" + data + "'"));
    for (std::string line; std::getline(lines, line);) {
      // Splitting at the first equals sign keeps any later ones in the value; lines without one
      // are ignored.
      const auto eq = line.find('=');
      if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
  }

  std::string binary, scripts, work, data;
};

TEST_F(Scripted, AimedLobWinsLevelOneAndSavesTheBestAndThePass) {
  ASSERT_EQ(play("win_1_1.txt"), 0);
  auto saved = settings();
  EXPECT_EQ(saved["crossNum"], "1,0,0,0");
  const int best = firstNumber(saved["crossScore"]);
  // 10000 to start and 20000 for one bottle spent, plus whatever it hit.
  EXPECT_GE(best, 30000);
  // Everything after the first score must still be zero: 12 more levels of this mission, then
  // three groups of 13 joined by dashes.
  EXPECT_EQ(
      saved["crossScore"].substr(saved["crossScore"].find(',')),
      ",0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,"
      "0,0,0,0,0,0,0,0");
  EXPECT_EQ(firstNumber(saved["missionScore"]), 10000 + best) << "the mission total was recomputed";
  const std::string state = readFile(work + "/won.json");
  EXPECT_NE(state.find("\"passCrossNum\": 1"), std::string::npos) << state;
  EXPECT_NE(state.find("\"crossScoreArray\": [" + std::to_string(best) + ","), std::string::npos);
  const std::string tree = readFile(work + "/won-tree.json");
  EXPECT_NE(tree.find("\"class\": \"WinCross\""), std::string::npos);
  EXPECT_EQ(tree.find("\"cow1.png\""), std::string::npos) << "both cows are freed";
}

TEST_F(Scripted, ThreeWastedBottlesShowTheFailedScreenFiveSecondsLater) {
  ASSERT_EQ(play("waste_three.txt"), 0);
  const std::string before = readFile(work + "/before-fail.json");
  const std::string after = readFile(work + "/failed.json");
  // Without this, a missing before-fail.json would pass the next check, as an empty text contains
  // no FailCR either.
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.find("\"class\": \"FailCR\""), std::string::npos);
  const auto fail = after.find("\"class\": \"FailCR\"");
  ASSERT_NE(fail, std::string::npos);
  // Nothing was earned: 10000 less 10000 is drawn as a single zero.
  EXPECT_NE(after.find("\"wp0.png\"", fail), std::string::npos);
  // An unreduced 10000 would draw a 1, so its absence after the FailCR entry shows that the
  // starting points were taken off.
  EXPECT_EQ(after.find("\"wp1.png\"", fail), std::string::npos);
  EXPECT_EQ(settings()["crossNum"], "0,0,0,0");
}

TEST_F(Scripted, StopButtonOpensThePauseScreenAfterAFlight) {
  ASSERT_EQ(play("trail_and_pause.txt", "--bottles 2,2,2"), 0);
  EXPECT_NE(readFile(work + "/paused.json").find("\"class\": \"PauseCR\""), std::string::npos);
  std::ifstream shot(work + "/trail.png");
  EXPECT_TRUE(shot.good());
}

// A wide screen shows more of the field around the same view: the corner
// buttons are taken where they are drawn, and the recorded pull of 1-1 wins
// from the same place as on the design's 800 points.
TEST_F(Scripted, AWideScreenKeepsItsCornersAndTheAim) {
  ASSERT_EQ(play("wide_1_1.txt", "--window 1040x480"), 0);
  const std::string paused = readFile(work + "/paused.json");
  const std::string resumed = readFile(work + "/resumed.json");
  ASSERT_FALSE(resumed.empty());
  EXPECT_NE(paused.find("\"class\": \"PauseCR\""), std::string::npos);
  EXPECT_EQ(resumed.find("\"class\": \"PauseCR\""), std::string::npos);
  // Drawn in the corners: the pause button at the left edge, the score at
  // the right one.
  EXPECT_NE(resumed.find(
                "\"image\": \"btn_stop.png\", \"tag\": -1, \"pos\": [0,0], \"world\": [-65,425]"),
            std::string::npos);
  EXPECT_NE(
      resumed.find("\"class\": \"ScoreShow\", \"image\": null, \"tag\": -1, \"pos\": [650,455], "
                   "\"world\": [770,455]"),
      std::string::npos);
  EXPECT_NE(readFile(work + "/won-tree.json").find("\"class\": \"WinCross\""), std::string::npos);
  EXPECT_EQ(settings()["crossNum"], "1,0,0,0");
  std::ifstream shot(work + "/rest.png");
  EXPECT_TRUE(shot.good());
}

}  // namespace
