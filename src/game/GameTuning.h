#pragma once
// The game screen's timings and scores, shared by its files.

namespace tuning {

inline constexpr float kSettleInterval = 0.3f;
inline constexpr float kOpeningGlide = 1.5f;
inline constexpr float kReturnAfterThrow = 1.0f;
inline constexpr float kFailDelay = 5.0f;
inline constexpr int kStartScore = 10000;
inline constexpr double kSettleDistance = 0.2;
// A bottle past this (60 m) has left the level.
inline constexpr float kLevelRight = 1920;

inline int levelBonus(int usedBottles) {
  return 30000 - 10000 * usedBottles;
}

}  // namespace tuning
