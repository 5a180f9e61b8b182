#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ScreenKit.h"
#include "engine/Host.h"
#include "engine/Label.h"
#include "results/WinMission.h"
#include "shell/Config.h"

namespace {

using namespace screenkit;

// Builds the score text of 4 missions with 13 levels each: commas inside a mission, a dash after
// its 13th value and nothing after the last. Index 13 is therefore level 1 of mission 2.
std::string zerosExcept(int index, int value) {
  std::string text;
  for (int k = 0; k < 52; ++k) {
    text += std::to_string(k == index ? value : 0);
    if (k < 51) text += (k + 1) % 13 == 0 ? "-" : ",";
  }
  return text;
}

// Digit pictures of one row, left to right, with their points.
struct Digit {
  std::string picture;
  engine::Vec2 at;
  float scale;
};
// Looks at direct children only and keeps their order in the tree, so the digits must have been
// added from left to right. The height is compared exactly, and the prefix separates two rows that
// share a height, as the mission score and the bonus do at 245.
std::vector<Digit> digitsAt(engine::Node& screen, float y, std::string_view prefix) {
  std::vector<Digit> row;
  for (const auto& child : screen.getChildren()) {
    auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
    if (sprite && sprite->getPositionY() == y && sprite->getImageName().rfind(prefix, 0) == 0)
      row.push_back({sprite->getImageName(), sprite->getPosition(), sprite->getScaleX()});
  }
  return row;
}

// A node's box on the screen: the corners of its content, as drawn.
engine::Rect screenBox(const engine::Node& node) {
  const engine::Size s = node.getContentSize();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{s.width, 0},
                              engine::Vec2{0, s.height}, engine::Vec2{s.width, s.height}}) {
    const engine::Vec2 p = node.convertToWorldSpace(corner);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
SurfacePtr shotNow(const std::string& path) {
  SurfacePtr none(nullptr, SDL_FreeSurface);
  if (!engine::Director::getInstance().saveScreenshot(path)) return none;
  SurfacePtr raw(IMG_Load(path.c_str()), SDL_FreeSurface);
  if (!raw) return none;
  return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0),
                    SDL_FreeSurface);
}

// Every mission's share text at the largest all-score: drawn at 12 points or
// more, wholly inside its box (not cut off at the bottom), and the box clear
// of every button and digit of the totals.
TEST(MissionCleared, ShareTextReadsWholeAndOverlapsNothing) {
  for (int mission = 1; mission <= 4; ++mission) {
    SCOPED_TRACE(mission);
    Stage stage(Record().missions("9999999,0,0,0"), mission, 13);
    auto& screen = stage.show(engine::make<WinMission>());
    engine::Label& label = *screen.getShareLabel();
    EXPECT_GE(label.getFontSize(), 12.0f);
    const engine::Rect box = screenBox(label);
    // At 800 x 480 a point is a pixel: the box is drawn at its own size.
    EXPECT_NEAR(box.size.width, 300, 12);

    int checked = 0;
    visit(screen, [&](engine::Node& n) {
      const auto* sprite = dynamic_cast<engine::Sprite*>(&n);
      const bool digit = sprite && &n != &screen &&
                         (sprite->getImageName().rfind("wp", 0) == 0 ||
                          sprite->getImageName().rfind("jiang", 0) == 0);
      if (!dynamic_cast<engine::MenuItem*>(&n) && !digit) return;
      ++checked;
      EXPECT_FALSE(overlap(box, screenBox(n)))
          << (sprite ? sprite->getImageName() : "a button") << " under the share text";
    });
    EXPECT_GE(checked, 5 + 3);

    // The text's ink: what changes inside its box when the label is shown
    // (the totals' digits pulse on their own).
    const std::string dir = testkit::freshDir("mission-card");
    stage.frames(2);
    const SurfacePtr with = shotNow(dir + "/with.png");
    label.setVisible(false);
    stage.frames(1);
    const SurfacePtr without = shotNow(dir + "/without.png");
    ASSERT_TRUE(without && with);
    int ink = 0;
    float lowest = 1e9f;
    for (int y = 0; y < with->h; ++y)
      for (int x = 0; x < with->w; ++x) {
        const auto* a = static_cast<const Uint8*>(with->pixels) + y * with->pitch + 4 * x;
        const auto* b = static_cast<const Uint8*>(without->pixels) + y * without->pitch + 4 * x;
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60) continue;
        const engine::Vec2 local = label.convertToNodeSpace(
            {static_cast<float>(x) + 0.5f, static_cast<float>(with->h - y) - 0.5f});
        const engine::Size area = label.getDimensions();
        if (local.x < 0 || local.y < 0 || local.x > area.width || local.y > area.height) continue;
        ++ink;
        lowest = std::min(lowest, local.y);
      }
    EXPECT_GT(ink, 500);
    // Text cut off by the box would run into its bottom edge.
    EXPECT_GT(lowest, 6.0f) << "the text reaches the bottom of its box";
  }
}

TEST(MissionCleared, TotalsRefreshTheMissionScoreAndShowThreeRows) {
  // Mission 2 level 1 scored 350, one bonus prize of 5555 in mission 2.
  Stage stage(Record().passed("13,13,0,0").scores(zerosExcept(13, 350)).missions("20000,0,0,0"), 2,
              13);
  State::setLevel(2, 4);  // won on level 4's bonus board
  State::setHideScore(5555);
  State::setLevel(2, 13);
  EventLog log({"setSound"});
  auto& screen = stage.show(engine::make<WinMission>());
  EXPECT_EQ(log.entries(), std::vector<std::string>{"setSound:8"});

  // 10000 + 350 + 5555, saved because it beats the stored 0.
  EXPECT_EQ(engine::SettingsStore::shared().getString("missionScore", ""), "20000,15905,0,0");
  EXPECT_EQ(State::allScore, 35905);

  auto mission = digitsAt(screen, 245, "wp");
  ASSERT_EQ(mission.size(), 5u);
  const char* expected[5] = {"wp1.png", "wp5.png", "wp9.png", "wp0.png", "wp5.png"};
  float x = 660;
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(mission[i].picture, expected[i]);
    EXPECT_FLOAT_EQ(mission[i].at.x, x);
    EXPECT_FLOAT_EQ(mission[i].scale, 0.5f);
    // Each digit advances by the drawn width of the previous one, less 2.
    auto* sprite = spritesNamed(screen, mission[i].picture)[0];
    x += static_cast<int>(sprite->getContentSize().width * 0.5f) - 2;
  }

  auto bonus = digitsAt(screen, 245, "jiang");
  ASSERT_EQ(bonus.size(), 4u);
  EXPECT_FLOAT_EQ(bonus[0].at.x, 575);
  EXPECT_EQ(bonus[0].picture, "jiang5.png");
  EXPECT_FLOAT_EQ(bonus[0].scale, 0.6f);

  auto all = digitsAt(screen, 92, "wp");
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].picture, "wp3.png");
  EXPECT_FLOAT_EQ(all[0].at.x, 243);
  EXPECT_FLOAT_EQ(all[0].scale, 0.55f);
}

TEST(MissionCleared, OnScreenTextOfMissionTwo) {
  const std::string expected =
      "#Dunvel#虽然面临怪物无数，关卡艰难，Korrin宝宝肩负神圣使命，智勇双全，给予各种怪物又一次"
      "沉重打击，我已斩获夏日炎炎奖牌，总得分1000分，我都过关了你还怕什么！@Vornade官方微博";
  Stage stage(Record().missions("1000,0,0,0"), 2, 13);
  EXPECT_EQ(WinMission::shareText(), expected);
  // The label is made before the totals refresh the all-score.
  auto& screen = stage.show(engine::make<WinMission>());
  ASSERT_NE(screen.getShareLabel(), nullptr);
  EXPECT_EQ(screen.getShareLabel()->getString(), expected);
  EXPECT_EQ(screen.getShareLabel()->getFontName(), "Hei");
  EXPECT_EQ(screen.getShareLabel()->getDimensions(), (engine::Size{300, 100}));
}

TEST(MissionCleared, ShareAddressOfMissionThreeWithNoPoints) {
  Stage stage(Record(), 3, 13);
  const std::string address = WinMission::shareAddress();
  const std::string expected =
      std::string(Config::weiboShareHost()) + "/share/share.php?title=" +
      "%23Dunvel%23过关斩将勇往直前，Korrin宝宝出动各种道具，和各种怪物正面交锋，终于又一次把各种"
      "怪物狠狠击退！秋高气爽奖牌收归囊中，总得分" +
      "0" + "分，这么好玩的游戏大家不要错过哦！%40Vornade官方微博" + "&url=";
  ASSERT_EQ(address.substr(0, expected.size()), expected);

  const auto picAt = address.find("&pic=");
  ASSERT_NE(picAt, std::string::npos);
  const std::string url = address.substr(expected.size(), picAt - expected.size());
  EXPECT_EQ(url.find_first_of(":/?&"), std::string::npos) << url;
  EXPECT_TRUE(url.ends_with("%2FAppdown-mobile.html")) << url;
  EXPECT_TRUE(url.starts_with("http%3A%2F%2F")) << url;
  EXPECT_EQ(address.substr(picAt + 5),
            std::string(Config::sharePictureHost()) + "/images/weiboq.jpg");
}

TEST(MissionCleared, SharePicturePerMission) {
  const char* pictures[4] = {"/images/weiboc.jpg", "/images/weibox.jpg", "/images/weiboq.jpg",
                             "/images/weibod.jpg"};
  Stage stage;
  for (int mission = 1; mission <= 4; ++mission) {
    State::setLevel(mission, State::nowCrossNum);
    EXPECT_TRUE(WinMission::shareAddress().ends_with(pictures[mission - 1])) << mission;
  }
}

TEST(MissionCleared, ShareAndFollowButtonsOpenTheirAddresses) {
  Stage stage(Record(), 1, 13);
  auto& host = engine::HostShell::getInstance();
  stage.show(engine::make<WinMission>());
  tap({530, 135});
  EXPECT_EQ(host.lastOpenedURL(), WinMission::shareAddress());
  tap({637, 131});
  EXPECT_EQ(host.lastOpenedURL(), Config::weiboAccountPage());
}

// Saving reports what happened: a folder that can be made, or one blocked by
// a file where its parent folder should be. Without a display the picture
// goes into the data folder.
struct SaveCase {
  bool writable;
  const char* message;
};

class SavePicture : public testing::TestWithParam<SaveCase> {};

TEST_P(SavePicture, ToldOnlyWhenThePictureWasWritten) {
  const std::string dir = testkit::freshDir("save");
  std::ofstream(dir + "/blocker") << "x";
  const std::string pictures = GetParam().writable ? dir + "/pictures" : dir + "/blocker/pictures";
  engine::HostShell::getInstance().setDataDir(pictures);

  Stage stage(Record(), 1, 13);
  auto& win = stage.show(engine::make<WinMission>());
  stage.frames(1);  // a drawn frame to save
  tap({710, 287});

  EXPECT_EQ(std::filesystem::is_directory(pictures) && !std::filesystem::is_empty(pictures),
            GetParam().writable);
  // Told on the screen itself, never in a system dialog that would hold the
  // frame loop, and gone again after a while.
  EXPECT_EQ(engine::HostShell::getInstance().lastMessage(), "");
  ASSERT_TRUE(win.getSaveTip());
  const auto& children = win.getSaveTip()->getChildren();
  const auto* text = children.empty() ? nullptr : dynamic_cast<engine::Label*>(children[0].get());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->getString(), GetParam().message);
  stage.frames(static_cast<int>(WinMission::kSaveTipSeconds * 60) + 2);
  EXPECT_FALSE(win.getSaveTip());
}

INSTANTIATE_TEST_SUITE_P(Folders, SavePicture,
                         testing::Values(SaveCase{true, "保存成功"}, SaveCase{false, "保存失败"}));

TEST(MissionCleared, ContinueAfterTheLastMissionOpensTheFinalCard) {
  Stage stage(Record(), 4, 13);
  EventLog log({"changeMain", "setSound"});
  stage.show(engine::make<WinMission>());
  log.clear();
  tap({699, 47});
  // One past the last mission; the pass screen shows its final card for 5.
  EXPECT_EQ(State::nowMissionNum, 5);
  EXPECT_EQ(log.entries(), std::vector<std::string>{"changeMain:5"});
}

TEST(MissionCleared, BackStartsTheMenuMusicThenTheMissionMenu) {
  Stage stage(Record(), 1, 13);
  EventLog log({"changeMain", "setSound"});
  stage.show(engine::make<WinMission>());
  log.clear();
  tap({762, 47});
  // Both events go into one log, so the order is checked too: the music changes before the screen
  // does.
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"setSound:0", "changeMain:3"}));
  EXPECT_EQ(State::nowMissionNum, 1);
}

}  // namespace
