/*
 * Starts the built game as a child process and judges it by its exit status, its two output
 * streams and the files it leaves behind. The fixture finds the binary, gives each test a fresh
 * folder and puts the script there as run.txt, so the relative names in scripts and flags land
 * where the checks read them. Runs within one test share that folder: a later run finds what an
 * earlier one saved or dumped. Dumps are mostly searched as plain text, so the checks depend on
 * the exact spacing and key order of the output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "LocalServer.h"
#include "TestKit.h"
#include "engine/Settings.h"
#include "engine/StoreLock.h"

namespace {

using Outcome = testkit::CommandOutcome;
using testkit::readFile;

// The built game binary, run with the test's environment (dummy drivers).
class BinaryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no command is built from an
  // empty path. getenv gives null for an unset variable, hence the pointer is checked before
  // exists() sees it.
  void SetUp() override {
    const char* bin = std::getenv("DUNVEL_BINARY");
    ASSERT_TRUE(bin && std::filesystem::exists(bin)) << "DUNVEL_BINARY";
    binary = bin;
    dir = testkit::freshDir("binary");
  }
  // Without a script nothing is written, so a run.txt already in the folder stays in use. The
  // quotes keep a binary path with spaces one shell word; args goes in as it is, so callers quote
  // their own paths.
  Outcome run(const std::string& args, const std::string& script = {}) {
    if (!script.empty()) {
      // The temporary stream closes at the end of this statement, so the whole script is on disk
      // before the child starts.
      std::ofstream(dir + "/run.txt") << script;
    }
    return testkit::runIn(dir, "'" + binary + "' " + args);
  }
  // Folders and a notice address nobody answers, so runs stay offline.
  std::string common() const {
    // The trailing space lets callers append their flags directly.
    return "--data-dir '" + dir + "/data' --notice-url http://127.0.0.1:9/pushinfo.asp ";
  }
  // Text searches would also pass on a dump with broken nesting, so a real parser reads the file.
  // The name travels as an argument, not inside the Python source. A missing file or a missing
  // python3 gives false as well.
  bool validJson(const std::string& file) {
    const std::string cmd = "python3 -c 'import json,sys; json.load(open(sys.argv[1]))' '" + dir +
                            "/" + file + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
  }
  std::string binary;
  std::string dir;
};

// An empty expected text is found in every string, so "" means the stream is not checked, not that
// it must be empty. These runs go without common(): a new case that really started the game would
// use the default data folder instead of dir.
TEST_F(BinaryTest, VersionHelpAndBadFlags) {
  struct Case {
    const char* args;
    int code;
    const char* out;  // expected inside stdout
    const char* err;  // expected inside stderr
  };
  const Case cases[] = {
      {"--version", 0, "dunvel 1.0.0\n", ""},
      {"--help", 0, "usage: dunvel [--window WxH]", ""},
      {"--frobnicate", 2, "", "dunvel: unknown option '--frobnicate'"},
      {"--play 9-1", 2, "", "usage: dunvel"},
      {"--headless --script missing.txt", 2, "", "cannot read script 'missing.txt'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The first script line is valid and the second is not, so the message must say 2, counting from
// 1. No settings file may appear: the whole script is checked before the first step runs.
TEST_F(BinaryTest, ABadScriptLineStopsBeforeTheRun) {
  Outcome r = run(common() + "--headless --script run.txt", "wait 0.1\ntap 1\ndump never.json\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("script:2: tap takes 2 arguments, got 1"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/data/settings.db"));
}

TEST_F(BinaryTest, AScriptTapsThroughScreensAndWritesItsOutputs) {
  // A window of twice the design size: taps are given in design points.
  Outcome r = run(common() + "--window 1600x960 --seed 5 --script run.txt",
                  "wait 0.5\n"
                  "dump home.json\n"
                  "tap 465 100   # start\n"
                  "wait 0.3\n"
                  "dump menu.json\n"
                  "state state.json\n"
                  "screenshot shot.png\n");
  // Fatal, because the files read below are only there after a run that got through its script.
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string home = readFile(dir + "/home.json");
  EXPECT_NE(home.find("\"class\": \"HomeCR\", \"image\": \"home_bg.jpg\""), std::string::npos);
  // The window is twice the design size, yet the dump must give 465,100 and not 930,200: positions
  // are written in design points, like the taps.
  EXPECT_NE(home.find("\"image\": \"btn_start.png\", \"tag\": -1, \"pos\": [465,100], "
                      "\"world\": [465,100]"),
            std::string::npos);
  EXPECT_NE(readFile(dir + "/menu.json").find("\"class\": \"MainMenuCR\""), std::string::npos);
  EXPECT_TRUE(validJson("home.json"));
  EXPECT_TRUE(validJson("menu.json"));
  EXPECT_TRUE(validJson("state.json"));
  const std::string state = readFile(dir + "/state.json");
  EXPECT_NE(state.find("\"crossArray\": [0, 0, 0, 0]"), std::string::npos) << state;
  EXPECT_NE(state.find("\"sWidth\": 800"), std::string::npos);
  const std::string png = readFile(dir + "/shot.png");
  // A PNG file opens with an 8-byte signature that has the letters PNG at bytes 1 to 3. The size
  // check also keeps substr from throwing on an empty file.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");

  // The run saved the first-run keys; --print-settings lists them sorted.
  Outcome listed = run(common() + "--print-settings");
  EXPECT_EQ(listed.code, 0);
  // Compared whole, so a key added, lost or moved fails here. crossScore has four groups parted by
  // dashes with 13 scores each, the same bounds that --play sets with 4-13 as its last level.
  EXPECT_EQ(
      listed.out,
      "cross=true\ncrossNum=0,0,0,0\ncrossScore=0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,"
      "0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0\nmissionScore=0,0,0,0\n"
      "share=0_0\ntoolNum=0,0,0,0\nwordDate=0\n");
}

TEST_F(BinaryTest, AHeadlessScriptShowsTheNoticeOfALocalServer) {
  // The server must outlive the run, and its address takes the place of the one in common(), which
  // is why the flags are spelled out here.
  shellkit::LocalServer server(200, "今日公告: spring levels are open");
  Outcome r =
      run("--data-dir '" + dir + "/data' --notice-url " + server.url() + " --script run.txt",
          // Frames take real time while the request is out, so a busy
          // machine still gets the answer in.
          "wait 5\n"
          "dump home.json\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string home = readFile(dir + "/home.json");
  // The searches below start from this entry, because nodes listed earlier may carry the same
  // keys. The check is fatal since a search that starts at npos finds nothing.
  const auto tip = home.find("\"class\": \"HomeTip\"");
  ASSERT_NE(tip, std::string::npos) << home;
  EXPECT_NE(home.find("\"visible\": true", tip), std::string::npos);
  EXPECT_NE(home.find("\"text\": \"今日公告: spring levels are open\"", tip), std::string::npos)
      << home;
  EXPECT_NE(server.request().find("GET /pushinfo.asp HTTP/1.1"), std::string::npos);
}

TEST_F(BinaryTest, PlayOpensTheLevelOnceTheRecordIsLoaded) {
  // Second run: the record comes from the staged load, then the level opens.
  ASSERT_EQ(run(common() + "--script run.txt", "wait 0.1\n").code, 0);
  // The waits put the two state files on either side of the load: after 0.3 s the record is still
  // empty, after 0.8 s in all the level is open. The bottles must arrive in the order given.
  Outcome r = run(common() + "--play 2-3 --bottles 2,1,4 --script run.txt",
                  "wait 0.3\nstate early.json\nwait 0.5\ndump game.json\nstate state.json\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string early = readFile(dir + "/early.json");
  EXPECT_NE(early.find("\"crossArray\": []"), std::string::npos) << early;
  const std::string state = readFile(dir + "/state.json");
  EXPECT_NE(state.find("\"nowMissionNum\": 2"), std::string::npos) << state;
  EXPECT_NE(state.find("\"nowCrossNum\": 3"), std::string::npos);
  EXPECT_NE(state.find("\"passCrossNum\": 0"), std::string::npos);
  EXPECT_NE(state.find("\"selectedArray\": [2, 1, 4]"), std::string::npos);
  EXPECT_NE(readFile(dir + "/game.json").find("\"class\": \"GameCR\""), std::string::npos);
}

TEST_F(BinaryTest, TheExitButtonEndsAHeadlessRun) {
  // The second wait gives the exit time to take effect. Status 0 together with a missing
  // after.json means the run ended cleanly before its script was through.
  Outcome r = run(common() + "--script run.txt", "wait 0.2\ntap 680 60\nwait 1\ndump after.json\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/after.json"));
}

TEST_F(BinaryTest, BenchTimesTheSameThrowEveryRoundAndLeavesTheRecordAlone) {
  Outcome r = run(common() + "--bench 3-12");
  ASSERT_EQ(r.code, 0) << r.err;
  // rfind with position 0 looks only at the start of the text, so this asks whether the output
  // begins with the heading.
  EXPECT_EQ(r.out.rfind("bench 3-12: game frame", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("600 frames from the release of the recorded first throw (wait 2.6167 s, "
                       "pull -112.875 -18.125, bottles 1 1 1)"),
            std::string::npos)
      << r.out;
  // Every round opens the level afresh and plays the same frames.
  const std::regex round(
      "round \\d: mean [\\d.]+ us, p50 [\\d.]+ p95 [\\d.]+ max [\\d.]+ us, "
      "(\\d+ bodies, (\\d+) frames in flight, \\d of \\d cows, score \\d+)");
  // Holds the part of each round's line from the bodies to the score. The timings stay outside
  // that group because they differ from round to round; five equal courses leave one entry, and a
  // single differing score would leave two.
  std::set<std::string> courses;
  int rounds = 0;
  for (auto m = std::sregex_iterator(r.out.begin(), r.out.end(), round);
       m != std::sregex_iterator(); ++m, ++rounds) {
    courses.insert((*m)[1]);
    // The second group lies inside the first and counts the frames in flight. It must be above 0
    // and below the 600 played, so the throw both starts and ends within the measured frames.
    const int flight = std::stoi((*m)[2]);
    EXPECT_GT(flight, 0) << (*m)[0];
    EXPECT_LT(flight, 600) << (*m)[0];
  }
  // Guards the check on courses too: if the pattern stopped matching the output, this count would
  // be 0.
  EXPECT_EQ(rounds, 5) << r.out;
  EXPECT_EQ(courses.size(), 1u) << r.out;
  EXPECT_NE(r.out.find("best mean"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/data/settings.db"));
}

// What went wrong shows in the exit status and one line; nothing runs.
TEST_F(BinaryTest, FailuresToStartSayWhatHappened) {
  std::filesystem::create_directories(dir + "/empty");
  std::filesystem::create_directories(dir + "/folder.txt");
  // Written by hand because the runs below pass no script to run(). If one of them did start,
  // ran.json would appear after 0.1 s.
  std::ofstream(dir + "/run.txt") << "wait 0.1\nstate ran.json\n";
  struct Case {
    std::string args;
    int code;
    const char* err;
  };
  const Case cases[] = {
      {"--script folder.txt", 2, "cannot read script 'folder.txt': it is a folder"},
      {"--assets empty --script run.txt", 3, "no game assets in 'empty': fonts.conf is missing"},
      {"--assets nowhere --script run.txt", 3, "no game assets: 'nowhere' is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = run(common() + c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/ran.json"));
  }

  // Another game holds the data folder.
  std::filesystem::create_directories(dir + "/data");
  // Takes the lock on the very file the child will want and keeps it to the end of the test. The
  // folder is made first so the lock has a place, and held() is fatal because without the lock the
  // child would simply start.
  engine::StoreLock other(dir + "/data/settings.db");
  ASSERT_TRUE(other.held());
  Outcome r = run(common() + "--script run.txt");
  EXPECT_EQ(r.code, 4) << r.err;
  EXPECT_NE(r.err.find("Dunvel is already running"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/ran.json"));
}

// A save folder that takes no writes is told on the home screen, not only
// on a terminal nobody sees; --no-notice sends nothing.
TEST_F(BinaryTest, AnUnwritableSaveFolderIsToldOnTheHomeScreen) {
  // A plain file stands where a parent folder is needed, so blocker/data cannot be created even by
  // root, whom permission bits would not stop.
  std::ofstream(dir + "/blocker") << "x";
  // common() cannot be used here: it carries --notice-url, which the parser refuses together with
  // --no-notice.
  Outcome r = run("--data-dir '" + dir + "/blocker/data' --no-notice --script run.txt",
                  "wait 1\ndump home.json\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string home = readFile(dir + "/home.json");
  EXPECT_NE(home.find("\"text\": \"Progress of this run will not be saved: "), std::string::npos)
      << home;
  EXPECT_EQ(r.err.find("http"), std::string::npos) << r.err;

  // The counterpart with a writable folder. It overwrites the same home.json, so the status check
  // must pass before the file says anything about this run.
  Outcome fine = run(common() + "--script run.txt", "wait 1\ndump home.json\n");
  ASSERT_EQ(fine.code, 0) << fine.err;
  EXPECT_EQ(readFile(dir + "/home.json").find("will not be saved"), std::string::npos);
}

// Esc (the script's `back`) closes what is open, pauses a running level,
// goes back a screen, and ends the game only from the home screen.
TEST_F(BinaryTest, BackGoesBackAStepAndQuitsOnlyFromHome) {
  Outcome r = run(common() + "--script run.txt",
                  "wait 0.5\n"
                  "tap 465 100   # start\n"
                  "wait 0.5\n"
                  "dump menu.json\n"
                  "back\n"
                  "wait 0.5\n"
                  "dump home.json\n"
                  "tap 100 60    # help\n"
                  "wait 0.3\n"
                  "dump help.json\n"
                  "back\n"
                  "wait 0.3\n"
                  "dump closed.json\n"
                  "back\n"
                  "wait 0.5\n"
                  "dump never.json\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(readFile(dir + "/menu.json").find("\"class\": \"MainMenuCR\""), std::string::npos);
  EXPECT_NE(readFile(dir + "/home.json").find("\"class\": \"HomeCR\""), std::string::npos);
  EXPECT_NE(readFile(dir + "/help.json").find("\"class\": \"HelpMainCR\""), std::string::npos);
  // The back step must remove the help and leave the home screen under it; the next one, with
  // nothing open, ends the run before never.json is written.
  const std::string closed = readFile(dir + "/closed.json");
  EXPECT_NE(closed.find("\"class\": \"HomeCR\""), std::string::npos);
  EXPECT_EQ(closed.find("\"class\": \"HelpMainCR\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.json"));

  // The first back adds PauseCR on top of GameCR and the second takes it away again, so GameCR has
  // to be in both dumps.
  Outcome game = run(common() + "--play 1-1 --script run.txt",
                     "wait 3\n"
                     "back\n"
                     "wait 0.2\n"
                     "dump paused.json\n"
                     "back\n"
                     "wait 0.2\n"
                     "dump resumed.json\n");
  ASSERT_EQ(game.code, 0) << game.err;
  const std::string paused = readFile(dir + "/paused.json");
  EXPECT_NE(paused.find("\"class\": \"GameCR\""), std::string::npos) << paused;
  EXPECT_NE(paused.find("\"class\": \"PauseCR\""), std::string::npos);
  const std::string resumed = readFile(dir + "/resumed.json");
  EXPECT_NE(resumed.find("\"class\": \"GameCR\""), std::string::npos);
  EXPECT_EQ(resumed.find("\"class\": \"PauseCR\""), std::string::npos);
}

}  // namespace
