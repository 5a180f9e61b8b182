#pragma once
// The rules that depend on a level's number (1 to 13 in every mission), and
// the thrown bottle's physics. The game, the level checker and the art
// generator all read them here.

#include <algorithm>
#include <array>
#include <span>

namespace rules {

inline constexpr int kLevelsPerMission = 13;
// Levels with flying monsters and the tool button.
inline constexpr std::array<int, 5> kToolLevels{3, 5, 6, 8, 9};
// Levels with a bonus door; the position in this list is the bonus slot.
inline constexpr std::array<int, 3> kBonusLevels{4, 7, 10};

constexpr bool isToolLevel(int level) {
  return std::find(kToolLevels.begin(), kToolLevels.end(), level) != kToolLevels.end();
}
constexpr bool isBonusLevel(int level) {
  return std::find(kBonusLevels.begin(), kBonusLevels.end(), level) != kBonusLevels.end();
}
// The bonus slot (1 to 3) of a bonus level, 0 for any other level.
constexpr int bonusSlot(int level) {
  const auto* at = std::find(kBonusLevels.begin(), kBonusLevels.end(), level);
  return at == kBonusLevels.end() ? 0 : static_cast<int>(at - kBonusLevels.begin()) + 1;
}

// Whether the selection screen lets a player fill the three slots so: kinds
// the mission offers (the plain bottle and the mission's own special; mission 4
// all of them), the limited kinds once each.
constexpr bool bottlesAllowed(int mission, std::span<const int> bottles) {
  if (bottles.size() != 3) return false;
  int count[5] = {0, 0, 0, 0, 0};
  for (int kind : bottles) {
    if (kind < 1 || kind > 4) return false;
    ++count[kind];
  }
  if (mission >= 1 && mission <= 3) {
    const int special = mission + 1;
    for (int kind = 2; kind <= 4; ++kind)
      if (count[kind] > (kind == special ? 1 : 0)) return false;
    return true;
  }
  if (mission == 4) {
    for (int kind = 1; kind <= 4; ++kind)
      if (count[kind] > 1) return false;
    return true;
  }
  return false;
}

// A bottle is a disc of 8.5 points; the tool bottle is lighter.
struct BottlePhysics {
  float radius;  // metres
  float density;
  float friction;
  float restitution;
};
inline constexpr BottlePhysics kBottle{0.265625f, 2.5f, 0.99f, 0.2f};
inline constexpr BottlePhysics kToolBottle{0.265625f, 2.0f, 0.99f, 0.2f};

}  // namespace rules
