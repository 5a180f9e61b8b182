#pragma once
// The progress record: static members and operations only. Every list read
// is bounds-checked (outside the list it reads 0) and every list write outside
// the list is ignored, so a screen reached before the staged load has filled
// the lists cannot crash.

#include <string>
#include <vector>

#include "engine/Settings.h"

class State {
 public:
  State() = delete;

  static int sWidth;
  static int sHeight;
  static std::string nameFront;
  static std::string passCross;
  static std::string crossScore;
  static std::string missionScore;
  static std::string toolNum;
  static std::string hideScore;
  static int nowMissionNum;
  static int nowCrossNum;
  static int passCrossNum;
  static int passMissionNum;
  static int allScore;
  static bool isMainMenuClick;
  static std::vector<int> crossArray;
  static std::vector<int> crossScoreArray;
  static std::vector<int> missionScoreArray;
  static std::vector<int> hideScoreArray;
  static std::vector<int> toolArray;
  static std::vector<int> selectedArray;
  // Levels lost this run, indexed as crossScoreArray. No saved key holds
  // them, so a restart forgets them.
  static std::vector<int> failArray;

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
};
