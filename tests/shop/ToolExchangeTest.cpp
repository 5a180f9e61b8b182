/*
 * Drives the tool exchange screen by taps on a stage opened from a prepared record, then compares
 * the points, tool counts, saved string, count label and tip box. The parameterised cases cover
 * both sides of a price, and the last test opens the screen inside a level through GameUpSprite.
 */
#include "ScreenKit.h"
#include "game/GameUpSprite.h"
#include "shop/ToolExchangeCR.h"
#include "shop/ToolExchangeTip.h"

namespace {

using namespace screenkit;

// Indexed by tool number, so a tap and the count it should change share one index.
constexpr float kButtonX[4] = {176, 315, 453, 590};
constexpr float kButtonY = 204;

TEST(ToolExchange, TipShowsWhileTheCheapestToolIsOutOfReach) {
  for (int points : {49999, 50000}) {
    Stage stage(Record().missions(std::to_string(points) + ",0,0,0"));
    auto& screen = stage.show(engine::make<ToolExchangeCR>());
    EXPECT_EQ(screen.getTipBox()->isVisible(), points < 50000) << points;
  }
}

// A refused purchase must leave pointsLeft equal to points.
struct ExchangeCase {
  int points;
  int tool;
  bool bought;
  int pointsLeft;
};

class Exchange : public testing::TestWithParam<ExchangeCase> {};

TEST_P(Exchange, BuysAtTheToolsPriceOrShowsTheTip) {
  const ExchangeCase& c = GetParam();
  Stage stage(Record().tools("2,0,1,0").missions(std::to_string(c.points) + ",0,0,0"));
  auto& screen = stage.show(engine::make<ToolExchangeCR>());
  const int before = State::getTool(c.tool);
  // Read before the tap, so a refusal is checked against what the store really held.
  const std::string savedBefore = engine::SettingsStore::shared().getString("toolNum", "");

  tap({kButtonX[c.tool], kButtonY});

  EXPECT_EQ(State::allScore, c.pointsLeft);
  EXPECT_EQ(State::getTool(c.tool), before + (c.bought ? 1 : 0));
  // The tip follows the last attempt: 69999 opens without it, yet a refused tool 2 brings it up,
  // and spending down to 0 leaves it hidden.
  EXPECT_EQ(screen.getTipBox()->isVisible(), !c.bought);
  EXPECT_EQ(screen.getCountLabel(c.tool)->getString(),
            "现有" + std::to_string(State::getTool(c.tool)) + "个");
  if (c.bought) {
    // Repeats the record's "2,0,1,0" and must change with it; buying tool 2 gives "2,0,2,0".
    std::vector<int> counts = {2, 0, 1, 0};
    ++counts[c.tool];
    std::string saved;
    for (int n : counts) {
      if (!saved.empty()) saved += ',';
      saved += std::to_string(n);
    }
    EXPECT_EQ(engine::SettingsStore::shared().getString("toolNum", ""), saved);
  } else {
    EXPECT_EQ(engine::SettingsStore::shared().getString("toolNum", ""), savedBefore);
  }
}

// The prices checked are 50000, 60000, 70000 and 80000 for tools 0 to 3; 100000 less 60000 leaves
// 40000.
INSTANTIATE_TEST_SUITE_P(
    Prices, Exchange,
    testing::Values(ExchangeCase{50000, 0, true, 0}, ExchangeCase{49999, 0, false, 49999},
                    ExchangeCase{100000, 1, true, 40000}, ExchangeCase{69999, 2, false, 69999},
                    ExchangeCase{70000, 2, true, 0}, ExchangeCase{79999, 3, false, 79999},
                    ExchangeCase{80001, 3, true, 1}));

TEST(ToolExchange, TipHidesAgainAfterAPurchase) {
  Stage stage(Record().missions("60000,0,0,0"));
  auto& screen = stage.show(engine::make<ToolExchangeCR>());
  tap({kButtonX[3], kButtonY});  // 80000: too dear
  EXPECT_TRUE(screen.getTipBox()->isVisible());
  tap({kButtonX[0], kButtonY});
  EXPECT_FALSE(screen.getTipBox()->isVisible());
  EXPECT_EQ(State::allScore, 10000);
  EXPECT_EQ(screen.getCountLabel(0)->getString(), "现有1个");
}

TEST(ToolExchange, InALevelOnlyTheMissionsToolReactsAndCloseResumes) {
  // Points enough for every tool: only one purchase may happen.
  Stage stage(Record().missions("1000000,0,0,0"), 2, 3);
  EventLog log({"gameContinue"});
  auto up = engine::make<GameUpSprite>();
  up->initUp(nullptr);
  stage.scene().addChild(up);
  up->showToolExchange();
  auto exchanges = nodesOf<ToolExchangeCR>(*up);
  // Fatal on failure, since the next line takes the first element.
  ASSERT_EQ(exchanges.size(), 1u);
  ToolExchangeCR& screen = *exchanges[0];

  // Three greyed buttons, none at tool 1's place, leave tool 1 as the one that reacts.
  auto greyed = spritesNamed(screen, "btn_tool_exchange2.png");
  ASSERT_EQ(greyed.size(), 3u);
  for (auto* grey : greyed) EXPECT_NE(grey->getPositionX(), kButtonX[1]);

  for (int tool = 0; tool < 4; ++tool) {
    tap({kButtonX[tool], kButtonY});
    EXPECT_EQ(State::getTool(tool), tool == 1 ? 1 : 0) << "tool " << tool;
  }

  // Closing must send gameContinue exactly once and take the screen off its parent.
  tap({750, 430});
  EXPECT_EQ(log.entries(), std::vector<std::string>{"gameContinue:1"});
  EXPECT_EQ(up->getChildrenCount(), 0u);
  up->clear();
}

}  // namespace
