/*
 * Runs the bottle selection screen and keeps State::selectedArray in step with the pictures in the
 * three slots. Cards and slot copies share one menu and one callback, selectBottle, which tells
 * them apart by position. A copy is taken out again; a card is checked against the mission's rule
 * and goes through addBottle into the first empty slot. The go button starts the level once no
 * slot is empty and PackBar reports ready.
 */
#include "shop/SelectBottleCR.h"

#include "engine/Log.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/PackBar.h"
#include "shell/Screen.h"

namespace {

using Rule = SelectBottleCR::KindRule;

// Rows: missions 1 to 4; columns: bottle kinds 1 to 4.
constexpr Rule kRules[4][4] = {
    {Rule::Any, Rule::Once, Rule::Locked, Rule::Locked},
    {Rule::Any, Rule::Locked, Rule::Once, Rule::Locked},
    {Rule::Any, Rule::Locked, Rule::Locked, Rule::Once},
    {Rule::Once, Rule::Once, Rule::Once, Rule::Once},
};

struct KindButton {
  float x, y;
};
// One row, so the four cards stand level on the panel inside the screen
// (once at 72, 84, 57 and 87, the lowest running off the bottom edge).
SelectBottleCR::HintSource& hintSource() {
  // Built on first use, so setHintSource may be called before any screen exists, whatever the
  // order of static initialisation.
  static SelectBottleCR::HintSource source;
  return source;
}

// Indexed by kind - 1. The height must stay below kSlotLine (74 against 100), as selectBottle and
// clearSelect take a higher item for a slot copy.
constexpr KindButton kKindButtons[4] = {{257, 74}, {392, 74}, {529, 74}, {666, 74}};

}  // namespace

SelectBottleCR::KindRule SelectBottleCR::ruleFor(int mission, int kind) {
  // Numbers out of range count as Locked. showHint relies on this: a hint of 0 ends there instead
  // of indexing the card table with -1.
  if (mission < 1 || mission > 4 || kind < 1 || kind > 4) return Rule::Locked;
  return kRules[mission - 1][kind - 1];
}

void SelectBottleCR::setHintSource(HintSource source) {
  hintSource() = std::move(source);
}

SelectBottleCR::SelectBottleCR() {
  std::string name = engine::format("%sselect_bottle_bg.jpg", State::nameFront.c_str());
  initWithFile(name);
  setPosition(static_cast<float>(State::sWidth / 2), static_cast<float>(State::sHeight / 2));

  State::chooseBottles({});

  auto closeItem = engine::MenuItem::create("btn_close.png", "btn_close.png",
                                            [this](engine::MenuItem* item) { close(item); });
  closeItem->setPosition(static_cast<float>(State::sWidth - 60),
                         static_cast<float>(State::sHeight - 60));
  auto goItem = engine::MenuItem::create("btn_select_bottle_ok.png", "btn_select_bottle_ok.png",
                                         [this](engine::MenuItem* item) { go(item); });
  goItem->setPosition(595, 236);
  auto clearItem = engine::MenuItem::create("btn_select_clear.png", "btn_select_clear.png",
                                            [this](engine::MenuItem* item) { clearSelect(item); });
  clearItem->setPosition(182, 236);
  std::vector<engine::Ref<engine::MenuItem>> kinds;
  for (int kind = 1; kind <= 4; ++kind) {
    name = engine::format("select_bottle_b%i.png", kind);
    auto item = engine::MenuItem::create(
        name, name, [this](engine::MenuItem* pressed) { selectBottle(pressed); });
    // The tag carries the bottle kind, 1 to 4; the callbacks read it to learn which card was
    // pressed.
    item->setTag(kind);
    item->setPosition(kKindButtons[kind - 1].x, kKindButtons[kind - 1].y);
    kinds.push_back(item);
  }

  slotX = {273, 389, 507};
  // A 0 marks an empty slot, which both selectBottle and go look for.
  State::chooseBottles({0, 0, 0});

  // Under the cards, so the glow rims the card it points at.
  if (State::getFails() >= kFailsBeforeHint && hintSource())
    showHint(hintSource()(State::nowMissionNum, State::nowCrossNum));

  bottleMenu = engine::Menu::create(closeItem, goItem, clearItem);
  for (auto& item : kinds) bottleMenu->addChild(item);
  bottleMenu->setPosition(0, 0);
  addChild(bottleMenu);

  // Done after the menu is added, so the grey pictures lie over the locked cards. In mission 1
  // these are kinds 3 and 4.
  for (auto& item : kinds) {
    if (ruleFor(State::nowMissionNum, item->getTag()) != Rule::Locked) continue;
    item->setEnabled(false);
    addHuiSprite(item->getTag(), item->getPosition());
  }

  // The level cannot start before its pictures are in (in the
  // browser): the bar shows how far they are.
  packBar = PackBar::forLevel(State::nowMissionNum);
  packBar->setPosition(static_cast<float>(State::sWidth / 2), 150);
  addChild(packBar);

  eventManager = EventManager::instance();
}

void SelectBottleCR::clear() {
  // With no slot positions left, addBottle refuses every slot. State::selectedArray is not
  // touched, so the choice outlives the screen.
  slotX.clear();
  kindChosen.fill(false);
}

void SelectBottleCR::onExit() {
  clear();
  SpriteContainer::onExit();
}

void SelectBottleCR::addHuiSprite(int kind, engine::Vec2 point) {
  const std::string name = engine::format("select_bottle_b%is.png", kind);
  auto grey = engine::Sprite::create(name);
  grey->setPosition(point);
  addChild(grey);
}

void SelectBottleCR::showHint(int kind) {
  if (ruleFor(State::nowMissionNum, kind) == Rule::Locked) return;
  // Set only past the check, so getHintKind stays 0 when the mission locks the kind.
  hintKind = kind;
  auto glow = engine::Sprite::create("select_bottle_hint.png");
  glow->setPosition(kKindButtons[kind - 1].x, kKindButtons[kind - 1].y);
  addChild(glow);
}

void SelectBottleCR::selectBottle(engine::MenuItem* item) {
  const int tag = item->getTag();
  const engine::Vec2 p = item->getPosition();
  for (std::size_t i = 0; i < 3 && i < slotX.size(); ++i) {
    // The exact comparison of x holds because addBottle placed the copy from the same slotX value.
    // With {1, 1, 2} chosen, kind alone is ambiguous; x = 389 picks slot 1.
    if (tag == State::selectedArray[i] && p.y > kSlotLine && p.x == static_cast<float>(slotX[i])) {
      // A copy in a slot: touching it empties that slot only.
      kindChosen[tag - 1] = false;
      bottleMenu->removeChild(item, true);
      State::setBottle(static_cast<int>(i), 0);
      return;
    }
  }

  // A gap is filled before later slots: {1, 0, 3} gives slot 1.
  int slot = -1;
  for (int i = 0; i < 3; ++i) {
    if (State::selectedArray[i] == 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return;

  switch (ruleFor(State::nowMissionNum, tag)) {
    case Rule::Locked:
      return;
    case Rule::Once:
      // A second press is ignored until the copy is taken out or the slots are cleared. Mission 4
      // has this rule for all four kinds, so its three bottles must differ.
      if (kindChosen[tag - 1]) return;
      kindChosen[tag - 1] = true;
      addBottle(item, slot);
      return;
    case Rule::Any:
      addBottle(item, slot);
      return;
  }
}

void SelectBottleCR::addBottle(engine::MenuItem* item, int slot) {
  if (slot < 0 || slot >= static_cast<int>(slotX.size())) return;
  const int tag = item->getTag();
  // State is written together with the copy: selectBottle later recognises the copy by finding its
  // tag in this slot.
  State::setBottle(slot, tag);
  const std::string name = engine::format("select_bottle_b%i.png", tag);
  auto copy = engine::MenuItem::create(
      name, name, [this](engine::MenuItem* pressed) { selectBottle(pressed); });
  copy->setTag(tag);
  copy->setPosition(static_cast<float>(slotX[slot]), kSlotY);
  bottleMenu->addChild(copy);
}

void SelectBottleCR::clearSelect(engine::MenuItem*) {
  State::chooseBottles(std::vector<int>(State::selectedArray.size(), 0));
  const auto& children = bottleMenu->getChildren();
  // Runs backwards over the live list, since a removal moves the later children down and a forward
  // loop would skip one. The tag test spares the close, go and clear buttons, which also stand
  // above the line; their tags must therefore stay outside 1 to 4.
  for (std::size_t i = children.size(); i-- > 0;) {
    engine::Node* child = children[i].get();
    if (child->getTag() >= 1 && child->getTag() <= 4 && child->getPositionY() > kSlotLine)
      bottleMenu->removeChild(child, true);
  }
  kindChosen.fill(false);
}

void SelectBottleCR::go(engine::MenuItem*) {
  for (int kind : State::selectedArray)
    if (kind == 0) return;
  // Pressed again while waiting: still one start.
  packBar->whenReady([this] {
    eventManager->send(event::ChangeMain, screenPayload(Screen::Game), event::kToLayers);
  });
}

void SelectBottleCR::close(engine::MenuItem*) {
  eventManager->send(event::ChangeMain, screenPayload(Screen::LevelMenu), event::kToLayers);
}
