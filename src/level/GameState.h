#pragma once
// The fixed level content: the 52 level texts with their entry counts, and
// the piece outlines. All data is compiled in (tools/levelgen writes the
// definitions from assets/levels); GameState has no instances.

#include <box2d/b2_math.h>

#include <array>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

class GameState {
 public:
  GameState() = delete;

  // Table N = (mission - 1) * 13 + level. Entries are joined by '?', each
  // entry has 7 comma-separated fields.
  static const std::string_view crosst_1;
  static const int crosst_1_num;
  static const std::string_view crosst_2;
  static const int crosst_2_num;
  static const std::string_view crosst_3;
  static const int crosst_3_num;
  static const std::string_view crosst_4;
  static const int crosst_4_num;
  static const std::string_view crosst_5;
  static const int crosst_5_num;
  static const std::string_view crosst_6;
  static const int crosst_6_num;
  static const std::string_view crosst_7;
  static const int crosst_7_num;
  static const std::string_view crosst_8;
  static const int crosst_8_num;
  static const std::string_view crosst_9;
  static const int crosst_9_num;
  static const std::string_view crosst_10;
  static const int crosst_10_num;
  static const std::string_view crosst_11;
  static const int crosst_11_num;
  static const std::string_view crosst_12;
  static const int crosst_12_num;
  static const std::string_view crosst_13;
  static const int crosst_13_num;
  static const std::string_view crosst_14;
  static const int crosst_14_num;
  static const std::string_view crosst_15;
  static const int crosst_15_num;
  static const std::string_view crosst_16;
  static const int crosst_16_num;
  static const std::string_view crosst_17;
  static const int crosst_17_num;
  static const std::string_view crosst_18;
  static const int crosst_18_num;
  static const std::string_view crosst_19;
  static const int crosst_19_num;
  static const std::string_view crosst_20;
  static const int crosst_20_num;
  static const std::string_view crosst_21;
  static const int crosst_21_num;
  static const std::string_view crosst_22;
  static const int crosst_22_num;
  static const std::string_view crosst_23;
  static const int crosst_23_num;
  static const std::string_view crosst_24;
  static const int crosst_24_num;
  static const std::string_view crosst_25;
  static const int crosst_25_num;
  static const std::string_view crosst_26;
  static const int crosst_26_num;
  static const std::string_view crosst_27;
  static const int crosst_27_num;
  static const std::string_view crosst_28;
  static const int crosst_28_num;
  static const std::string_view crosst_29;
  static const int crosst_29_num;
  static const std::string_view crosst_30;
  static const int crosst_30_num;
  static const std::string_view crosst_31;
  static const int crosst_31_num;
  static const std::string_view crosst_32;
  static const int crosst_32_num;
  static const std::string_view crosst_33;
  static const int crosst_33_num;
  static const std::string_view crosst_34;
  static const int crosst_34_num;
  static const std::string_view crosst_35;
  static const int crosst_35_num;
  static const std::string_view crosst_36;
  static const int crosst_36_num;
  static const std::string_view crosst_37;
  static const int crosst_37_num;
  static const std::string_view crosst_38;
  static const int crosst_38_num;
  static const std::string_view crosst_39;
  static const int crosst_39_num;
  static const std::string_view crosst_40;
  static const int crosst_40_num;
  static const std::string_view crosst_41;
  static const int crosst_41_num;
  static const std::string_view crosst_42;
  static const int crosst_42_num;
  static const std::string_view crosst_43;
  static const int crosst_43_num;
  static const std::string_view crosst_44;
  static const int crosst_44_num;
  static const std::string_view crosst_45;
  static const int crosst_45_num;
  static const std::string_view crosst_46;
  static const int crosst_46_num;
  static const std::string_view crosst_47;
  static const int crosst_47_num;
  static const std::string_view crosst_48;
  static const int crosst_48_num;
  static const std::string_view crosst_49;
  static const int crosst_49_num;
  static const std::string_view crosst_50;
  static const int crosst_50_num;
  static const std::string_view crosst_51;
  static const int crosst_51_num;
  static const std::string_view crosst_52;
  static const int crosst_52_num;

  // Outline k (1..30) is index k - 1; metres about the picture centre,
  // counter-clockwise. Empty until initVertices().
  static std::vector<std::vector<b2Vec2>> verticesArray;
  static std::vector<int> verticesCountArray;

  // The current level's (State::nowMissionNum, State::nowCrossNum) entry
  // count as text for what == 1, else its text. Outside missions 1..4 and
  // levels 1..13: "0" and "". The count text stays valid until the next call.
  static std::string_view getNowCrosst(int what);
  // The same by mission and level, for tools and tests.
  static std::string_view crosstFor(int mission, int level);
  static int crosstNumFor(int mission, int level);

  // Fills the outline lists once; later calls change nothing.
  static void initVertices();

  // Generated alongside the texts: the tables in order, and the outlines in
  // points as authored.
  static const std::array<const std::string_view*, 52> tables;
  static const std::array<const int*, 52> tableCounts;
  static const std::vector<std::vector<engine::Vec2>> authoredOutlines;
};
