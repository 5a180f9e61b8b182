/*
 * Checks the level menu: which levels are open or locked, where the buttons sit, how they are
 * coloured and what a tap does. A test builds a Stage from a progress record first, then shows the
 * menu, so the menu starts from that record. Where locks matter, State::setPassCross() runs
 * between those two steps. The colour test measures a screenshot of the drawn frame, while the
 * others read node state or the logged events.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>

#include "ScreenKit.h"
#include "screens/MenuCR.h"

namespace {

using namespace screenkit;

struct GridCase {
  const char* crossNum;
  int mission;
  // Passed levels of the mission plus one, capped at 13: "13,13,5,0" with mission 3 gives 5 + 1 =
  // 6, and 12 or 13 passed both give 13.
  int openLevels;
};

class LevelGrid : public testing::TestWithParam<GridCase> {};

TEST_P(LevelGrid, OpensPassedLevelsAndTheNextOne) {
  const GridCase& c = GetParam();
  Stage stage(Record().passed(c.crossNum), c.mission);
  State::setPassCross();
  auto& menu = stage.show(engine::make<MenuCR>());

  int visibleLocks = 0;
  for (const auto& lock : menu.getLockLayer()->getChildren()) visibleLocks += lock->isVisible();
  EXPECT_EQ(menu.getLockLayer()->getChildrenCount(), 13u);
  EXPECT_EQ(visibleLocks, 13 - c.openLevels);
  for (int level = 1; level <= 13; ++level) {
    auto* item = dynamic_cast<engine::MenuItem*>(menu.getLevelMenu()->getChildByTag(level));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isEnabled(), level <= c.openLevels) << "level " << level;
    // The lock of a level sits at its lower right.
    const auto& lock = menu.getLockLayer()->getChildren()[level - 1];
    EXPECT_EQ(lock->isVisible(), level > c.openLevels) << "level " << level;
    expectNear(lock->getPosition(), item->getPosition() + engine::Vec2(25, -8), "lock");
  }
}

INSTANTIATE_TEST_SUITE_P(PassedLevels, LevelGrid,
                         testing::Values(GridCase{"0,0,0,0", 1, 1}, GridCase{"13,12,0,0", 2, 13},
                                         GridCase{"13,13,13,0", 3, 13},
                                         GridCase{"13,13,5,0", 3, 6}));

// How colourful the screen is around a point (design coordinates): the mean
// chroma (largest less smallest channel, 0..1) of a 40 x 30 box.
double chromaAround(SDL_Surface* shot, engine::Vec2 at) {
  double sum = 0;
  int n = 0;
  for (int y = -15; y < 15; ++y)
    for (int x = -20; x < 20; ++x) {
      // Engine y counts up from the bottom and surface rows count down from the top, so y = 316 in
      // a 480 high picture is row 164. Nothing is clipped: the point must lie at least 20 pixels
      // from the sides and 15 from the top and bottom.
      const int px = static_cast<int>(at.x) + x, py = shot->h - static_cast<int>(at.y) + y;
      // Rows are stepped by pitch, in bytes, as a surface may pad them; a pixel is 4 bytes.
      const auto* p = static_cast<const Uint8*>(shot->pixels) + py * shot->pitch + 4 * px;
      // Alpha is left out. Pure red gives 1, any grey gives 0.
      sum += (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]})) / 255.0;
      ++n;
    }
  return sum / n;
}

TEST(LevelGrid, LockedLevelsAreGreyedOpenOnesKeepTheirColour) {
  Stage stage(Record().passed("3,0,0,0"));
  State::setPassCross();
  auto& menu = stage.show(engine::make<MenuCR>());
  // A frame has to be drawn before there is a picture to save.
  stage.frames(1);
  const std::string path = testkit::freshDir("menu-shot") + "/menu.png";
  ASSERT_TRUE(engine::Director::getInstance().saveScreenshot(path));
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(path.c_str()), SDL_FreeSurface);
  ASSERT_TRUE(raw);
  // chromaAround reads bytes as R, G, B, A, so whatever format the PNG loads in is converted
  // first.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->w, 800);
  for (int level = 1; level <= 13; ++level) {
    SCOPED_TRACE(level);
    const auto* item = menu.getLevelMenu()->getChildByTag(level);
    const double chroma = chromaAround(shot.get(), worldOf(*item));
    if (level <= 4)
      EXPECT_GT(chroma, 0.25);
    else
      EXPECT_LT(chroma, 0.12);
  }
}

TEST(LevelGrid, RowsOfFiveFromTheTopLeft) {
  Stage stage;
  auto& menu = stage.show(engine::make<MenuCR>());
  struct Spot {
    int level;
    float x, y;
  };
  // Columns and rows are 80 apart: level 13 is third in the third row, so 215 + 2 * 80 = 375 and
  // 316 - 2 * 80 = 156.
  for (Spot s : {Spot{1, 215, 316}, Spot{5, 535, 316}, Spot{6, 215, 236}, Spot{10, 535, 236},
                 Spot{11, 215, 156}, Spot{13, 375, 156}}) {
    auto* item = menu.getLevelMenu()->getChildByTag(s.level);
    expectNear(item->getPosition(), {s.x, s.y}, "level button");
    // The screen is centred on an 800 x 480 picture, so its space is the screen's.
    expectNear(worldOf(*item), {s.x, s.y}, "on screen");
  }
}

TEST(LevelGrid, OpenLevelGoesToBottleSelectionLockedDoesNothing) {
  Stage stage(Record().passed("2,0,0,0"));
  State::setPassCross();
  EventLog log({"changeMain"});
  auto& menu = stage.show(engine::make<MenuCR>());

  // Two passed levels open 1 to 3, so 4 is the first locked one.
  tapNode(*menu.getLevelMenu()->getChildByTag(4));
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(State::nowCrossNum, 1);

  tapNode(*menu.getLevelMenu()->getChildByTag(3));
  EXPECT_EQ(State::nowCrossNum, 3);
  EXPECT_EQ(log.entries(), std::vector<std::string>{"changeMain:1"});

  log.clear();
  tap({508, 147});
  EXPECT_EQ(log.entries(), std::vector<std::string>{"changeMain:3"});
}

}  // namespace
