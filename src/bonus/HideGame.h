#pragma once
// A bonus board: six hidden monsters; the first tap draws a prize, shows it
// at the monster, records it, and 1.3 s later the board closes and reports
// the prize ("showHideResult"). Later taps are ignored.
//
// The numbered boards build their monsters in their own constructors
// (initEgges), after this base part has set up the background.

#include <string_view>
#include <vector>

#include "engine/Menu.h"
#include "engine/Sprite.h"

class EventManager;

class HideGame : public engine::Sprite {
 public:
  HideGame();

  virtual void initEgges();
  virtual void initBg();
  virtual void initEggesArray();
  // `position` is in screen coordinates; `parent` null means the board.
  virtual void addEgg(std::string_view spritePicture, std::string_view itemPicture,
                      engine::Vec2 position, float scale, int rotation, engine::Node* parent);
  virtual void initEggMenu();
  virtual void checkPrize(engine::MenuItem* item);
  virtual void addScore(engine::Vec2 point, int value);
  virtual void close();

  // The prize for a draw r of 1 to 100: 6666 points, 5555 points, or 0 (a tool).
  static int prizeForDraw(int r);
  // The bonus slot (1, 2, 3) of a level (4, 7, 10); 0 for any other level.
  static int slotOfCross(int cross);

  bool isPrizeTaken() const { return prizeTaken; }
  int getPrize() const { return prize; }
  const std::vector<engine::Ref<engine::MenuItem>>& getEgges() const { return eggesArray; }

  static constexpr int kEggTag = 10;
  static constexpr float kCloseDelay = 1.3f;

 protected:
  // Six addEgg calls from the board's row of the table.
  void addEggsFromTable(int board, engine::Node* parent);

  EventManager* eventManager = nullptr;
  std::vector<engine::Ref<engine::MenuItem>> eggesArray;
  bool prizeTaken = false;
  int prize = 0;
};
