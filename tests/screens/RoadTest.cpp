// The normal road through the screens, played by the real game binary on its
// headless driver with scripts under scripts/, checked through the scene
// dumps and progress records the scripts write.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScreenKit.h"

namespace {

namespace fs = std::filesystem;

// The JSON text without whitespace outside strings, so checks do not depend
// on the writer's layout.
std::string squeezed(const std::string& path) {
  // A file that can't be opened gives an empty string, so listOf and valueOf then answer "missing"
  // and hasClass answers false. A check that something is absent therefore needs another one
  // proving the dump was written.
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::string out;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      out += c;
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
      out += c;
    } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
      out += c;
    }
  }
  return out;
}

// Needs squeezed text, as the pattern has no space after the colon. The closing quote makes it
// match whole names only.
bool hasClass(const std::string& dump, const std::string& cls) {
  return dump.find("\"class\":\"" + cls + "\"") != std::string::npos;
}

// The list value of a key in a progress-record file, e.g. "[1,0,0,0]".
std::string listOf(const std::string& state, const std::string& key) {
  const auto at = state.find("\"" + key + "\":[");
  if (at == std::string::npos) return "missing";
  const auto open = state.find('[', at);
  // Both brackets are kept. The list ends at the first ], so this suits flat lists, not nested
  // ones.
  return state.substr(open, state.find(']', open) - open + 1);
}

std::string valueOf(const std::string& state, const std::string& key) {
  const auto at = state.find("\"" + key + "\":");
  if (at == std::string::npos) return "missing";
  // Skips the key, its two quotes and the colon: 13 + 3 = 16 characters for nowMissionNum. The
  // value then runs to the next comma or brace, which fits numbers and booleans but would cut a
  // string or list holding a comma.
  const auto start = at + key.size() + 3;
  return state.substr(start, state.find_first_of(",}", start) - start);
}

// Whether the menu item showing `picture` is enabled in a dump.
std::string enabledOf(const std::string& dump, const std::string& picture) {
  const auto at = dump.find("\"image\":\"" + picture + "\"");
  if (at == std::string::npos) return "missing";
  // Reads the first "enabled" after the picture's name, so it relies on the dump writing "image"
  // before "enabled" within an item.
  return valueOf(dump.substr(at), "enabled");
}

// Where the bottles (kind 30) are on the screen, in tree order.
std::vector<std::string> bottlesIn(const std::string& dump) {
  std::vector<std::string> found;
  // The comma in the pattern keeps tags such as 300 from matching.
  for (auto at = dump.find("\"tag\":30,"); at != std::string::npos;
       at = dump.find("\"tag\":30,", at + 1)) {
    // The pattern is 9 characters long with the bracket last, so + 8 starts on the bracket and - 7
    // takes in the closing one, giving text like "[392,74]".
    const auto world = dump.find("\"world\":[", at);
    found.push_back(dump.substr(world + 8, dump.find(']', world) - world - 7));
  }
  return found;
}

struct ScriptRun {
  fs::path dir;
  // Stays -1 if the binary is not found, and is also -1 when a signal ends the run, so comparing
  // with 0 catches both.
  int status = -1;
  std::string file(const std::string& name) const { return squeezed((dir / name).string()); }
};

// Runs the binary headless on a script, in a fresh folder that holds its
// settings and everything the script writes.
ScriptRun runScript(const std::string& script, const std::vector<std::string>& extra,
                    const std::function<void(const fs::path& dataDir)>& prepare = {}) {
  ScriptRun run;
  run.dir = testkit::freshDir("road");
  const char* binary = std::getenv("DUNVEL_BINARY");
  EXPECT_TRUE(binary && fs::exists(binary)) << "the game binary is built first";
  // EXPECT_TRUE records the failure but carries on, so the function has to return here itself.
  if (!binary || !fs::exists(binary)) return run;
  // Runs before the fork, so a save written here is in place when the game starts.
  if (prepare) prepare(run.dir);

  std::vector<std::string> args = {binary,       "--headless",
                                   "--script",   std::string(DUNVEL_SCREEN_SCRIPTS) + "/" + script,
                                   "--data-dir", run.dir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const pid_t pid = fork();
  if (pid == 0) {
    // Relative paths, the binary's included, resolve from the run's folder after this. The child
    // leaves through _exit on failure, so it never returns into the test runner it was forked
    // from.
    if (chdir(run.dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    // These pointers refer to the strings in args, which must stay unchanged until execv has taken
    // them.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Standard output and error both go to log.txt, the file the tests name when a run fails.
    const int out = ::open((run.dir / "log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    // Returns only if the binary could not be started; the parent then sees status 127, against
    // 126 for a failed chdir.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A save as a later run finds it: initialised, with the given passed levels.
void writeSave(const fs::path& dir, const std::string& crossNum) {
  // The store is local, so it is destroyed before runScript forks the game that opens the same
  // folder.
  engine::SettingsStore store((dir / "settings.db").string());
  store.setBool("cross", true);
  store.setString("crossNum", crossNum);
  store.setString("crossScore", "");
  store.setString("missionScore", "0,0,0,0");
  store.setString("toolNum", "0,0,0,0");
}

TEST(Road, FirstRunFromHomeToTheSecondLevel) {
  const ScriptRun run = runScript("first_run.script", {"--seed", "7"});
  ASSERT_EQ(run.status, 0) << (run.dir / "log.txt");
  struct Step {
    const char* file;
    const char* screen;
  };
  for (Step s : {Step{"home.json", "HomeCR"}, Step{"missions.json", "MainMenuCR"},
                 Step{"pass.json", "MissionPass"}, Step{"levels.json", "MenuCR"},
                 Step{"bottles.json", "SelectBottleCR"}, Step{"game.json", "GameCR"},
                 Step{"won.json", "WinCross"}, Step{"levels-after.json", "MenuCR"}})
    EXPECT_TRUE(hasClass(run.file(s.file), s.screen)) << s.file << " shows " << s.screen;

  // Winning level 1 must open level 2 and no more: item 2 changes from false to true, and item 3
  // stays false.
  EXPECT_EQ(enabledOf(run.file("levels.json"), "btn_menu_cross_item2.png"), "false");
  EXPECT_EQ(enabledOf(run.file("levels-after.json"), "btn_menu_cross_item2.png"), "true");
  EXPECT_EQ(enabledOf(run.file("levels-after.json"), "btn_menu_cross_item3.png"), "false");
  const std::string chosen = run.file("chosen.json");
  EXPECT_EQ(listOf(chosen, "selectedArray"), "[1,1,1]");
  const std::string state = run.file("state.json");
  EXPECT_EQ(listOf(state, "crossArray"), "[1,0,0,0]");
  EXPECT_EQ(valueOf(state, "nowMissionNum"), "1");
}

TEST(Road, ClearingAMissionLeadsToTheNextMissionsCard) {
  // Twelve passed levels leave 13 as the last open one, so a single win takes the count to 13 and
  // clears the mission.
  const ScriptRun run = runScript("mission_cleared.script", {"--seed", "7"},
                                  [](const fs::path& dir) { writeSave(dir, "12,0,0,0"); });
  ASSERT_EQ(run.status, 0) << (run.dir / "log.txt");
  EXPECT_EQ(enabledOf(run.file("levels.json"), "btn_menu_cross_item13.png"), "true");
  EXPECT_TRUE(hasClass(run.file("cleared.json"), "WinMission"));
  const std::string card = run.file("next.json");
  EXPECT_TRUE(hasClass(card, "MissionPass"));
  EXPECT_NE(card.find("\"image\":\"mission_pass2.jpg\""), std::string::npos);
  const std::string state = run.file("state.json");
  EXPECT_EQ(listOf(state, "crossArray"), "[13,0,0,0]");
  EXPECT_EQ(valueOf(state, "passMissionNum"), "1");
  EXPECT_EQ(valueOf(state, "nowMissionNum"), "2");
}

TEST(Road, DoorPieceOpensTheBonusBoardAndClosingResumes) {
  // Six levels passed in mission 2 make 2-7 its next open level.
  const ScriptRun run = runScript("bonus_door.script", {"--seed", "7", "--play", "2-7"},
                                  [](const fs::path& dir) { writeSave(dir, "13,6,0,0"); });
  ASSERT_EQ(run.status, 0) << (run.dir / "log.txt");
  EXPECT_TRUE(hasClass(run.file("board.json"), "HideGame5"));
  const std::string result = run.file("result.json");
  EXPECT_TRUE(hasClass(result, "HideGameResult"));
  EXPECT_FALSE(hasClass(result, "HideGame5"));
  const std::string resumed = run.file("resumed.json");
  EXPECT_TRUE(hasClass(resumed, "GameCR"));
  EXPECT_FALSE(hasClass(resumed, "HideGameResult"));
  // The level stands still under the board and moves on once it is closed.
  EXPECT_EQ(bottlesIn(run.file("board.json")), bottlesIn(run.file("board-later.json")));
  // Also fails if no bottles are found at all, since two empty lists are equal.
  EXPECT_NE(bottlesIn(resumed), bottlesIn(run.file("resumed-later.json")));

  // The prize drawn is recorded in mission 2's second bonus slot and shown.
  const std::string state = run.file("state.json");
  // Twelve slots over four missions is three each, so mission 2's second slot is index 3 + 1 = 4.
  const std::string slots = listOf(state, "hideScoreArray");
  const bool points =
      slots == "[0,0,0,0,6666,0,0,0,0,0,0,0]" || slots == "[0,0,0,0,5555,0,0,0,0,0,0,0]";
  // A tool prize leaves all the slots at 0 and adds one to the second tool instead.
  const bool tool =
      slots == "[0,0,0,0,0,0,0,0,0,0,0,0]" && listOf(state, "toolArray") == "[0,1,0,0]";
  EXPECT_TRUE(points || tool) << slots;
  // Comparing with the flag works both ways: the points picture must appear for points and be
  // absent for a tool, and the next line does the same for the tool's picture.
  EXPECT_EQ(result.find("\"image\":\"winHide_bg.jpg\"") != std::string::npos, points);
  EXPECT_EQ(result.find("\"image\":\"tool_big2.png\"") != std::string::npos, tool);
}

TEST(Road, ALevelLostTwicePointsAtItsRecordedBottle) {
  const ScriptRun run = runScript("bottle_hint.script", {"--seed", "7", "--play", "1-2"},
                                  [](const fs::path& dir) { writeSave(dir, "1,0,0,0"); });
  ASSERT_EQ(run.status, 0) << (run.dir / "log.txt");
  EXPECT_TRUE(hasClass(run.file("failed-once.json"), "FailCR"));
  EXPECT_TRUE(hasClass(run.file("failed-twice.json"), "FailCR"));
  const std::string once = run.file("bottles-once.json");
  ASSERT_TRUE(hasClass(once, "SelectBottleCR"));
  // The same screen is dumped after each loss, and the glow may appear only after the second.
  EXPECT_EQ(once.find("select_bottle_hint.png"), std::string::npos) << "one loss shows nothing";
  // 1-2's recorded win steers its first bottle: the glow rims the steer card.
  const std::string twice = run.file("bottles-twice.json");
  ASSERT_TRUE(hasClass(twice, "SelectBottleCR"));
  const auto glow = twice.find("\"image\":\"select_bottle_hint.png\"");
  ASSERT_NE(glow, std::string::npos);
  const auto world = twice.find("\"world\":[", glow);
  // Here + 9 and - 9 leave both brackets out, unlike in bottlesIn.
  EXPECT_EQ(twice.substr(world + 9, twice.find(']', world) - world - 9), "392,74");
  // Only the first six characters, the entries of levels 1 to 3, are compared: two losses at 1-2
  // and none beside it.
  EXPECT_EQ(listOf(run.file("state.json"), "failArray").substr(0, 6), "[0,2,0");
}

}  // namespace
