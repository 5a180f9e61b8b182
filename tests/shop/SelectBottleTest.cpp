#include <sstream>

#include "ScreenKit.h"
#include "shop/SelectBottleCR.h"

namespace {

using namespace screenkit;

constexpr engine::Vec2 kKinds[5] = {{}, {257, 74}, {392, 74}, {529, 74}, {666, 74}};
constexpr float kSlotX[3] = {273, 389, 507};
constexpr engine::Vec2 kGo{595, 236}, kClear{182, 236}, kClose{740, 420};

// Presses, one word each: "1".."4" a kind, "s0".."s2" a slot, "c" clear, "g" start.
void press(const std::string& script) {
  std::istringstream words(script);
  std::string w;
  while (words >> w) {
    if (w[0] == 's')
      tap({kSlotX[w[1] - '0'], SelectBottleCR::kSlotY});
    else if (w == "c")
      tap(kClear);
    else if (w == "g")
      tap(kGo);
    else
      tap(kKinds[w[0] - '0']);
  }
}

// The copies standing in the slots, by slot: their tag, 0 for none.
std::vector<int> slotCopies(SelectBottleCR& screen) {
  std::vector<int> slots(3, 0);
  for (const auto& child : screen.getBottleMenu()->getChildren()) {
    if (child->getPositionY() <= SelectBottleCR::kSlotLine || child->getTag() < 1) continue;
    for (int i = 0; i < 3; ++i)
      if (child->getPositionX() == kSlotX[i] && child->getPositionY() == SelectBottleCR::kSlotY) {
        EXPECT_EQ(slots[i], 0) << "two copies in slot " << i;
        slots[i] = child->getTag();
      }
  }
  return slots;
}

struct SelectCase {
  int mission;
  const char* presses;
  std::vector<int> slots;
};

class BottleSelection : public testing::TestWithParam<SelectCase> {};

TEST_P(BottleSelection, FillsSlotsUnderTheMissionsRules) {
  const SelectCase& c = GetParam();
  Stage stage(Record(), c.mission, 1);
  State::selectedArray = {4, 4, 4};
  auto& screen = stage.show(engine::make<SelectBottleCR>());
  EXPECT_EQ(State::selectedArray, (std::vector<int>{0, 0, 0}));
  press(c.presses);
  EXPECT_EQ(State::selectedArray, c.slots) << c.presses;
  EXPECT_EQ(slotCopies(screen), c.slots) << "the copies shown match the record";
}

INSTANTIATE_TEST_SUITE_P(
    Presses, BottleSelection,
    testing::Values(
        SelectCase{1, "2 2", {2, 0, 0}}, SelectCase{1, "1 1 1", {1, 1, 1}},
        SelectCase{1, "3 4 1", {1, 0, 0}}, SelectCase{1, "1 1 1 1 2", {1, 1, 1}},
        SelectCase{2, "1 3 3 1", {1, 3, 1}}, SelectCase{2, "2 4", {0, 0, 0}},
        SelectCase{3, "4 4 1 3", {4, 1, 0}}, SelectCase{4, "1 2 3 4", {1, 2, 3}},
        SelectCase{4, "1 1 4 4", {1, 4, 0}},
        // Emptying a slot frees only that slot; the next kind refills the lowest free one.
        SelectCase{1, "1 2 1 s1", {1, 0, 1}}, SelectCase{1, "1 2 1 s1 2", {1, 2, 1}},
        SelectCase{3, "4 1 s0 1", {1, 1, 0}}, SelectCase{3, "4 1 s0 1 4", {1, 1, 4}},
        SelectCase{4, "2 3 c", {0, 0, 0}}, SelectCase{4, "2 3 c 3 2", {3, 2, 0}},
        SelectCase{1, "1 s2", {1, 0, 0}}));

TEST(BottleSelection, LockedKindsAreGreyedAndSwitchedOff) {
  const std::vector<int> locked[4] = {{3, 4}, {2, 4}, {2, 3}, {}};
  for (int mission = 1; mission <= 4; ++mission) {
    Stage stage(Record(), mission, 1);
    auto& screen = stage.show(engine::make<SelectBottleCR>());
    for (int kind = 1; kind <= 4; ++kind) {
      const bool isLocked = std::find(locked[mission - 1].begin(), locked[mission - 1].end(),
                                      kind) != locked[mission - 1].end();
      auto* item = dynamic_cast<engine::MenuItem*>(screen.getBottleMenu()->getChildByTag(kind));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->isEnabled(), !isLocked) << "mission " << mission << " kind " << kind;
      auto grey = spritesNamed(screen, "select_bottle_b" + std::to_string(kind) + "s.png");
      ASSERT_EQ(grey.size(), isLocked ? 1u : 0u) << "mission " << mission << " kind " << kind;
      if (isLocked) {
        expectNear(grey[0]->getPosition(), kKinds[kind], "greyed picture over its kind");
        EXPECT_EQ(grey[0]->getParent(), &screen) << "drawn above the menu";
      }
    }
  }
}

struct StartCase {
  const char* presses;
  std::vector<std::string> events;
};

class BottleStart : public testing::TestWithParam<StartCase> {};

TEST_P(BottleStart, StartsOnlyWithThreeBottles) {
  Stage stage(Record(), 1, 1);
  EventLog log({"changeMain"});
  stage.show(engine::make<SelectBottleCR>());
  press(GetParam().presses);
  EXPECT_EQ(log.entries(), GetParam().events) << GetParam().presses;
}

INSTANTIATE_TEST_SUITE_P(Presses, BottleStart,
                         testing::Values(StartCase{"g", {}}, StartCase{"1 g", {}},
                                         StartCase{"1 2 g", {}},
                                         StartCase{"1 2 1 g", {"changeMain:2"}},
                                         StartCase{"1 2 1 s0 g", {}}));

TEST(BottleSelection, CloseGoesBackToTheLevelMenu) {
  Stage stage(Record(), 2, 5);
  EventLog log({"changeMain"});
  stage.show(engine::make<SelectBottleCR>());
  tap(kClose);
  EXPECT_EQ(log.entries(), std::vector<std::string>{"changeMain:4"});
}

}  // namespace
