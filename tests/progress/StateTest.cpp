#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <string>

#include "TestKit.h"
#include "engine/Settings.h"
#include "progress/State.h"

namespace {

// Four missions of 13 levels: commas separate the levels and a dash separates the missions, giving
// 52 numbers.
const std::string kZeroScores =
    "0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0-"
    "0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0";

// A fresh record on a real settings file, loaded from the given texts.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = testkit::freshDir("state") + "/settings.db";
    engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(path));
    State::resetForRun();
  }
  void TearDown() override {
    // Drops the shared store so that later tests cannot write into this test's file. The record is
    // static too, hence the reset after it.
    engine::SettingsStore::setShared(nullptr);
    State::resetForRun();
  }
  void load(const std::string& crossNum, const std::string& crossScore = kZeroScores,
            const std::string& missionScore = "0,0,0,0", const std::string& toolNum = "0,0,0,0") {
    State::initCross(crossNum, crossScore, missionScore, toolNum);
  }
  // The fallback is no valid list text, so it tells a key that was never written apart from one
  // saved with zeros.
  std::string stored(const char* key) {
    return engine::SettingsStore::shared().getString(key, "<absent>");
  }
  // Kept so that tests can reopen the same file or search its directory.
  std::string path;
};

TEST_F(StateTest, DefaultsLoadToZeroListsOfTheRightSizes) {
  EXPECT_EQ(State::crossScore, kZeroScores);
  // The arguments are references to State's own strings, so loading has to work when its input is
  // the record itself.
  load(State::passCross, State::crossScore, State::missionScore, State::toolNum);
  EXPECT_EQ(State::crossArray, std::vector<int>(4, 0));
  EXPECT_EQ(State::crossScoreArray, std::vector<int>(52, 0));
  EXPECT_EQ(State::missionScoreArray, std::vector<int>(4, 0));
  // Twelve slots are three bonus levels for each of the four missions.
  EXPECT_EQ(State::hideScoreArray, std::vector<int>(12, 0));
  EXPECT_EQ(State::toolArray, std::vector<int>(4, 0));
  EXPECT_EQ(State::passMissionNum, 0);
  EXPECT_EQ(State::allScore, 0);
}

TEST_F(StateTest, LoadReadsFieldsLikeAtoiAndZeroFillsShortTexts) {
  struct Case {
    const char* crossNum;
    std::vector<int> crossArray;
    int passMissionNum;
  };
  const Case cases[] = {
      {"13,5,0,0", {13, 5, 0, 0}, 1},
      {"13,13,13,13", {13, 13, 13, 13}, 4},
      {"12,12,12,12", {12, 12, 12, 12}, 0},
      {"", {0, 0, 0, 0}, 0},
      {"3", {3, 0, 0, 0}, 0},              // too few fields: the rest read 0
      {" 7x,+2,-1,abc", {7, 2, 0, 0}, 0},  // blanks, signs, junk ends a number; 0..13
      {"1,2,3,4,5", {1, 2, 3, 4}, 0},      // the last field is the rest: "4,5" reads 4
      {"99999999999,0,0,0", {13, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crossNum);
    State::resetForRun();
    load(c.crossNum);
    EXPECT_EQ(State::crossArray, c.crossArray);
    // At load a mission counts as passed when its field reads 13. The oversized 99999999999 is
    // clamped to 13 and so counts, while four fields of 12 give 0.
    EXPECT_EQ(State::passMissionNum, c.passMissionNum);
  }
}

TEST_F(StateTest, ScoresLoadByMissionAndShortGroupsGiveZeros) {
  load("0,0,0,0", "350,0,0,0,0,0,0,0,0,0,0,0,0-0,0,405-", "10350,20405", "2,0,1");
  ASSERT_EQ(State::crossScoreArray.size(), 52u);
  EXPECT_EQ(State::crossScoreArray[0], 350);
  // The index is (mission - 1) * 13 + (level - 1), so 13 + 2 is level 3 of mission 2.
  EXPECT_EQ(State::crossScoreArray[13 + 2], 405);
  // The sum 350 + 405 = 755 shows that the 50 other scores are zero, including those of the short
  // and absent groups.
  EXPECT_EQ(std::accumulate(State::crossScoreArray.begin(), State::crossScoreArray.end(), 0), 755);
  EXPECT_EQ(State::missionScoreArray, (std::vector<int>{10350, 20405, 0, 0}));
  EXPECT_EQ(State::toolArray, (std::vector<int>{2, 0, 1, 0}));
  // The overall score adds up the mission scores only, 10350 + 20405, and leaves the level scores
  // out.
  EXPECT_EQ(State::allScore, 30755);
}

TEST_F(StateTest, SetCrossScoreWritesOnlyANewBestInTheFixedLayout) {
  load("0,0,0,0");
  State::setLevel(1, 1);
  State::setCrossScore(0);  // tie with the stored 0: nothing written
  EXPECT_EQ(stored("crossScore"), "<absent>");
  State::setCrossScore(350);
  State::setLevel(2, 3);
  State::setCrossScore(405);
  EXPECT_EQ(stored("crossScore"),
            "350,0,0,0,0,0,0,0,0,0,0,0,0-0,0,405,0,0,0,0,0,0,0,0,0,0-"
            "0,0,0,0,0,0,0,0,0,0,0,0,0-0,0,0,0,0,0,0,0,0,0,0,0,0");
  State::setCrossScore(400);  // lower: kept
  EXPECT_EQ(State::getRoundScore(), 405);
  // The last level of the last mission has no separator after it.
  State::setLevel(4, 13);
  State::setCrossScore(7);
  const std::string text = stored("crossScore");
  EXPECT_EQ(text.substr(text.size() - 4), ",0,7");
}

TEST_F(StateTest, MissionScoreIsBasePlusLevelsPlusBonusAndOnlyRises) {
  load("0,0,0,0", kZeroScores, "0,15000,0,0");
  State::setLevel(1, State::nowCrossNum);
  EXPECT_EQ(State::getMissionScore(), 10000);
  EXPECT_EQ(stored("missionScore"), "10000,15000,0,0");
  EXPECT_EQ(State::allScore, 25000);

  State::setLevel(State::nowMissionNum, 4);
  State::setHideScore(6666);
  State::setLevel(State::nowMissionNum, 2);
  State::setCrossScore(1234);
  EXPECT_EQ(State::getHideScore(), 6666);
  EXPECT_EQ(State::getMissionScore(), 10000 + 1234 + 6666);

  // Mission 2 stored higher than its computed total: kept, nothing written.
  State::setLevel(2, State::nowCrossNum);
  EXPECT_EQ(State::getMissionScore(), 15000);
  EXPECT_EQ(stored("missionScore"), "17900,15000,0,0");
  // Spending is recomputed away by the next total.
  ASSERT_TRUE(State::buyTool(0, 30000));
  EXPECT_EQ(State::allScore, 17900 + 15000 - 30000);
  State::getMissionScore();
  EXPECT_EQ(State::allScore, 17900 + 15000);
}

TEST_F(StateTest, HideScoreSlotsFollowTheBonusLevels) {
  load("0,0,0,0");
  State::setLevel(3, State::nowCrossNum);
  struct Case {
    int level;
    int index;
  };
  for (Case c : {Case{4, 6}, Case{7, 7}, Case{10, 8}}) {
    State::setLevel(State::nowMissionNum, c.level);
    State::setHideScore(100 + c.level);
    EXPECT_EQ(State::hideScoreArray[c.index], 100 + c.level);
  }
  State::setLevel(State::nowMissionNum, 4);
  State::setHideScore(5);  // a smaller prize still replaces the old one
  EXPECT_EQ(State::getHideScore(), 5 + 107 + 110);
  // A level without a bonus door writes no slot (not the previous mission's).
  State::setLevel(State::nowMissionNum, 1);
  State::setHideScore(999);
  EXPECT_EQ(std::accumulate(State::hideScoreArray.begin(), State::hideScoreArray.end(), 0),
            5 + 107 + 110);
  EXPECT_EQ(State::hideScore, "0,0,0-0,0,0-0,0,0-0,0,0");  // never saved or rewritten
}

TEST_F(StateTest, CountPassCrossTable) {
  struct Case {
    const char* name;
    const char* crossNum;
    int passMissionNum;  // before the call; -1: as loaded
    int mission, level;
    bool result;
    int passCrossNumAfter;
    int passMissionNumAfter;
    const char* storedAfter;  // "<absent>": nothing written
  };
  const Case cases[] = {
      {"next level 5 of mission 2", "13,4,0,0", -1, 2, 5, false, 5, 1, "13,5,0,0"},
      {"first win of level 13", "12,0,0,0", -1, 1, 13, true, 13, 1, "13,0,0,0"},
      {"replay of level 13", "13,0,0,0", -1, 1, 13, true, 13, 1, "<absent>"},
      {"replay of level 7", "9,0,0,0", -1, 1, 7, false, 9, 0, "<absent>"},
      {"mission 3 done before mission 2", "13,0,12,0", -1, 3, 13, true, 13, 1, "13,0,13,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    load(c.crossNum);
    State::setLevel(c.mission, c.level);
    State::setPassCross();
    EXPECT_EQ(State::countPassCross(), c.result);
    EXPECT_EQ(State::passCrossNum, c.passCrossNumAfter);
    EXPECT_EQ(State::passMissionNum, c.passMissionNumAfter);
    EXPECT_EQ(stored("crossNum"), c.storedAfter);
  }
}

// The game screen's one call after a win: the best score, the passed count
// and the mission total, and whether the mission's last level was won.
TEST_F(StateTest, WinLevelSavesScoreCountAndTotal) {
  struct Case {
    const char* name;
    const char* crossNum;
    int mission, level, score;
    bool cleared;
    const char* crossNumAfter;  // "<absent>": nothing written
    const char* missionScoreAfter;
  };
  const Case cases[] = {
      {"next level", "13,4,0,0", 2, 5, 350, false, "13,5,0,0", "0,10350,0,0"},
      {"the mission's last level", "12,0,0,0", 1, 13, 900, true, "13,0,0,0", "10900,0,0,0"},
      {"a level passed before", "9,0,0,0", 1, 7, 20, false, "<absent>", "10020,0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    load(c.crossNum);
    State::openLevel(c.mission, c.level, {1, 1, 1});
    EXPECT_EQ(State::winLevel(c.score), c.cleared);
    EXPECT_EQ(State::getRoundScore(), c.score);
    EXPECT_EQ(stored("crossNum"), c.crossNumAfter);
    EXPECT_EQ(stored("missionScore"), c.missionScoreAfter);
    EXPECT_EQ(State::allScore, 10000 + c.score);
  }
}

// A level opened straight from the command line or a driver finds the record
// as the mission pass and the menus leave it, or a first win would not count.
TEST_F(StateTest, OpenLevelTakesTheMissionsPassedCountAndTheBottles) {
  load("13,6,0,0");
  State::openLevel(2, 7, {1, 2, 3});
  EXPECT_EQ(State::nowMissionNum, 2);
  EXPECT_EQ(State::nowCrossNum, 7);
  EXPECT_EQ(State::passCrossNum, 6);
  EXPECT_EQ(State::selectedArray, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(State::isMainMenuClick);
  EXPECT_FALSE(State::winLevel(100)) << "7 is the next level of mission 2";
  EXPECT_EQ(stored("crossNum"), "13,7,0,0");
}

TEST_F(StateTest, ToolCountsClampAtZeroAndAreAlwaysRewritten) {
  load("0,0,0,0", kZeroScores, "0,0,0,0", "0,3,0,0");
  // The second argument is a change, not a new count: 0 - 1 stops at 0. The text is saved even
  // though the value did not move.
  State::setToolNum(0, -1);
  EXPECT_EQ(State::getTool(0), 0);
  EXPECT_EQ(stored("toolNum"), "0,3,0,0");
  // 3 + 1 = 4 for tool 1, and 0 + 2 = 2 for tool 3 below.
  State::setToolNum(1, 1);
  State::setToolNum(3, 2);
  EXPECT_EQ(stored("toolNum"), "0,4,0,2");
}

TEST_F(StateTest, AccessOutsideTheListsReadsZeroAndWritesNothing) {
  // Before the load every list is empty: reads give 0 and nothing reaches
  // the store, so real saved progress cannot be overwritten with zeros.
  engine::SettingsStore::shared().setString("toolNum", "5,5,5,5");
  engine::SettingsStore::shared().setString("crossNum", "7,0,0,0");
  State::setLevel(1, 1);
  EXPECT_EQ(State::getRoundScore(), 0);
  EXPECT_EQ(State::getHideScore(), 0);
  EXPECT_EQ(State::getTool(2), 0);
  State::setToolNum(0, 1);
  State::setCrossScore(500);
  State::setHideScore(10);
  EXPECT_FALSE(State::countPassCross());
  EXPECT_EQ(State::getMissionScore(), 0);
  EXPECT_EQ(stored("toolNum"), "5,5,5,5");
  EXPECT_EQ(stored("crossNum"), "7,0,0,0");
  EXPECT_EQ(stored("crossScore"), "<absent>");
  EXPECT_EQ(stored("missionScore"), "<absent>");

  load("1,2,3,4");
  EXPECT_EQ(State::at(State::crossArray, -1), 0);
  EXPECT_EQ(State::at(State::crossArray, 4), 0);
  std::vector<int> list = State::crossArray;
  State::put(list, 4, 9);
  State::put(list, -1, 9);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4}));
  State::setToolNum(4, 1);
  State::setToolNum(-1, 1);
  EXPECT_EQ(stored("toolNum"), "5,5,5,5");
  // Mission 0 (no mission picked yet) reads 0 and writes nothing.
  State::setLevel(0, State::nowCrossNum);
  State::setPassCross();
  EXPECT_EQ(State::passCrossNum, 0);
  EXPECT_EQ(State::getMissionScore(), 0);
  EXPECT_EQ(stored("missionScore"), "<absent>");
}

TEST_F(StateTest, WritesSurviveReopeningTheFile) {
  load("0,0,0,0");
  State::setLevel(1, 1);
  State::setCrossScore(42);
  engine::SettingsStore::setShared(nullptr);
  engine::SettingsStore reopened(path);
  EXPECT_EQ(reopened.getString("crossScore", "").substr(0, 5), "42,0,");
}

}  // namespace

// Hostile saved numbers: sums are clamped like the fields (no overflow, which
// the sanitizer build aborts on), and passed counts stay within 0..13.
TEST_F(StateTest, HostileNumbersAreClampedOnLoadAndInSums) {
  const std::string big = "2147483647";
  std::string bigScores;
  for (int k = 0; k < 52; ++k) bigScores += big + ((k + 1) % 13 ? "," : k == 51 ? "" : "-");
  load("13,-5,99,7", bigScores, big + "," + big + ",0,0", big + ",-3,0,0");
  EXPECT_EQ(State::crossArray, (std::vector<int>{13, 0, 13, 7}));
  EXPECT_EQ(State::passMissionNum, 2);
  EXPECT_EQ(State::allScore, 2147483647);
  EXPECT_EQ(State::toolArray, (std::vector<int>{2147483647, 0, 0, 0}));

  State::setLevel(2, 4);
  State::setPassCross();
  EXPECT_EQ(State::passCrossNum, 0);  // mission 2 plays from level 1 again
  State::setHideScore(2147483647);
  State::setLevel(State::nowMissionNum, 7);
  State::setHideScore(2147483647);
  EXPECT_EQ(State::getHideScore(), 2147483647);
  EXPECT_EQ(State::getMissionScore(), 2147483647);
  EXPECT_EQ(State::allScore, 2147483647);
  State::setToolNum(0, 1);
  EXPECT_EQ(State::getTool(0), 2147483647);
  EXPECT_EQ(stored("toolNum"), big + ",0,0,0");
  State::setToolNum(1, -2147483647 - 1);
  EXPECT_EQ(State::getTool(1), 0);
}

// A list text longer than any the game writes is damage, not a record:
// it reads as zeros, quickly.
TEST_F(StateTest, TextsLongerThanAnyRecordReadAsZeros) {
  // Read as a number this would clamp to 13 in crossArray, as 99999999999 does. The expected 0
  // shows that the whole text is rejected for its length.
  const std::string huge(10 * 1024 * 1024, '7');
  load(huge, huge, huge, huge);
  EXPECT_EQ(State::crossArray, std::vector<int>(4, 0));
  EXPECT_EQ(State::crossScoreArray, std::vector<int>(52, 0));
  EXPECT_EQ(State::missionScoreArray, std::vector<int>(4, 0));
  EXPECT_EQ(State::toolArray, std::vector<int>(4, 0));

  // The longest texts the game can write still load whole.
  State::resetForRun();
  const std::string big = "2147483647";
  std::string bigScores;
  // 52 numbers of ten digits and 51 separators make 571 characters, so a length limit on score
  // texts must not fall below that.
  for (int k = 0; k < 52; ++k) bigScores += big + ((k + 1) % 13 ? "," : k == 51 ? "" : "-");
  const std::string four = big + "," + big + "," + big + "," + big;
  load("13,13,13,13", bigScores, four, four);
  EXPECT_EQ(State::crossScoreArray, std::vector<int>(52, 2147483647));
  EXPECT_EQ(State::missionScoreArray, std::vector<int>(4, 2147483647));
  EXPECT_EQ(State::toolArray, std::vector<int>(4, 2147483647));
}

// A damaged first-run flag must not make start-up write first-run zeros over
// saved progress.
TEST_F(StateTest, ABadFlagBesideSavedProgressIsMendedAndACopyKept) {
  struct Case {
    const char* name;
    const char* flag;  // nullptr: absent
    bool progress;
    bool record;
  };
  const Case cases[] = {
      {"flag true", "true", true, true},
      {"flag maybe beside progress", "maybe", true, true},
      {"flag false beside progress", "false", true, true},
      {"flag missing beside progress", nullptr, true, true},
      {"empty store", nullptr, false, false},
      {"flag maybe alone", "maybe", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto& store = engine::SettingsStore::shared();
    if (c.flag) store.setString("cross", c.flag);
    if (c.progress) store.setString("crossNum", "13,13,13,13");
    // The call repairs as well as answers: beside saved progress it sets a bad or absent flag to
    // "true" and first keeps a copy of the file. Without progress there is no record, whatever the
    // flag says.
    EXPECT_EQ(State::hasSavedRecord(), c.record);
    // A copy is expected only when the flag had to be changed, so the row that already holds
    // "true" must leave none.
    const bool mended = c.record && std::string_view(c.flag ? c.flag : "") != "true";
    bool copied = false;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
      // Searching backwards from position 0 can match only at the start of the name, which makes
      // this a prefix test.
      if (entry.path().filename().string().rfind("settings.db.kept-", 0) == 0) {
        copied = true;
        // The copy is opened as a store of its own, to prove that it is readable and holds the
        // progress.
        EXPECT_EQ(engine::SettingsStore(entry.path().string()).getString("crossNum", ""),
                  "13,13,13,13");
      }
    }
    EXPECT_EQ(copied, mended);
    if (c.record) {
      EXPECT_EQ(stored("cross"), "true");
      EXPECT_EQ(stored("crossNum"), "13,13,13,13");
    }
  }
}
