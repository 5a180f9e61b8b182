/*
 * Checks a popup that shows a signed number and floats away, and a counter that rolls towards its
 * total. The popup tests read the child nodes right after show, and one lets stage time pass to
 * follow the rise and removal. The counter tests drive addScore by hand through roll, one call per
 * frame, so each step can be compared exactly.
 */
#include <gtest/gtest.h>

#include "PlayKit.h"
#include "game/ScoreShow.h"
#include "shell/Score.h"

namespace {

std::vector<std::string> pictures(const engine::Node& node) {
  std::vector<std::string> names;
  for (const auto& child : node.getChildren())
    if (auto* s = dynamic_cast<engine::Sprite*>(child.get())) names.push_back(s->getImageName());
  return names;
}

TEST(ScorePopup, SignThenDigitsOrTheToolPicture) {
  playkit::Stage stage(3, 1);
  struct Case {
    int n;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {-1000, {"less.png", "p1.png", "p0.png", "p0.png", "p0.png"}},
      {999, {"add.png", "p9.png", "p9.png", "p9.png"}},
      {0, {"tool3.png"}},
  };
  for (const Case& c : cases) {
    auto popup = engine::make<Score>();
    popup->show({100, 200}, c.n);
    EXPECT_EQ(pictures(*popup), c.shown) << c.n;
  }
}

TEST(ScorePopup, DigitsAdvanceByTheLeftDigitsWidth) {
  playkit::Stage stage;
  auto popup = engine::make<Score>();
  popup->show({0, 0}, 25);
  const auto& kids = popup->getChildren();
  ASSERT_EQ(kids.size(), 3u);
  // Child 0 is the sign, so for 25 child 1 is the 2 and child 2 is the 5.
  const float first = kids[1]->getPositionX();
  EXPECT_FLOAT_EQ(first, 15);
  EXPECT_FLOAT_EQ(kids[2]->getPositionX(), first + kids[1]->getContentSize().width + 3);
}

TEST(ScorePopup, FloatsUpTwentyPointsThenRemovesItself) {
  playkit::Stage stage;
  auto parent = engine::Node::create();
  stage.scene().addChild(parent);
  auto popup = engine::make<Score>();
  popup->show({300, 100}, 5000);
  parent->addChild(popup);
  stage.seconds(0.5);
  EXPECT_NEAR(popup->getPositionY(), 110, 1);
  stage.seconds(0.6);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

std::vector<int> roll(ScoreShow& counter, int frames) {
  std::vector<int> shown;
  for (int i = 0; i < frames; ++i) {
    counter.addScore();
    shown.push_back(std::stoi(counter.scoreLabel->getString()));
  }
  return shown;
}

TEST(ScoreShow, RollsATenthOfTheGapThenSinglePointsThenSnaps) {
  playkit::Stage stage;
  auto counter = engine::make<ScoreShow>();
  counter->changeScore(999);
  const auto shown = roll(*counter, 80);
  // Each step is the remaining gap divided by ten in whole numbers: 999 gives 99, then 900 gives
  // 90 (189), 810 gives 81 (270) and 729 gives 72 (342).
  EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4),
            (std::vector<int>{99, 189, 270, 342}));
  EXPECT_EQ(shown.back(), 999);
  EXPECT_LE(*std::max_element(shown.begin(), shown.end()), 999) << "never overshoots";
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));

  struct Case {
    int gap;
    std::vector<int> steps;
  };
  // Relative to the shown value before the change.
  const Case cases[] = {
      {2, {2}}, {-2, {-2}}, {3, {1, 3}}, {-4, {-1, -2, -4}}, {11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}}};
  for (const Case& c : cases) {
    const int base = counter->total;
    counter->changeScore(c.gap);
    // The extra frame shows that the counter stays put once it arrives. A gap of 11 goes up by 1
    // until 2 remain, which are taken in one go, so 9 is followed by 11.
    auto got = roll(*counter, static_cast<int>(c.steps.size()) + 1);
    for (int& v : got) v -= base;
    std::vector<int> want = c.steps;
    want.push_back(c.gap);
    EXPECT_EQ(got, want) << "gap " << c.gap;
  }
}

TEST(ScoreShow, ShowsTheStoredBestAndResetsToZero) {
  playkit::Stage stage;
  State::setCrossScore(4321);
  auto counter = engine::make<ScoreShow>();
  EXPECT_EQ(counter->highScoreLabel->getString(), "4321");
  EXPECT_EQ(counter->scoreLabel->getString(), "0");
  EXPECT_EQ(counter->scoreLabel->getFontName(), "Arial Rounded MT Bold");
  counter->changeScore(-1000);
  // Three frames leave the roll unfinished, so reset has to clear both the shown value and the
  // total it was heading for.
  roll(*counter, 3);
  counter->reset();
  EXPECT_EQ(counter->scoreLabel->getString(), "0");
  EXPECT_EQ(counter->total, 0);
}

}  // namespace
