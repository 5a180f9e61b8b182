#include "progress/State.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "pieces/LevelRules.h"

namespace {

constexpr int kMissions = 4;
constexpr int kLevels = 13;
constexpr int kSlots = 3;
// The longest texts the game writes: every number at its 10-digit maximum.
constexpr std::size_t kMaxShortText = kMissions * 10 + kMissions - 1;
constexpr std::size_t kMaxScoreText = kMissions * kLevels * 10 + kMissions * kLevels - 1;

// Sums of saved numbers are taken wide and kept in int range, like the
// numbers themselves.
int clampSum(long long sum) {
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Every saved number is 0 or more, a passed count at most 13.
int clampField(int value, int most = INT_MAX) {
  return std::clamp(value, 0, most);
}

// A text longer than any the game writes is not a record: read as empty.
std::string_view checkedText(const char* key, std::string_view text, std::size_t longest) {
  if (text.size() <= longest) return text;
  engine::logf("progress: the saved \"%s\" is %zu bytes long, more than any record; read as zeros",
               key, text.size());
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
    if (value > 2147483647LL) value = 2147483647LL;
  }
  return static_cast<int>(negative ? -value : value);
}

// Fields 1..n-1 end at the next separator, field n is the rest. A text with
// fewer separators gives empty (zero) fields for the missing ones.
std::vector<std::string_view> splitFields(std::string_view text, char separator, int n) {
  std::vector<std::string_view> fields;
  fields.reserve(static_cast<std::size_t>(n));
  std::size_t start = 0;
  for (int k = 0; k < n; ++k) {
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
      start = text.size() + 1;
    } else {
      fields.push_back(rest.substr(0, end));
      start += end + 1;
    }
  }
  return fields;
}

void appendNumbers(std::vector<int>& list, std::string_view text, char separator, int n) {
  for (std::string_view field : splitFields(text, separator, n)) {
    list.push_back(clampField(readNumber(field)));
  }
}

std::string joinNumbers(const std::vector<int>& list, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) {
    if (k > 0) out += ',';
    out += std::to_string(State::at(list, k));
  }
  return out;
}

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

int watchers = 0;

void save(std::string_view key, const std::string& value) {
  if (watchers > 0) return;
  auto& store = engine::SettingsStore::shared();
  store.setString(key, value);
  store.flush();
}

}  // namespace

int State::sWidth = 0;
int State::sHeight = 0;
std::string State::nameFront;
std::string State::passCross = "0,0,0,0";
std::string State::crossScore = defaultCrossScore();
std::string State::missionScore = "0,0,0,0";
std::string State::toolNum = "0,0,0,0";
std::string State::hideScore = "0,0,0-0,0,0-0,0,0-0,0,0";
int State::nowMissionNum = 0;
int State::nowCrossNum = 0;
int State::passCrossNum = 0;
int State::passMissionNum = 0;
int State::allScore = 0;
bool State::isMainMenuClick = false;
std::vector<int> State::crossArray;
std::vector<int> State::crossScoreArray;
std::vector<int> State::missionScoreArray;
std::vector<int> State::hideScoreArray;
std::vector<int> State::toolArray;
std::vector<int> State::selectedArray;
std::vector<int> State::failArray(kMissions* kLevels, 0);

int State::at(const std::vector<int>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return 0;
  return list[static_cast<std::size_t>(index)];
}

void State::put(std::vector<int>& list, int index, int value) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
  list[static_cast<std::size_t>(index)] = value;
}

void State::initCross(const std::string& crossNumText, const std::string& crossScoreText,
                      const std::string& missionScoreText, const std::string& toolNumText) {
  passCross = crossNumText;
  crossScore = crossScoreText;
  missionScore = missionScoreText;
  toolNum = toolNumText;

  for (std::string_view field :
       splitFields(checkedText("crossNum", passCross, kMaxShortText), ',', kMissions)) {
    int value = clampField(readNumber(field), kLevels);
    crossArray.push_back(value);
    if (value > 12) ++passMissionNum;
  }
  for (std::string_view group :
       splitFields(checkedText("crossScore", crossScore, kMaxScoreText), '-', kMissions)) {
    appendNumbers(crossScoreArray, group, ',', kLevels);
  }
  appendNumbers(toolArray, checkedText("toolNum", toolNum, kMaxShortText), ',', kMissions);
  initScore();
}

void State::initScore() {
  appendNumbers(missionScoreArray, checkedText("missionScore", missionScore, kMaxShortText), ',',
                kMissions);
  for (std::string_view group : splitFields(hideScore, '-', kMissions)) {
    appendNumbers(hideScoreArray, group, ',', kSlots);
  }
  allScore = getAllScore();
}

int State::getAllScore() {
  long long sum = 0;
  for (int v : missionScoreArray) sum += v;
  return clampSum(sum);
}

int State::getRoundScore() {
  return at(crossScoreArray, (nowMissionNum - 1) * kLevels + nowCrossNum - 1);
}

int State::getHideScore() {
  int base = (nowMissionNum - 1) * kSlots;
  return clampSum(static_cast<long long>(at(hideScoreArray, base)) + at(hideScoreArray, base + 1) +
                  at(hideScoreArray, base + 2));
}

void State::setHideScore(int score) {
  const int slot = rules::bonusSlot(nowCrossNum);
  // Other levels have no bonus door; a stray call must not write a neighbour.
  if (slot == 0) return;
  put(hideScoreArray, (nowMissionNum - 1) * kSlots + slot - 1, score);
}

void State::setCrossScore(int score) {
  int i = (nowMissionNum - 1) * kLevels + nowCrossNum - 1;
  if (i < 0 || static_cast<std::size_t>(i) >= crossScoreArray.size()) return;
  if (at(crossScoreArray, i) >= score) return;
  put(crossScoreArray, i, score);

  std::string text;
  const int last = kMissions * kLevels - 1;
  for (int k = 0; k <= last; ++k) {
    text += std::to_string(at(crossScoreArray, k));
    if ((k + 1) % kLevels != 0) {
      text += ',';
    } else if (k != last) {
      text += '-';
    }
  }
  save("crossScore", text);
}

int State::getMissionScore() {
  const int m = nowMissionNum;
  long long sum = 10000;
  for (int c = 0; c < kLevels; ++c) sum += at(crossScoreArray, (m - 1) * kLevels + c);
  for (int s = 0; s < kSlots; ++s) sum += at(hideScoreArray, (m - 1) * kSlots + s);
  const int total = clampSum(sum);
  if (m >= 1 && static_cast<std::size_t>(m) <= missionScoreArray.size() &&
      at(missionScoreArray, m - 1) < total) {
    put(missionScoreArray, m - 1, total);
    save("missionScore", joinNumbers(missionScoreArray, kMissions));
  }
  allScore = getAllScore();
  return at(missionScoreArray, m - 1);
}

int State::getNowMainCross() {
  return nowCrossNum;
}

void State::setPassCross() {
  passCrossNum = at(crossArray, nowMissionNum - 1);
}

// Writes that would land outside the loaded lists are dropped whole: saving
// the joined text of an unloaded record would overwrite real progress.
void State::changePassCross() {
  if (nowMissionNum < 1 || static_cast<std::size_t>(nowMissionNum) > crossArray.size()) return;
  put(crossArray, nowMissionNum - 1, passCrossNum);
  save("crossNum", joinNumbers(crossArray, kMissions));
}

bool State::countPassCross() {
  const int c = nowCrossNum;
  if (passCrossNum + 1 != c) return c == passCrossNum && c == 13;
  ++passCrossNum;
  if (c <= 12) {
    changePassCross();
    return false;
  }
  if (passMissionNum + 1 == nowMissionNum) ++passMissionNum;
  changePassCross();
  return true;
}

void State::setToolNum(int kind, int delta) {
  if (kind < 0 || static_cast<std::size_t>(kind) >= toolArray.size()) return;
  put(toolArray, kind, clampField(clampSum(static_cast<long long>(at(toolArray, kind)) + delta)));
  save("toolNum", joinNumbers(toolArray, kMissions));
}

int State::getTool(int kind) {
  return at(toolArray, kind);
}

void State::addFail() {
  const int index = (nowMissionNum - 1) * kLevels + nowCrossNum - 1;
  put(failArray, index, at(failArray, index) + 1);
}

int State::getFails() {
  return at(failArray, (nowMissionNum - 1) * kLevels + nowCrossNum - 1);
}

bool State::hasSavedRecord() {
  auto& store = engine::SettingsStore::shared();
  std::optional<std::string> flag = store.find("cross");
  if (flag == "true") return true;
  bool progress = false;
  for (const char* key : {"crossNum", "crossScore", "missionScore", "toolNum"}) {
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
  store.setBool("cross", true);
  store.flush();
  return true;
}

void State::resetForRun() {
  sWidth = 0;
  sHeight = 0;
  nameFront.clear();
  passCross = "0,0,0,0";
  crossScore = defaultCrossScore();
  missionScore = "0,0,0,0";
  toolNum = "0,0,0,0";
  hideScore = "0,0,0-0,0,0-0,0,0-0,0,0";
  nowMissionNum = 0;
  nowCrossNum = 0;
  passCrossNum = 0;
  passMissionNum = 0;
  allScore = 0;
  isMainMenuClick = false;
  crossArray.clear();
  crossScoreArray.clear();
  missionScoreArray.clear();
  hideScoreArray.clear();
  toolArray.clear();
  selectedArray.clear();
  failArray.assign(kMissions * kLevels, 0);
}

State::Watching::Watching()
    : crossArray_(crossArray),
      crossScoreArray_(crossScoreArray),
      missionScoreArray_(missionScoreArray),
      hideScoreArray_(hideScoreArray),
      toolArray_(toolArray),
      selectedArray_(selectedArray),
      nowMissionNum_(nowMissionNum),
      nowCrossNum_(nowCrossNum),
      passCrossNum_(passCrossNum),
      passMissionNum_(passMissionNum),
      allScore_(allScore) {
  ++watchers;
}

State::Watching::~Watching() {
  --watchers;
  crossArray = crossArray_;
  crossScoreArray = crossScoreArray_;
  missionScoreArray = missionScoreArray_;
  hideScoreArray = hideScoreArray_;
  toolArray = toolArray_;
  selectedArray = selectedArray_;
  nowMissionNum = nowMissionNum_;
  nowCrossNum = nowCrossNum_;
  passCrossNum = passCrossNum_;
  passMissionNum = passMissionNum_;
  allScore = allScore_;
}

bool State::isWatching() {
  return watchers > 0;
}
