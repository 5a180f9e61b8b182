#pragma once
// Every kind of piece, as a sprite's tag carries it. The numbers are what the
// level tables, the bottle queue and the saved solutions write, so they never
// change; code names them and asks the predicates below.

namespace piece {

enum Kind : int {
  // A body that carries no sprite.
  None = -1000,
  Ground = -1,
  Wood = 0,
  // Cows: 2 in every table; 1 is freed the same way.
  OldCow = 1,
  Cow = 2,
  // Health pictures, 10 to 19; 10 is the one the tables use.
  Health = 10,
  HealthLast = 19,
  Monster = 20,
  // The chosen bottles: plain, steered, sped up, split.
  PlainBottle = 30,
  SteerBottle = 31,
  FastBottle = 32,
  SplitBottle = 33,
  ToolBottle = 34,
  Door = 50,
  HiddenDoor = 60,
  Cannon = 100,
  Stone = 101,
  // The two halves of a split bottle.
  SplitHalfOne = 331,
  SplitHalfTwo = 332,
};

constexpr bool isCow(int kind) {
  return kind == OldCow || kind == Cow;
}
// The chosen bottles; the tool bottle and the split halves are not among them.
constexpr bool isBottle(int kind) {
  return kind >= PlainBottle && kind <= SplitBottle;
}
constexpr bool isHealth(int kind) {
  return kind >= Health && kind <= HealthLast;
}
constexpr bool isSplitHalf(int kind) {
  return kind == SplitHalfOne || kind == SplitHalfTwo;
}
constexpr bool isDoor(int kind) {
  return kind == Door || kind == HiddenDoor;
}
// The kind of the bottle chosen as `choice` (1 plain, 2 to 4 the others).
constexpr int bottleForChoice(int choice) {
  return choice == 1 ? PlainBottle : choice + PlainBottle - 1;
}

}  // namespace piece
