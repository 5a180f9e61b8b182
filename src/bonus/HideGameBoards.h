#pragma once
// The twelve bonus boards. They differ only in their monsters (one row of
// the board table each); HideGame7 puts its monsters on a windmill.

#include <array>

#include "bonus/HideGame.h"

struct EggSpot {
  float x, y;
  float scale;
  int rotation;  // whole degrees, clockwise positive
};

struct BoardLayout {
  std::array<const char*, 6> pictures;
  std::array<EggSpot, 6> spots;  // screen coordinates; windmill space for board 7
};

// The row of board 1 to 12, or null.
const BoardLayout* boardLayout(int board);

// Board number for a mission (1 to 4) and level (4, 7, 10), or 0 when that
// level has no bonus board.
int boardNumberFor(int mission, int cross);

// A new board 1 to 12, built for the current mission and level; null for any
// other number.
engine::Ref<HideGame> createHideGame(int board);

// A board built entirely from its row of the table.
template <int Board>
class TableHideGame : public HideGame {
 public:
  TableHideGame() { initEgges(); }
  void initEgges() override {
    addEggsFromTable(Board, nullptr);
    initEggMenu();
  }
};

class HideGame1 : public TableHideGame<1> {};
class HideGame2 : public TableHideGame<2> {};
class HideGame3 : public TableHideGame<3> {};
class HideGame4 : public TableHideGame<4> {};
class HideGame5 : public TableHideGame<5> {};
class HideGame6 : public TableHideGame<6> {};
class HideGame8 : public TableHideGame<8> {};
class HideGame9 : public TableHideGame<9> {};
class HideGame10 : public TableHideGame<10> {};
class HideGame11 : public TableHideGame<11> {};
class HideGame12 : public TableHideGame<12> {};
