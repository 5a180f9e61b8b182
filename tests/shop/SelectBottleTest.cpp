/*
 * Drives the bottle selection screen by tapping fixed positions and checks what it records, draws
 * and announces. Each test sets up a `Stage` for a mission and level, shows the screen, and then
 * reads `State::selectedArray`, the sprites on the screen or the logged `changeMain` events. The
 * screen has to be shown before anything is pressed. The last tests cover the hint glow, which
 * depends on how often the current level was lost.
 */
#include <sstream>

#include "ScreenKit.h"
#include "shop/SelectBottleCR.h"

namespace {

using namespace screenkit;

// Indexed by kind, 1 to 4; entry 0 is a filler so that no offset is needed.
constexpr engine::Vec2 kKinds[5] = {{}, {257, 74}, {392, 74}, {529, 74}, {666, 74}};
constexpr float kSlotX[3] = {273, 389, 507};
constexpr engine::Vec2 kGo{595, 236}, kClear{182, 236}, kClose{740, 420};

// Presses, one word each: "1".."4" a kind, "s0".."s2" a slot, "c" clear, "g" start.
void press(const std::string& script) {
  std::istringstream words(script);
  std::string w;
  while (words >> w) {
    // The digit after "s" is the slot, so "s1" taps x = 389. Words are not checked: whatever is
    // not "s", "c" or "g" is taken as a kind and must be a digit from 1 to 4.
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
    // The kinds on offer and the copies share one menu and the same tags, so height tells them
    // apart: whatever stands at or below the slot line is no copy. Items without a kind as tag are
    // passed over.
    if (child->getPositionY() <= SelectBottleCR::kSlotLine || child->getTag() < 1) continue;
    for (int i = 0; i < 3; ++i)
      if (child->getPositionX() == kSlotX[i] && child->getPositionY() == SelectBottleCR::kSlotY) {
        // The screen must never stack copies. Without this check the later copy would simply hide
        // the earlier one in the result.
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
  // A full choice left from before, so the zeros expected next show that opening the screen clears
  // it.
  State::chooseBottles({4, 4, 4});
  auto& screen = stage.show(engine::make<SelectBottleCR>());
  EXPECT_EQ(State::selectedArray, (std::vector<int>{0, 0, 0}));
  press(c.presses);
  EXPECT_EQ(State::selectedArray, c.slots) << c.presses;
  EXPECT_EQ(slotCopies(screen), c.slots) << "the copies shown match the record";
}

// Kind 1 may repeat in missions 1 to 3 and the other offered kinds go in once: in mission 3, "4 4
// 1 3" drops the second 4 and the locked 3, leaving {4, 1, 0}. In mission 4 nothing repeats, so "1
// 1 4 4" gives {1, 4, 0}. Presses with no free slot change nothing.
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
      // Looked up by tag while the slots are still empty. Once a copy stands in a slot, its kind's
      // tag occurs twice in this menu.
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

// A start with fewer than three bottles must send nothing at all. In the last case three were
// chosen and slot 0 was emptied again, so the count has to be taken at the moment of the press.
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

struct HintCase {
  int mission, fails, source;  // source: what the recorded win says, 0 none
  int shown;                   // the kind the glow rims, 0 for no glow
};

class BottleHint : public testing::TestWithParam<HintCase> {
 protected:
  // The source is static and its lambda refers to locals of the test body, which are gone by now,
  // so it must not outlive the test.
  void TearDown() override { SelectBottleCR::setHintSource({}); }
};

TEST_P(BottleHint, PointsAtTheRecordedBottleOnceTheLevelWasLostTwice) {
  const HintCase& c = GetParam();
  Stage stage(Record(), c.mission, 3);
  int asked = 0;
  SelectBottleCR::setHintSource([&](int mission, int level) {
    ++asked;
    EXPECT_EQ(mission, c.mission);
    EXPECT_EQ(level, 3);
    return c.source;
  });
  // The losses count for the level the stage has set, and they have to be there before the screen
  // is shown, as the hint is read straight after.
  for (int i = 0; i < c.fails; ++i) State::addFail();
  auto& screen = stage.show(engine::make<SelectBottleCR>());
  EXPECT_EQ(screen.getHintKind(), c.shown);
  // The source is asked once when the losses reach the threshold and not at all below it. An
  // answer of 0 or a locked kind still counts as asked.
  EXPECT_EQ(asked, c.fails >= SelectBottleCR::kFailsBeforeHint ? 1 : 0);
  const auto glow = spritesNamed(screen, "select_bottle_hint.png");
  ASSERT_EQ(glow.size(), c.shown ? 1u : 0u);
  if (c.shown) expectNear(glow[0]->getPosition(), kKinds[c.shown], "glow round its card");
  // The choice stays the player's: any offered kind still fills a slot.
  press("1");
  EXPECT_EQ(State::selectedArray[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Fails, BottleHint,
                         testing::Values(HintCase{1, 0, 2, 0}, HintCase{1, 1, 2, 0},
                                         HintCase{1, 2, 2, 2}, HintCase{1, 5, 1, 1},
                                         HintCase{3, 2, 4, 4}, HintCase{4, 3, 3, 3},
                                         // A kind the mission locks, or no recorded win: no glow.
                                         HintCase{2, 2, 2, 0}, HintCase{2, 2, 0, 0}));

TEST(BottleHint, FailsAreCountedPerLevel) {
  Stage stage(Record(), 2, 4);
  State::addFail();
  State::addFail();
  State::setLevel(State::nowMissionNum, 5);
  EXPECT_EQ(State::getFails(), 0) << "the next level keeps its own count";
  State::addFail();
  EXPECT_EQ(State::getFails(), 1);
  State::setLevel(State::nowMissionNum, 4);
  EXPECT_EQ(State::getFails(), 2);
  // Thirteen levels to a mission, both counted from 0: mission 2, level 4 is 1 * 13 + 3 = 16.
  EXPECT_EQ(State::failArray[13 + 3], 2);
  State::resetForRun();
  EXPECT_EQ(State::getFails(), 0) << "a run keeps them, no save does";
}
