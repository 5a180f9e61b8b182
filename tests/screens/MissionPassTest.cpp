/*
 * Checks the card shown before a mission and the final card after mission 4. Each case sets the
 * mission, shows the card, and compares its picture, tune and button. It then taps the button and
 * checks the screen change and the passed count left in State.
 */
#include "ScreenKit.h"
#include "screens/MissionPass.h"

namespace {

using namespace screenkit;

struct PassCase {
  int mission;
  bool fromMissionMenu;
  const char* background;
  const char* button;
  engine::Vec2 buttonAt;
  const char* tune;
  const char* goesTo;
};

class PassCard : public testing::TestWithParam<PassCase> {};

TEST_P(PassCard, ShowsTheCardPlaysItsTuneAndLeadsOn) {
  const PassCase& c = GetParam();
  Stage stage(Record().passed("13,6,0,0"), c.mission);
  // Mission 1's passed count stands in the working copy: a card that loads
  // none leaves it there.
  State::openMission(1);
  // The mission can be set in two ways, and the card must come out the same for mission 2 either
  // way.
  if (c.fromMissionMenu) {
    State::chooseMission(c.mission);
  } else {
    State::setLevel(c.mission, State::nowCrossNum);
  }
  EventLog log({"changeMain", "setSound"});
  auto& card = stage.show(engine::make<MissionPass>());

  EXPECT_EQ(card.getImageName(), c.background);
  EXPECT_FALSE(State::isMainMenuClick);
  EXPECT_EQ(log.entries(), std::vector<std::string>{std::string("setSound:") + c.tune});
  auto buttons = itemsNamed(card, c.button);
  ASSERT_EQ(buttons.size(), 1u);
  expectNear(buttons[0]->getPosition(), c.buttonAt, "button");

  // Drops the card's own tune, so the next check sees only what the tap causes.
  log.clear();
  tapNode(*buttons[0]);
  EXPECT_EQ(log.entries(),
            (std::vector<std::string>{"setSound:0", std::string("changeMain:") + c.goesTo}));
  // With "13,6,0,0", mission 2 must replace the 13 loaded above by 6, while mission 5 has no entry
  // in crossArray and keeps 13.
  if (c.mission <= 4)
    EXPECT_EQ(State::passCrossNum, State::crossArray[c.mission - 1]);
  else
    EXPECT_EQ(State::passCrossNum, 13) << "the final card loads no level count";
}

INSTANTIATE_TEST_SUITE_P(
    Cards, PassCard,
    testing::Values(
        PassCase{2, true, "mission_pass2.jpg", "btn_mission_pass_go.png", {635, 128}, "32", "4"},
        // Continued from mission 1's cleared screen.
        PassCase{2, false, "mission_pass2.jpg", "btn_mission_pass_go.png", {635, 128}, "32", "4"},
        // Continued after mission 4: the final card.
        PassCase{
            5, false, "mission_pass5.jpg", "btn_mission_pass_win.png", {635, 125}, "35", "3"}));

}  // namespace
