/*
 * Checks the mission menu from a prepared progress record to the finished glide of its scroll
 * node. The record decides which missions are open and on which page the menu starts; pages count
 * from 0, missions from 1. Swipes and drags are sent along a row free of buttons, and the scroll
 * position is read once 0.6 seconds have let the glide end. Button taps are checked through the
 * changeMain events and the shared State they leave behind.
 */
#include "ScreenKit.h"
#include "screens/MainMenuCR.h"

namespace {

using namespace screenkit;

// A row well above the mission buttons: touches there reach the layer.
constexpr float kFreeY = 465;

struct UnlockCase {
  const char* crossNum;
  int enabledCount;  // missions 1..enabledCount open
  int openingPage;
};

class MainMenuUnlock : public testing::TestWithParam<UnlockCase> {};

TEST_P(MainMenuUnlock, OpensReachableMissionsAndTheirPage) {
  const UnlockCase& c = GetParam();
  Stage stage(Record().passed(c.crossNum));
  auto& menu = stage.show(engine::make<MainMenuCR>());
  for (int i = 1; i <= 4; ++i) {
    auto* item = dynamic_cast<engine::MenuItem*>(menu.getMissionMenu()->getChildByTag(i));
    ASSERT_NE(item, nullptr);
    const bool open = i <= c.enabledCount;
    EXPECT_EQ(item->isEnabled(), open) << "mission " << i;
    // An open mission 3 shows btn_mainmenu_item3.png, a locked one btn_mainmenu_item3s.png.
    const std::string picture =
        "btn_mainmenu_item" + std::to_string(i) + (open ? "" : "s") + ".png";
    EXPECT_EQ(item->getImageName(), picture);
  }
  EXPECT_EQ(menu.getCurrentPage(), c.openingPage);
  stage.seconds(0.6);
  const float pageX[4] = {400, 150, -200, -400};
  EXPECT_FLOAT_EQ(menu.getScrollNode()->getPositionX(), pageX[c.openingPage]);
}

// Two finished missions open a third and start on its page, 2, with the scroll node at -200. With
// all four finished there is no next mission, and the menu starts on page 0 again.
INSTANTIATE_TEST_SUITE_P(PassedMissions, MainMenuUnlock,
                         testing::Values(UnlockCase{"0,0,0,0", 1, 0}, UnlockCase{"13,13,0,0", 3, 2},
                                         UnlockCase{"13,13,13,13", 4, 0}));

struct SwipeCase {
  int startPage;
  int dx;
  int endPage;
};

class MainMenuSwipe : public testing::TestWithParam<SwipeCase> {};

TEST_P(MainMenuSwipe, MovesAtMostOnePageAndGlidesThere) {
  const SwipeCase& c = GetParam();
  // Page k is where the menu opens after k finished missions.
  const char* records[4] = {"0,0,0,0", "13,0,0,0", "13,13,0,0", "13,13,13,0"};
  Stage stage(Record().passed(records[c.startPage]));
  auto& menu = stage.show(engine::make<MainMenuCR>());
  ASSERT_EQ(menu.getCurrentPage(), c.startPage);
  stage.seconds(0.6);

  const float startX = 400;
  touchDown({startX, kFreeY});
  // The finger moves in two steps, as a real swipe would. The cast to float comes before the
  // division, so -31 gives a first step of -15.5 and not -15.
  touchMove({startX + static_cast<float>(c.dx) / 2, kFreeY});
  touchMove({startX + static_cast<float>(c.dx), kFreeY});
  touchUp({startX + static_cast<float>(c.dx), kFreeY});
  EXPECT_EQ(menu.getCurrentPage(), c.endPage);
  stage.seconds(0.6);
  const float pageX[4] = {400, 150, -200, -400};
  EXPECT_FLOAT_EQ(menu.getScrollNode()->getPositionX(), pageX[c.endPage]);
}

// A swipe must exceed 30 units to turn the page: -30 stays and -31 turns. A distance of 0 stays
// too, and the last two cases push outwards from page 3 and page 0, where there is nothing to turn
// to.
INSTANTIATE_TEST_SUITE_P(Swipes, MainMenuSwipe,
                         testing::Values(SwipeCase{0, -30, 0}, SwipeCase{0, -31, 1},
                                         SwipeCase{1, 30, 1}, SwipeCase{1, 31, 0},
                                         SwipeCase{2, 0, 2}, SwipeCase{3, -200, 3},
                                         SwipeCase{0, 200, 0}));

TEST(MainMenuDrag, FollowsTheFingerClampedToTheOuterPages) {
  Stage stage;
  auto& menu = stage.show(engine::make<MainMenuCR>());
  stage.seconds(0.6);

  touchDown({300, kFreeY});
  touchMove({250, kFreeY});
  EXPECT_FLOAT_EQ(menu.getScrollNode()->getPositionX(), 350);
  // The node stands at 350 and the finger goes 540 to the right, which would give 890, so the
  // position is held at 400. The next move is held at -400 in the same way.
  touchMove({790, kFreeY});
  EXPECT_FLOAT_EQ(menu.getScrollNode()->getPositionX(), 400);
  touchMove({-600, kFreeY});
  EXPECT_FLOAT_EQ(menu.getScrollNode()->getPositionX(), -400);
  EXPECT_FLOAT_EQ(menu.getScrollNode()->getPositionY(), 245);
  touchUp({-600, kFreeY});
  // The finger ended 900 units left of where it started, yet the page changes by one, however far
  // the drag went.
  EXPECT_EQ(menu.getCurrentPage(), 1);
}

TEST(MainMenuDrag, TwoFingersAreIgnored) {
  Stage stage;
  auto& menu = stage.show(engine::make<MainMenuCR>());
  stage.seconds(0.6);
  auto& director = engine::Director::getInstance();
  // Both touches arrive in one call and move 400 units left, far more than a swipe needs, so an
  // unchanged page means they were ignored.
  director.touchesBegan({{1, {500, kFreeY}}, {2, {600, kFreeY}}});
  director.touchesMoved({{1, {100, kFreeY}}, {2, {200, kFreeY}}});
  EXPECT_FLOAT_EQ(menu.getScrollNode()->getPositionX(), 400);
  director.touchesEnded({{1, {100, kFreeY}}, {2, {200, kFreeY}}});
  EXPECT_EQ(menu.getCurrentPage(), 0);
}

TEST(MainMenuButtons, OpenMissionLeadsToItsPassScreenLockedOneDoesNothing) {
  Stage stage(Record().passed("13,0,0,0"));
  EventLog log({"changeMain"});
  auto& menu = stage.show(engine::make<MainMenuCR>());
  stage.seconds(0.6);  // page 1: mission 2 at screen x 390

  auto* locked = menu.getMissionMenu()->getChildByTag(3);
  tapNode(*locked);
  EXPECT_TRUE(log.entries().empty());

  auto* mission2 = menu.getMissionMenu()->getChildByTag(2);
  expectNear(worldOf(*mission2), {390, 230}, "mission 2 on its page");
  tapNode(*mission2);
  EXPECT_EQ(log.entries(), std::vector<std::string>{"changeMain:5"});
  EXPECT_EQ(State::nowMissionNum, 2);
  // The pass screen clears this flag again when it is shown.
  EXPECT_TRUE(State::isMainMenuClick);

  log.clear();
  tap({70, 70});
  EXPECT_EQ(log.entries(), std::vector<std::string>{"changeMain:0"});
}

}  // namespace
