#pragma once
// The progress record: one object for the run, read through the names below
// and changed only by the operations of this class, which are also the only
// code that writes to the settings store. Every list read is bounds-checked
// (outside the list it reads 0) and every list write outside the list is
// ignored, so a screen reached before the staged load has filled the lists
// cannot crash.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Settings.h"

class State {
 public:
  State() = delete;

  // Read-only views of the record.
  static const int& sWidth;
  static const int& sHeight;
  static const std::string& nameFront;
  static const std::string& passCross;
  static const std::string& crossScore;
  static const std::string& missionScore;
  static const std::string& toolNum;
  static const std::string& hideScore;
  static const int& nowMissionNum;
  static const int& nowCrossNum;
  static const int& passCrossNum;
  static const int& passMissionNum;
  static const int& allScore;
  static const bool& isMainMenuClick;
  static const std::vector<int>& crossArray;
  static const std::vector<int>& crossScoreArray;
  static const std::vector<int>& missionScoreArray;
  static const std::vector<int>& hideScoreArray;
  static const std::vector<int>& toolArray;
  static const std::vector<int>& selectedArray;
  // Levels lost this run, indexed as crossScoreArray. No saved key holds
  // them, so a restart forgets them.
  static const std::vector<int>& failArray;

  // The record's own operations, as the screens have always called them.
  static void initCross(const std::string& crossNumText, const std::string& crossScoreText,
                        const std::string& missionScoreText, const std::string& toolNumText);
  static void initScore();
  static int getAllScore();
  static int getRoundScore();
  static int getHideScore();
  static void setHideScore(int score);
  static void setCrossScore(int score);
  static int getMissionScore();
  static int getNowMainCross();
  static void setPassCross();
  static void changePassCross();
  static bool countPassCross();
  static void setToolNum(int kind, int delta);
  static int getTool(int kind);
  // The current level was lost / how often it was lost this run.
  static void addFail();
  static int getFails();

  // What the player and the game do to the record.
  // The layout area every screen lays itself out in.
  static void setDesignArea(int width, int height);
  // A picture set whose screen backgrounds carry a prefix.
  static void setNameFront(std::string prefix);
  // The mission menu's pick: the pass screen then knows where it came from.
  static void chooseMission(int mission);
  // The pass screen has been shown for the mission menu's pick.
  static void missionPassShown();
  // The mission-cleared screen goes on to the next mission's pass.
  static void nextMission();
  // A mission's level menu opens: the passed count is the mission's.
  static void openMission(int mission);
  // The level menu's pick.
  static void chooseLevel(int level);
  // The level and mission played, without a menu's other doings (tools,
  // tests and drivers that go straight to a level).
  static void setLevel(int mission, int level);
  // Straight into a level with these bottles, as the menus would have left
  // the record.
  static void openLevel(int mission, int level, std::vector<int> bottles);
  // The bottle slots as a whole, and one slot (0 empty, 1 to 4 a kind).
  static void chooseBottles(std::vector<int> bottles);
  static void setBottle(int slot, int kind);
  // A won level's score, passed count and mission total, saved as one
  // commit; true when the mission's last level was won.
  static bool winLevel(int score);
  static void failLevel();
  // A tool bought with spendable points; false, and nothing changes, when
  // the points do not reach the price.
  static bool buyTool(int kind, int price);
  static void spendTool(int kind);
  static void awardTool(int kind);

  // First run: the store is given the record's defaults, then the record is
  // built from them.
  static void writeFirstRun();
  // A saved text of the record as the store holds it, empty when absent.
  static std::string readSaved(std::string_view key);
  // True when the store holds a record to load rather than a first run. A
  // damaged first-run flag beside saved progress is mended, never taken for
  // a first run.
  static bool hasSavedRecord();

  // Bounds-checked list access used by every operation above.
  static int at(const std::vector<int>& list, int index);
  static void put(std::vector<int>& list, int index, int value);

  // Back to the values of a fresh run (tests, and the headless driver).
  static void resetForRun();

  // While one lives, someone else's run is being watched: nothing reaches the
  // store, and when it ends the record in memory is put back as it was, so
  // the player's progress, scores and tools are untouched.
  class Watching {
   public:
    Watching();
    ~Watching();
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

   private:
    std::vector<int> crossArray_, crossScoreArray_, missionScoreArray_, hideScoreArray_, toolArray_,
        selectedArray_;
    int nowMissionNum_, nowCrossNum_, passCrossNum_, passMissionNum_, allScore_;
  };
  static bool isWatching();

  // The saves made while it lives are one commit: a won level's score,
  // passed count and mission total reach the file together or not at all.
  class SaveGroup {
   public:
    SaveGroup() : batch_(engine::SettingsStore::shared()) {}

   private:
    engine::SettingsStore::Batch batch_;
  };

 private:
  struct Record;
  static Record record_;
};
