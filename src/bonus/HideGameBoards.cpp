/*
 * Turns a mission and level into a bonus board and holds the monster layouts. A board number from
 * 1 to 12 picks both a row of kBoards and an entry of kFactories, so the two arrays must keep the
 * same order. The host asks boardNumberFor for the number and createHideGame for the board, whose
 * constructor then reads its row through boardLayout.
 */
#include "bonus/HideGameBoards.h"

#include "bonus/HideGame7.h"

namespace {

// Fills all six entries with one picture, because addEggsFromTable uses the same index for
// pictures and spots.
constexpr std::array<const char*, 6> same(const char* picture) {
  return {picture, picture, picture, picture, picture, picture};
}

// Positions match the hiding places painted into each board's background.
constexpr BoardLayout kBoards[12] = {
    {same("hide_cross_guai1_1.png"),
     {{{404, 102, 1, 0},
       {124, 140, 0.83f, 0},
       {674, 140, 0.83f, 0},
       {288, 221, 0.64f, 0},
       {536, 211, 0.64f, 0},
       {420, 261, 0.52f, 0}}}},
    {same("hide_cross_guai1_2.png"),
     {{{219, 296, 0.85f, 0},
       {415, 296, 0.85f, 0},
       {588, 296, 0.85f, 0},
       {211, 188, 1, 0},
       {409, 188, 1, 0},
       {587, 188, 1, 0}}}},
    {{"hide_cross_guai1_3_1.png", "hide_cross_guai1_3_2.png", "hide_cross_guai1_3_3.png",
      "hide_cross_guai1_3_4.png", "hide_cross_guai1_3_5.png", "hide_cross_guai1_3_6.png"},
     {{{370, 239, 1, 0},
       {518, 168, 1, 0},
       {667, 272, 1, 0},
       {515, 379, 1, 0},
       {196, 209, 1, 0},
       {284, 389, 1, 0}}}},
    {same("hide_cross_guai2_1.png"),
     {{{360, 105, 1, 0},
       {626, 125, 0.83f, 0},
       {126, 135, 0.67f, 0},
       {236, 198, 0.45f, 0},
       {496, 184, 0.58f, 0},
       {738, 189, 0.45f, 0}}}},
    {same("hide_cross_guai2_2.png"),
     {{{412, 316, 1, 0},
       {216, 290, 1, -26},
       {288, 399, 0.88f, -20},
       {413, 432, 0.71f, 3},
       {532, 409, 0.85f, 18},
       {595, 263, 0.85f, 24}}}},
    {same("hide_cross_guai2_3.png"),
     {{{385, 95, 1, 0},
       {277, 347, 1, 0},
       {659, 275, 1, 0},
       {112, 284, 0.85f, 0},
       {490, 420, 0.85f, 0},
       {475, 243, 0.65f, 0}}}},
    // In the windmill's own space.
    {same("hide_cross_guai3_1.png"),
     {{{76, -8, 1, 1},
       {269, -8, 1, 1},
       {-15, 156, 1, 1},
       {367, 146, 1, 1},
       {78, 303, 1, 1},
       {269, 303, 1, 1}}}},
    {same("hide_cross_guai3_2.png"),
     {{{439, 240, 1, 0},
       {464, 399, 1, 0},
       {225, 266, 1, 0},
       {703, 305, 1, 0},
       {187, 105, 1, 0},
       {577, 122, 1, 0}}}},
    {same("hide_cross_guai3_3.png"),
     {{{415, 415, 1, 0},
       {261, 331, 1, 0},
       {560, 331, 1, 0},
       {258, 159, 1, 0},
       {564, 159, 1, 0},
       {397, 76, 1, 0}}}},
    {same("hide_cross_guai4_1.png"),
     {{{409, 93, 1, 0},
       {660, 194, 1, 0},
       {181, 171, 0.84f, 0},
       {534, 285, 0.8f, 0},
       {281, 296, 0.8f, 0},
       {421, 377, 0.67f, 0}}}},
    {same("hide_cross_guai4_2.png"),
     {{{418, 75, 1.23f, 0},
       {182, 132, 0.97f, 0},
       {558, 232, 1.04f, 0},
       {629, 111, 0.97f, 15},
       {318, 350, 1.04f, -15},
       {455, 419, 0.91f, 0}}}},
    {same("hide_cross_guai4_3.png"),
     {{{520, 172, 1, 0},
       {301, 138, 0.9f, 0},
       {142, 282, 0.69f, 0},
       {368, 378, 0.63f, 0},
       {693, 321, 0.8f, 0},
       {560, 345, 0.51f, 0}}}},
};

// Gives the board classes creation functions of one common type, so that they fit into a single
// table.
template <class Board>
engine::Ref<HideGame> build() {
  return engine::make<Board>();
}

using Factory = engine::Ref<HideGame> (*)();
// An entry's place is its board number minus 1. The background comes from the current mission and
// level but the monsters from the class, so a swapped entry would put monsters on the wrong
// picture.
constexpr Factory kFactories[12] = {
    build<HideGame1>, build<HideGame2>,  build<HideGame3>,  build<HideGame4>,
    build<HideGame5>, build<HideGame6>,  build<HideGame7>,  build<HideGame8>,
    build<HideGame9>, build<HideGame10>, build<HideGame11>, build<HideGame12>,
};

}  // namespace

// Board 1 is row 0; 0 and 13 give null, on which addEggsFromTable adds nothing.
const BoardLayout* boardLayout(int board) {
  return board >= 1 && board <= 12 ? &kBoards[board - 1] : nullptr;
}

// Each mission has three boards in a row: mission 3, level 4 gives 3 * 2 + 1 = 7, and mission 4,
// level 10 gives 3 * 3 + 3 = 12. Slot 0 must be refused, or mission 2 would yield 3, a board of
// mission 1.
int boardNumberFor(int mission, int cross) {
  const int slot = HideGame::slotOfCross(cross);
  if (mission < 1 || mission > 4 || slot == 0) return 0;
  return 3 * (mission - 1) + slot;
}

engine::Ref<HideGame> createHideGame(int board) {
  // Tested before the table is indexed; the 0 that boardNumberFor returns ends here as null, and
  // the host then opens nothing.
  if (board < 1 || board > 12) return nullptr;
  return kFactories[board - 1]();
}
