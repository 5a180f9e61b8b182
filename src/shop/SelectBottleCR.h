#pragma once
// Bottle selection before a level: three slots filled left to right with the
// bottle kinds the mission offers; the choice goes to State::selectedArray.

#include <array>
#include <functional>
#include <vector>

#include "engine/Menu.h"
#include "shell/PackBar.h"
#include "shell/SpriteContainer.h"

class EventManager;

class SelectBottleCR : public SpriteContainer {
 public:
  SelectBottleCR();
  // Forgets the slots; done as the screen leaves the tree.
  virtual void clear();
  void onExit() override;
  virtual void selectBottle(engine::MenuItem* item);
  virtual void addBottle(engine::MenuItem* item, int slot);
  virtual void close(engine::MenuItem* item);
  virtual void go(engine::MenuItem* item);
  virtual void clearSelect(engine::MenuItem* item);
  virtual void addHuiSprite(int kind, engine::Vec2 point);
  // A glow behind the kind's card; the choice stays the player's.
  void showHint(int kind);

  // What a mission allows for a bottle kind.
  enum class KindRule { Locked, Once, Any };
  static KindRule ruleFor(int mission, int kind);

  engine::Menu* getBottleMenu() const { return bottleMenu.get(); }

  // The bottle kind a level's recorded win uses (0: none known). The binary
  // sets it, as the recorded solutions live in a layer above this one.
  using HintSource = std::function<int(int mission, int level)>;
  static void setHintSource(HintSource source);
  // Losses of a level before the screen points at its bottle.
  static constexpr int kFailsBeforeHint = 2;
  // The kind pointed at, 0 for none.
  int getHintKind() const { return hintKind; }

  static constexpr float kSlotY = 229;
  // Items above this height are the copies in the slots, below it the kinds.
  static constexpr float kSlotLine = 100;

 private:
  std::vector<int> slotX;
  std::array<bool, 4> kindChosen{};
  int hintKind = 0;
  engine::Ref<engine::Menu> bottleMenu;
  engine::Ref<PackBar> packBar;
  EventManager* eventManager = nullptr;
};
