#include "ScreenKit.h"
#include "game/GameUpSprite.h"
#include "game/PauseCR.h"
#include "screens/HelpCR.h"
#include "screens/HelpMainCR.h"
#include "screens/ToolHelpCR.h"
#include "shop/ToolExchangeCR.h"

namespace {

using namespace screenkit;

constexpr engine::Vec2 kLeft{79, 242}, kRight{745, 242}, kPageClose{648, 379};

// Gives a picture name only if exactly one page picture is in the tree. With none or several it
// returns a text such as "pictures: 2", which equals no expected name, so a page left behind by a
// turn fails the test and tells the count.
std::string shownPage(HelpCR& help) {
  auto pages = nodesOf<engine::Sprite>(help);
  std::string shown;
  int count = 0;
  for (auto* sprite : pages)
    if (sprite->getImageName().rfind("help", 0) == 0 &&
        sprite->getImageName().find(".jpg") != std::string::npos) {
      shown = sprite->getImageName();
      ++count;
    }
  return count == 1 ? shown : "pictures: " + std::to_string(count);
}

struct TurnCase {
  const char* presses;  // 'l' left, 'r' right
  int page;
};

class HelpPages : public testing::TestWithParam<TurnCase> {};

TEST_P(HelpPages, ArrowsTurnAndClampAtBothEnds) {
  Stage stage;
  auto& help = stage.show(engine::make<HelpCR>());
  EXPECT_EQ(shownPage(help), "help1.jpg");
  for (const char* p = GetParam().presses; *p; ++p) tap(*p == 'l' ? kLeft : kRight);
  EXPECT_EQ(help.getCurrentPic(), GetParam().page);
  EXPECT_EQ(shownPage(help), "help" + std::to_string(GetParam().page) + ".jpg");
}

// Seven presses to the right stop at page 6 and one to the left then gives 5, so presses beyond
// the end are not stored up. The last case runs through pages 2, 3, 2, 1 and stays at 1.
INSTANTIATE_TEST_SUITE_P(Presses, HelpPages,
                         testing::Values(TurnCase{"l", 1}, TurnCase{"r", 2}, TurnCase{"rrrrr", 6},
                                         TurnCase{"rrrrrrr", 6}, TurnCase{"rrrrrrrl", 5},
                                         TurnCase{"rrlll", 1}));

// A stand-in for the home screen: the hub's host, with one button of its own.
struct HomeStandIn {
  explicit HomeStandIn(Stage& stage) {
    home = engine::Sprite::create();
    home->setPosition(0, 0);
    auto item = engine::MenuItem::create("btn_back.png", "btn_back.png",
                                         [this](engine::MenuItem*) { ++homePresses; });
    item->setPosition(600, 400);  // where the hub has no button of its own
    auto menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    home->addChild(menu);
    stage.scene().addChild(home);
    hub = engine::make<HelpMainCR>();
    home->addChild(hub);
  }
  engine::Ref<engine::Sprite> home;
  engine::Ref<HelpMainCR> hub;
  int homePresses = 0;
};

struct HubPath {
  const char* name;
  engine::Vec2 open;   // the hub's button, or none for the hub's own close
  engine::Vec2 close;  // the page's close button
};

class HubClose : public testing::TestWithParam<HubPath> {};

TEST_P(HubClose, EveryPageClosesTheHubBackToHome) {
  const HubPath& path = GetParam();
  Stage stage;
  HomeStandIn home(stage);
  EXPECT_EQ(EventManager::instance()->countRegistrations("helpClose"), 1);

  // A negative x marks the path that opens no page; there the hub's own close button is tapped
  // straight away.
  if (path.open.x >= 0) tap(path.open);
  tap(path.close);

  EXPECT_EQ(home.hub->getParent(), nullptr) << path.name;
  EXPECT_EQ(home.home->getChildrenCount(), 1u) << "only the home menu stays";
  EXPECT_EQ(EventManager::instance()->countRegistrations("helpClose"), 0);
  tap({600, 400});
  EXPECT_EQ(home.homePresses, 1) << "the home screen reacts again";
  // Nobody is left to hear a later close.
  EventManager::instance()->send("helpClose", "0", 1);
  EXPECT_EQ(home.home->getChildrenCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pages, HubClose,
                         testing::Values(HubPath{"hub close", {-1, -1}, {113, 60}},
                                         HubPath{"game rules", {117, 146}, kPageClose},
                                         HubPath{"tool help", {117, 281}, {740, 420}},
                                         HubPath{"tool exchange", {117, 214}, {750, 430}}),
                         [](const auto& p) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "tool help" becomes tool_help.
                           std::string n = p.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(HelpHub, CoversTheHomeScreenAndLeavesTheBusWithTheScreen) {
  Stage stage;
  HomeStandIn home(stage);
  tap({600, 400});  // the invisible blocker lies over the home button
  EXPECT_EQ(home.homePresses, 0);

  tap({117, 146});
  ASSERT_EQ(nodesOf<HelpCR>(*home.hub).size(), 1u);
  tap({600, 400});
  EXPECT_EQ(home.homePresses, 0);
  EXPECT_EQ(nodesOf<HelpCR>(*home.hub).size(), 1u);

  // The whole home screen goes at a screen switch with the hub open.
  home.home->removeFromParent(true);
  EXPECT_EQ(EventManager::instance()->countRegistrations("helpClose"), 0);
}

TEST(HelpInLevel, ClosingTheRulesFromThePauseScreenResumesTheLevel) {
  Stage stage;
  EventLog log({"gameContinue"});
  auto up = engine::make<GameUpSprite>();
  up->initUp(nullptr);
  stage.scene().addChild(up);
  up->showPause();
  ASSERT_EQ(nodesOf<PauseCR>(*up).size(), 1u);

  tap({170, 100});  // the pause screen's help button
  ASSERT_EQ(nodesOf<HelpCR>(*up).size(), 1u);
  tap(kRight);
  tap(kPageClose);

  EXPECT_EQ(up->getChildrenCount(), 0u) << "the pause screen went with the page";
  // Comparing the whole list also catches a second gameContinue, which could come if page and
  // pause screen both sent one.
  EXPECT_EQ(log.entries(), std::vector<std::string>{"gameContinue:1"});
  up->clear();
}

}  // namespace
