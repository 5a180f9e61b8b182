/*
 * Holds the player's progress in one in-memory record and mirrors parts of it in the settings
 * store. Loading splits saved texts into flat integer lists; operations find their entry from the
 * 1-based current mission and level, change it, join the list back into text and hand it to save.
 * The lists are empty until initCross runs, and it appends, so it needs a fresh record. The
 * current mission has to be set before the passed count is fetched for it. While a Watching object
 * lives, save does nothing, and the copied lists and numbers are restored when it ends.
 */
#include "progress/State.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "pieces/LevelRules.h"
#include "progress/SavedKeys.h"

namespace {

constexpr int kMissions = 4;
constexpr int kLevels = 13;
constexpr int kSlots = 3;
// The longest texts the game writes: every number at its 10-digit maximum.
constexpr std::size_t kMaxShortText = kMissions * 10 + kMissions - 1;
// 52 numbers of 10 digits and 51 separators make 571 bytes; the short texts come to 43.
constexpr std::size_t kMaxScoreText = kMissions * kLevels * 10 + kMissions * kLevels - 1;

// Sums of saved numbers are taken wide and kept in int range, like the
// numbers themselves.
int clampSum(long long sum) {
  // Clamped while still wide, because narrowing first would already have lost the true size.
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Every saved number is 0 or more, a passed count at most 13.
int clampField(int value, int most = INT_MAX) {
  return std::clamp(value, 0, most);
}

// A text longer than any the game writes is not a record: read as empty.
std::string_view checkedText(std::string_view key, std::string_view text, std::size_t longest) {
  if (text.size() <= longest) return text;
  engine::logf(
      "progress: the saved \"%.*s\" is %zu bytes long, more than any record; read as zeros",
      static_cast<int>(key.size()), key.data(), text.size());
  return {};
}

// One number the way atoi reads it: blanks, a sign, digits; anything else
// ends the number. Kept in int range so a corrupt text cannot overflow.
int readNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Capping after each digit keeps the next multiplication far inside long long, however long
    // the field is: 99999999999 reads as 2147483647.
    if (value > 2147483647LL) value = 2147483647LL;
  }
  return static_cast<int>(negative ? -value : value);
}

// Fields 1..n-1 end at the next separator, field n is the rest. A text with
// fewer separators gives empty (zero) fields for the missing ones.
std::vector<std::string_view> splitFields(std::string_view text, char separator, int n) {
  // The result always has n fields. With n = 4, "1,2" gives "1", "2" and two empty fields, while
  // "1,2,3,4,5" gives "4,5" as the last one, which readNumber then ends at the comma and reads as
  // 4.
  std::vector<std::string_view> fields;
  fields.reserve(static_cast<std::size_t>(n));
  std::size_t start = 0;
  for (int k = 0; k < n; ++k) {
    // Only a start beyond the size means the text is used up. A start equal to the size is the
    // empty field after a trailing separator, and substr accepts it; anything larger would make
    // substr throw.
    if (start > text.size()) {
      fields.emplace_back();
      continue;
    }
    std::string_view rest = text.substr(start);
    if (k == n - 1) {
      fields.push_back(rest);
      break;
    }
    std::size_t end = rest.find(separator);
    if (end == std::string_view::npos) {
      fields.push_back(rest);
      // One past the size, so the check at the top of the loop yields empty fields for the
      // remaining rounds.
      start = text.size() + 1;
    } else {
      fields.push_back(rest.substr(0, end));
      start += end + 1;
    }
  }
  return fields;
}

// Adds exactly n numbers after whatever the list already holds, negative ones as 0. It never
// clears the list, so loading twice into one record would shift every later index.
void appendNumbers(std::vector<int>& list, std::string_view text, char separator, int n) {
  for (std::string_view field : splitFields(text, separator, n)) {
    list.push_back(clampField(readNumber(field)));
  }
}

// Reads through State::at, so a list shorter than n is filled up with zeros instead of being read
// past its end.
std::string joinNumbers(const std::vector<int>& list, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) {
    if (k > 0) out += ',';
    out += std::to_string(State::at(list, k));
  }
  return out;
}

// Four groups of 13 zeros, commas inside a group and a dash between groups: the same shape that
// setCrossScore writes and initCross splits.
std::string defaultCrossScore() {
  std::string out;
  for (int m = 0; m < kMissions; ++m) {
    if (m > 0) out += '-';
    for (int c = 0; c < kLevels; ++c) {
      if (c > 0) out += ',';
      out += '0';
    }
  }
  return out;
}

// A count and not a flag, so that with nested Watching objects the saves stay off until the last
// one has ended.
int watchers = 0;

// While watching, the call is dropped without a word: callers still change the lists in memory,
// and ~Watching puts those back.
void save(std::string_view key, const std::string& value) {
  if (watchers > 0) return;
  auto& store = engine::SettingsStore::shared();
  store.setString(key, value);
  store.flush();
}

}  // namespace

// The lists start empty and are filled by initCross and initScore, except failArray, which has its
// 52 zeros from the start. The texts keep what was loaded; later changes go to the lists and the
// store, not back into these strings.
struct State::Record {
  int sWidth = 0;
  int sHeight = 0;
  std::string nameFront;
  std::string passCross = "0,0,0,0";
  std::string crossScore = defaultCrossScore();
  std::string missionScore = "0,0,0,0";
  std::string toolNum = "0,0,0,0";
  std::string hideScore = "0,0,0-0,0,0-0,0,0-0,0,0";
  int nowMissionNum = 0;
  int nowCrossNum = 0;
  int passCrossNum = 0;
  int passMissionNum = 0;
  int allScore = 0;
  bool isMainMenuClick = false;
  std::vector<int> crossArray;
  std::vector<int> crossScoreArray;
  std::vector<int> missionScoreArray;
  std::vector<int> hideScoreArray;
  std::vector<int> toolArray;
  std::vector<int> selectedArray;
  std::vector<int> failArray = std::vector<int>(kMissions * kLevels, 0);
};

State::Record State::record_;

// These references are bound to members of record_ itself, so they stay valid when resetForRun
// assigns a new Record into the same object. References to single list elements would not have
// that guarantee.
const int& State::sWidth = record_.sWidth;
const int& State::sHeight = record_.sHeight;
const std::string& State::nameFront = record_.nameFront;
const std::string& State::passCross = record_.passCross;
const std::string& State::crossScore = record_.crossScore;
const std::string& State::missionScore = record_.missionScore;
const std::string& State::toolNum = record_.toolNum;
const std::string& State::hideScore = record_.hideScore;
const int& State::nowMissionNum = record_.nowMissionNum;
const int& State::nowCrossNum = record_.nowCrossNum;
const int& State::passCrossNum = record_.passCrossNum;
const int& State::passMissionNum = record_.passMissionNum;
const int& State::allScore = record_.allScore;
const bool& State::isMainMenuClick = record_.isMainMenuClick;
const std::vector<int>& State::crossArray = record_.crossArray;
const std::vector<int>& State::crossScoreArray = record_.crossScoreArray;
const std::vector<int>& State::missionScoreArray = record_.missionScoreArray;
const std::vector<int>& State::hideScoreArray = record_.hideScoreArray;
const std::vector<int>& State::toolArray = record_.toolArray;
const std::vector<int>& State::selectedArray = record_.selectedArray;
const std::vector<int>& State::failArray = record_.failArray;

// Callers compute indices without checking them first. With no mission or level chosen the level
// index is (0 - 1) * 13 + 0 - 1 = -14, which reads as 0 here.
int State::at(const std::vector<int>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return 0;
  return list[static_cast<std::size_t>(index)];
}

void State::put(std::vector<int>& list, int index, int value) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
  list[static_cast<std::size_t>(index)] = value;
}

// Call it once on a fresh record, since each list is appended to. The saved "13,5,0,0" gives
// crossArray 13, 5, 0, 0 and passMissionNum 1, because only a count above 12 means the mission's
// 13 levels are passed.
void State::initCross(const std::string& crossNumText, const std::string& crossScoreText,
                      const std::string& missionScoreText, const std::string& toolNumText) {
  record_.passCross = crossNumText;
  record_.crossScore = crossScoreText;
  record_.missionScore = missionScoreText;
  record_.toolNum = toolNumText;

  for (std::string_view field : splitFields(
           checkedText(savedKey::kPassed, record_.passCross, kMaxShortText), ',', kMissions)) {
    int value = clampField(readNumber(field), kLevels);
    record_.crossArray.push_back(value);
    if (value > 12) ++record_.passMissionNum;
  }
  // Splitting by mission first keeps a short group from pulling the next mission's scores forward:
  // its missing levels become zeros, and the list is 52 long in any case.
  for (std::string_view group :
       splitFields(checkedText(savedKey::kLevelScores, record_.crossScore, kMaxScoreText), '-',
                   kMissions)) {
    appendNumbers(record_.crossScoreArray, group, ',', kLevels);
  }
  appendNumbers(record_.toolArray, checkedText(savedKey::kTools, record_.toolNum, kMaxShortText),
                ',', kMissions);
  initScore();
}

// The bonus scores come from the record's own text, not from one passed to initCross. allScore is
// set last because it sums the mission totals appended just above.
void State::initScore() {
  appendNumbers(record_.missionScoreArray,
                checkedText(savedKey::kMissionTotals, record_.missionScore, kMaxShortText), ',',
                kMissions);
  for (std::string_view group : splitFields(record_.hideScore, '-', kMissions)) {
    appendNumbers(record_.hideScoreArray, group, ',', kSlots);
  }
  record_.allScore = getAllScore();
}

int State::getAllScore() {
  long long sum = 0;
  for (int v : record_.missionScoreArray) sum += v;
  return clampSum(sum);
}

// The level lists are flat: mission 2, level 3 is entry (2 - 1) * 13 + 3 - 1 = 15.
int State::getRoundScore() {
  return at(record_.crossScoreArray,
            (record_.nowMissionNum - 1) * kLevels + record_.nowCrossNum - 1);
}

int State::getHideScore() {
  // Three slots to a mission, so mission 2 owns entries 3, 4 and 5.
  int base = (record_.nowMissionNum - 1) * kSlots;
  return clampSum(static_cast<long long>(at(record_.hideScoreArray, base)) +
                  at(record_.hideScoreArray, base + 1) + at(record_.hideScoreArray, base + 2));
}

// Slots count from 1, so slot 1 of mission 2 is entry 3. Unlike setCrossScore this replaces the
// old value even when that was higher, and it saves nothing itself; getMissionScore carries the
// value into the saved total.
void State::setHideScore(int score) {
  const int slot = rules::bonusSlot(record_.nowCrossNum);
  // Other levels have no bonus door; a stray call must not write a neighbour.
  if (slot == 0) return;
  put(record_.hideScoreArray, (record_.nowMissionNum - 1) * kSlots + slot - 1, score);
}

void State::setCrossScore(int score) {
  int i = (record_.nowMissionNum - 1) * kLevels + record_.nowCrossNum - 1;
  // Needed although put checks as well: outside the list the old score reads as 0, so a positive
  // score would get past the next test and save 52 zeros over real progress.
  if (i < 0 || static_cast<std::size_t>(i) >= record_.crossScoreArray.size()) return;
  // Only a better score is kept; an equal or lower one costs no write.
  if (at(record_.crossScoreArray, i) >= score) return;
  put(record_.crossScoreArray, i, score);

  std::string text;
  const int last = kMissions * kLevels - 1;
  for (int k = 0; k <= last; ++k) {
    text += std::to_string(at(record_.crossScoreArray, k));
    // Entry 12 ends the first mission and is followed by a dash, entry 13 by a comma, and entry 51
    // by nothing.
    if ((k + 1) % kLevels != 0) {
      text += ',';
    } else if (k != last) {
      text += '-';
    }
  }
  save(savedKey::kLevelScores, text);
}

// More than a getter: it works out the total, stores and saves it if it beats the old one, and
// returns the stored best. Level scores of 5000 and bonuses of 300 make 15300; with 16000 already
// stored nothing is saved and 16000 comes back.
int State::getMissionScore() {
  const int m = record_.nowMissionNum;
  long long sum = 10000;
  for (int c = 0; c < kLevels; ++c) sum += at(record_.crossScoreArray, (m - 1) * kLevels + c);
  for (int s = 0; s < kSlots; ++s) sum += at(record_.hideScoreArray, (m - 1) * kSlots + s);
  const int total = clampSum(sum);
  // The range test comes first because a missing entry reads as 0, which the total would beat, and
  // an unloaded record would then be saved as zeros.
  if (m >= 1 && static_cast<std::size_t>(m) <= record_.missionScoreArray.size() &&
      at(record_.missionScoreArray, m - 1) < total) {
    put(record_.missionScoreArray, m - 1, total);
    save(savedKey::kMissionTotals, joinNumbers(record_.missionScoreArray, kMissions));
  }
  record_.allScore = getAllScore();
  return at(record_.missionScoreArray, m - 1);
}

int State::getNowMainCross() {
  return record_.nowCrossNum;
}

// Takes the count of whichever mission is current, so nowMissionNum must be set before this call;
// otherwise the earlier mission's count stays in use.
void State::setPassCross() {
  record_.passCrossNum = at(record_.crossArray, record_.nowMissionNum - 1);
}

// Writes that would land outside the loaded lists are dropped whole: saving
// the joined text of an unloaded record would overwrite real progress.
void State::changePassCross() {
  if (record_.nowMissionNum < 1 ||
      static_cast<std::size_t>(record_.nowMissionNum) > record_.crossArray.size())
    return;
  put(record_.crossArray, record_.nowMissionNum - 1, record_.passCrossNum);
  save(savedKey::kPassed, joinNumbers(record_.crossArray, kMissions));
}

bool State::countPassCross() {
  const int c = record_.nowCrossNum;
  // Only the level right after the passed ones moves the count. With 4 passed, winning level 5
  // makes it 5, while replaying level 3 changes nothing and returns false. Replaying level 13 of a
  // finished mission returns true again, still without a change.
  if (record_.passCrossNum + 1 != c) return c == record_.passCrossNum && c == 13;
  ++record_.passCrossNum;
  if (c <= 12) {
    changePassCross();
    return false;
  }
  // Counts the mission when it directly follows those already cleared: with passMissionNum 1,
  // finishing mission 2 makes it 2.
  if (record_.passMissionNum + 1 == record_.nowMissionNum) ++record_.passMissionNum;
  changePassCross();
  return true;
}

// The count stops at 0, so a delta of -1 on an empty tool leaves 0. A kind outside the list
// returns before the save, which would otherwise write zeros for a record not yet loaded. The text
// has four numbers, the same as the missions, hence kMissions below.
void State::setToolNum(int kind, int delta) {
  if (kind < 0 || static_cast<std::size_t>(kind) >= record_.toolArray.size()) return;
  put(record_.toolArray, kind,
      clampField(clampSum(static_cast<long long>(at(record_.toolArray, kind)) + delta)));
  save(savedKey::kTools, joinNumbers(record_.toolArray, kMissions));
}

int State::getTool(int kind) {
  return at(record_.toolArray, kind);
}

// Works before the load too, as failArray is sized from the start. With no level chosen the put
// falls outside the list and is ignored.
void State::addFail() {
  const int index = (record_.nowMissionNum - 1) * kLevels + record_.nowCrossNum - 1;
  put(record_.failArray, index, at(record_.failArray, index) + 1);
}

int State::getFails() {
  return at(record_.failArray, (record_.nowMissionNum - 1) * kLevels + record_.nowCrossNum - 1);
}

bool State::hasSavedRecord() {
  auto& store = engine::SettingsStore::shared();
  std::optional<std::string> flag = store.find(savedKey::kFirstRun);
  // An absent flag compares unequal to the text, so it takes the same path as a damaged one.
  if (flag == "true") return true;
  bool progress = false;
  for (std::string_view key : savedKey::kRecordTexts) {
    if (store.find(key)) progress = true;
  }
  if (!progress) return false;
  // Not a first run after all: first-run zeros would wipe the record. The
  // flag is mended, the record read as it is, and a copy kept in case.
  std::string copy = store.keepCopy();
  engine::logf(
      "progress: the first-run flag reads \"%s\" beside a saved record; kept a copy at "
      "%s and loading the record",
      flag ? flag->c_str() : "(absent)", copy.empty() ? "(none)" : copy.c_str());
  // Written only after the copy was asked for, so the store is still unchanged at that point.
  store.setBool(savedKey::kFirstRun, true);
  store.flush();
  return true;
}

// Empties the lists so that initCross can append again. The store and the watcher count are left
// alone.
void State::resetForRun() {
  record_ = Record{};
}

// Expects a record still at its defaults, because its texts are what gets written and its lists
// are appended to at the end.
void State::writeFirstRun() {
  // Held until the function returns, so the flag and the six texts form one commit despite the
  // flush after each. Otherwise a stop halfway could leave the flag set with texts absent.
  const SaveGroup group;
  auto& store = engine::SettingsStore::shared();
  auto write = [&store](std::string_view key, std::string_view value) {
    store.setString(key, value);
    store.flush();
  };
  store.setBool(savedKey::kFirstRun, true);
  store.flush();
  write(savedKey::kPassed, record_.passCross);
  write(savedKey::kLevelScores, record_.crossScore);
  write(savedKey::kMissionTotals, record_.missionScore);
  write(savedKey::kTools, record_.toolNum);
  write(savedKey::kWordDate, "0");
  write(savedKey::kShare, "0_0");
  // The arguments are the record's own strings, so initCross assigns each to itself, which leaves
  // it unchanged.
  initCross(record_.passCross, record_.crossScore, record_.missionScore, record_.toolNum);
}

std::string State::readSaved(std::string_view key) {
  return engine::SettingsStore::shared().getString(key, "");
}

void State::setDesignArea(int width, int height) {
  record_.sWidth = width;
  record_.sHeight = height;
}

void State::setNameFront(std::string prefix) {
  record_.nameFront = std::move(prefix);
}

// Sets the mission only; passCrossNum still belongs to the earlier one until openMission or
// setPassCross runs.
void State::chooseMission(int mission) {
  record_.isMainMenuClick = true;
  record_.nowMissionNum = mission;
}

void State::missionPassShown() {
  record_.isMainMenuClick = false;
}

void State::nextMission() {
  ++record_.nowMissionNum;
}

void State::openMission(int mission) {
  record_.nowMissionNum = mission;
  setPassCross();
}

void State::chooseLevel(int level) {
  record_.nowCrossNum = level;
}

void State::setLevel(int mission, int level) {
  record_.nowMissionNum = mission;
  record_.nowCrossNum = level;
}

// The mission goes in first because setPassCross looks up the count by it.
void State::openLevel(int mission, int level, std::vector<int> bottles) {
  setLevel(mission, level);
  setPassCross();
  chooseBottles(std::move(bottles));
}

void State::chooseBottles(std::vector<int> bottles) {
  record_.selectedArray = std::move(bottles);
}

// Slots count from 0 and must already exist: chooseBottles decides how many there are, and this
// never adds one.
void State::setBottle(int slot, int kind) {
  put(record_.selectedArray, slot, kind);
}

// The order matters: the score must be in its list before getMissionScore adds the list up. That
// call is made for its storing and saving, not for its result.
bool State::winLevel(int score) {
  const SaveGroup group;
  setCrossScore(score);
  const bool missionCleared = countPassCross();
  getMissionScore();
  return missionCleared;
}

void State::failLevel() {
  addFail();
}

bool State::buyTool(int kind, int price) {
  // Points equal to the price are enough: 500 points buy a tool at 500 and leave 0.
  if (record_.allScore < price) return false;
  setToolNum(kind, +1);
  record_.allScore -= price;
  return true;
}

void State::spendTool(int kind) {
  setToolNum(kind, -1);
}

void State::awardTool(int kind) {
  setToolNum(kind, +1);
}

// Copies the values before raising the count. Nested objects must end in reverse order, so that
// the outermost, which holds the player's own values, restores last.
State::Watching::Watching()
    : crossArray_(record_.crossArray),
      crossScoreArray_(record_.crossScoreArray),
      missionScoreArray_(record_.missionScoreArray),
      hideScoreArray_(record_.hideScoreArray),
      toolArray_(record_.toolArray),
      selectedArray_(record_.selectedArray),
      nowMissionNum_(record_.nowMissionNum),
      nowCrossNum_(record_.nowCrossNum),
      passCrossNum_(record_.passCrossNum),
      passMissionNum_(record_.passMissionNum),
      allScore_(record_.allScore) {
  ++watchers;
}

State::Watching::~Watching() {
  --watchers;
  // Assigned directly and not through the saving operations, so putting the values back writes
  // nothing to the store.
  record_.crossArray = crossArray_;
  record_.crossScoreArray = crossScoreArray_;
  record_.missionScoreArray = missionScoreArray_;
  record_.hideScoreArray = hideScoreArray_;
  record_.toolArray = toolArray_;
  record_.selectedArray = selectedArray_;
  record_.nowMissionNum = nowMissionNum_;
  record_.nowCrossNum = nowCrossNum_;
  record_.passCrossNum = passCrossNum_;
  record_.passMissionNum = passMissionNum_;
  record_.allScore = allScore_;
}

bool State::isWatching() {
  return watchers > 0;
}
