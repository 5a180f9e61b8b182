#pragma once
// The keys the progress record keeps in the settings store. Their names are
// what earlier versions saved under, so a saved file loads unchanged.

#include <string_view>

namespace savedKey {

// True once the first run has written the defaults below.
inline constexpr std::string_view kFirstRun = "cross";
inline constexpr std::string_view kPassed = "crossNum";
inline constexpr std::string_view kLevelScores = "crossScore";
inline constexpr std::string_view kMissionTotals = "missionScore";
inline constexpr std::string_view kTools = "toolNum";
// Written by the first run only, read by nothing.
inline constexpr std::string_view kWordDate = "wordDate";
inline constexpr std::string_view kShare = "share";

// The four texts of the record; any one of them present means a record was
// saved.
inline constexpr std::string_view kRecordTexts[] = {kPassed, kLevelScores, kMissionTotals, kTools};

}  // namespace savedKey
