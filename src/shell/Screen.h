#pragma once
// The screens the root layer switches between; "changeMain" carries the
// number as decimal text.

#include <string_view>

enum class Screen : int {
  Home = 0,
  SelectBottle = 1,
  Game = 2,
  MissionMenu = 3,
  LevelMenu = 4,
  MissionPass = 5,
};

inline constexpr int kScreenCount = 6;

constexpr std::string_view screenPayload(Screen screen) {
  constexpr std::string_view texts[kScreenCount] = {"0", "1", "2", "3", "4", "5"};
  return texts[static_cast<int>(screen)];
}
