/*
 * Checks the win and fail result screens from outside, through the sprites they hold and the
 * events they send. Score tests read the digit sprites back from a screen's children and compare
 * pictures and positions with the expected text. Button tests find a menu item by its picture, tap
 * it at its world position and compare the recorded events. An event log sees only what is sent
 * after it is made, so its place before or after the screen decides whether the opening sound is
 * in the list.
 */
#include <gtest/gtest.h>

#include "PlayKit.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "results/FailCR.h"
#include "results/WinCross.h"

namespace {

struct Digit {
  std::string picture;
  engine::Vec2 at;
  float width;
};

// Looks at direct children only and keeps their order, so the row check also relies on digits
// being added from left to right.
std::vector<Digit> digits(const engine::Node& screen) {
  std::vector<Digit> found;
  for (const auto& child : screen.getChildren()) {
    auto* s = dynamic_cast<engine::Sprite*>(child.get());
    if (s && s->getImageName().rfind("wp", 0) == 0)
      found.push_back({s->getImageName(), s->getPosition(), s->getContentSize().width});
  }
  return found;
}

// Searches depth first and returns the first match, or null when no item below the root has the
// picture.
engine::MenuItem* itemNamed(engine::Node& root, std::string_view picture) {
  for (const auto& child : root.getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child.get());
        item && item->getImageName() == picture)
      return item;
    if (auto* found = itemNamed(*child, picture)) return found;
  }
  return nullptr;
}

// The item's position is in its parent's space, so the parent converts it. The item must already
// have a parent.
void press(engine::MenuItem& item) {
  playkit::tap(item.getParent()->convertToWorldSpace(item.getPosition()));
}

template <class Screen>
void expectDigitRow(Screen& screen, const std::string& text, engine::Vec2 first) {
  const auto row = digits(screen);
  // Stops this helper before the loop indexes past the shorter of the two; the calling test still
  // goes on.
  ASSERT_EQ(row.size(), text.size());
  float x = first.x;
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(row[i].picture, "wp" + std::string(1, text[i]) + ".png");
    EXPECT_FLOAT_EQ(row[i].at.x, x) << i;
    EXPECT_FLOAT_EQ(row[i].at.y, first.y);
    // Each step is the picture's width cut to whole units: a digit 20.5 wide at 618 puts the next
    // at 638, not 638.5.
    x += static_cast<float>(static_cast<int>(row[i].width));
  }
}

TEST(WinCross, DrawsTheScoreFrom618AndPlaysTheSuccessTune) {
  playkit::Stage stage;
  playkit::EventLog log({"setSound"});
  auto win = engine::make<WinCross>();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"setSound:8"});
  EXPECT_EQ(win->getPosition(), engine::Vec2(400, 240));
  win->initScore(0);
  expectDigitRow(*win, "0", {618, 182});
  // A second screen keeps the first score's digit out of the row being read.
  auto big = engine::make<WinCross>();
  big->initScore(40271);
  expectDigitRow(*big, "40271", {618, 182});
}

TEST(WinCross, BothButtonsLeadToTheLevelMenu) {
  for (const char* button : {"btn_fail_replay.png", "btn_fail_close.png"}) {
    playkit::Stage stage;
    auto win = engine::make<WinCross>();
    stage.scene().addChild(win);
    playkit::EventLog log({"setSound", "changeMain", "gameRestart"});
    engine::MenuItem* item = itemNamed(*win, button);
    ASSERT_NE(item, nullptr);
    press(*item);
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"setSound:0", "changeMain:4"})) << button;
  }
}

TEST(FailCR, NegativeScoreShowsOneZeroAndLargeOnesGrowRight) {
  playkit::Stage stage;
  playkit::EventLog log({"setSound"});
  auto fail = engine::make<FailCR>();
  EXPECT_EQ(log.entries(), std::vector<std::string>{"setSound:9"});
  fail->showScore(-3500);
  expectDigitRow(*fail, "0", {612, 166});
  auto big = engine::make<FailCR>();
  big->showScore(12345);
  expectDigitRow(*big, "12345", {612, 166});
}

TEST(FailCR, EachSeasonLosesInItsOwnLandscape) {
  playkit::Stage stage;
  const std::pair<int, const char*> cases[] = {{1, "fail_bg1.jpg"},
                                               {2, "fail_bg2.jpg"},
                                               {3, "fail_bg3.jpg"},
                                               {4, "fail_bg4.jpg"},
                                               {5, "fail_bg4.jpg"}};
  for (const auto& [mission, picture] : cases) {
    SCOPED_TRACE(mission);
    // The mission is set before the screen is made, because the picture is checked with no further
    // call. Passing nowCrossNum back leaves the level as it was.
    State::setLevel(mission, State::nowCrossNum);
    auto fail = engine::make<FailCR>();
    EXPECT_EQ(fail->getImageName(), picture);
    EXPECT_GT(fail->getContentSize().width, 0.0f) << "the picture was found";
  }
  // State is shared by the whole process, so mission 5 would otherwise carry over into later
  // tests.
  State::setLevel(1, State::nowCrossNum);
}

TEST(FailCR, ReplayRestartsAndCloseLeaves) {
  struct Case {
    const char* button;
    std::vector<std::string> sent;
  };
  const Case cases[] = {{"btn_fail_replay.png", {"gameRestart:0"}},
                        {"btn_fail_close.png", {"setSound:0", "changeMain:4"}}};
  for (const Case& c : cases) {
    playkit::Stage stage;
    auto fail = engine::make<FailCR>();
    stage.scene().addChild(fail);
    // Made after the screen, so the opening setSound:9 is not among the compared events.
    playkit::EventLog log({"setSound", "changeMain", "gameRestart"});
    press(*itemNamed(*fail, c.button));
    EXPECT_EQ(log.entries(), c.sent) << c.button;
  }
}

// A layer under the fail screen that counts the touches reaching it.
class TouchCounter : public engine::Layer {
 public:
  void ccTouchesBegan(const std::vector<engine::Touch*>& t) override {
    count += static_cast<int>(t.size());
  }
  int count = 0;
};

TEST(FailCR, TouchesOutsideTheButtonsReachNothingBeneath) {
  playkit::Stage stage;
  auto under = engine::make<TouchCounter>();
  under->setTouchEnabled(true);
  stage.scene().addChild(under);
  playkit::tap({100, 100});
  // Without this baseline, an unchanged count later could just mean that the layer never received
  // touches.
  ASSERT_EQ(under->count, 1) << "the layer takes touches when nothing covers it";
  auto fail = engine::make<FailCR>();
  stage.scene().addChild(fail);
  playkit::EventLog log({"setSound", "changeMain", "gameRestart"});
  for (engine::Vec2 p : {engine::Vec2{100, 100}, engine::Vec2{400, 240}, engine::Vec2{790, 470}})
    playkit::tap(p);
  EXPECT_EQ(under->count, 1);
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
