/*
 * Exercises the hidden-monster bonus from the choice of a board to the closing of its result,
 * using taps and simulated time. The stage fixes mission and level, the host adds the matching
 * board, a tap on an item draws the prize and updates the shared score and tool counts, and the
 * showHideResult event then makes the host put up the result. The generator, State and the event
 * manager are global, so the generator is reseeded where the prize matters and every host is
 * cleared at the end. Further tests compare the boards with their layout tables and read the cover
 * pictures pixel by pixel.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <typeinfo>

#include "ScreenKit.h"
#include "bonus/HideGame.h"
#include "bonus/HideGame7.h"
#include "bonus/HideGameBoards.h"
#include "bonus/HideGameCR.h"
#include "bonus/HideGameResult.h"
#include "engine/Assets.h"
#include "engine/Random.h"
#include "shell/Score.h"

namespace {

using namespace screenkit;

// Both ends of each band are checked, so a limit that is off by one fails: 30 still pays 6666 and
// 31 already pays 5555.
TEST(HideGamePrize, DrawBands) {
  struct Band {
    int r, prize;
  };
  for (Band b :
       {Band{1, 6666}, Band{30, 6666}, Band{31, 5555}, Band{60, 5555}, Band{61, 0}, Band{100, 0}})
    EXPECT_EQ(HideGame::prizeForDraw(b.r), b.prize) << "r = " << b.r;
}

struct BoardCase {
  int mission, cross;
  int board;  // 0: none
  // Not looked at when board is 0, since there is then no board to search.
  const char* background;
};

class BoardChoice : public testing::TestWithParam<BoardCase> {};

// A board exists only at levels 4, 7 and 10 of a mission, three to a mission: mission 2, level 7
// gives (2 - 1) * 3 + 2 = 5. The last two cases use levels 5 and 13, where the host must stay
// empty.
TEST_P(BoardChoice, HostOpensTheBoardOfTheMissionAndLevel) {
  const BoardCase& c = GetParam();
  Stage stage(Record(), c.mission, c.cross);
  auto host = engine::make<HideGameCR>();
  stage.scene().addChild(host);
  host->showHideGame();
  auto boards = nodesOf<HideGame>(*host);
  if (c.board == 0) {
    EXPECT_TRUE(boards.empty());
  } else {
    ASSERT_EQ(boards.size(), 1u);
    const std::string expectedClass = "HideGame" + std::to_string(c.board);
    // The mangled name of a class at global scope: its length, then the name.
    const HideGame& board = *boards[0];
    // Board 5 must give "9HideGame5" and board 12 "10HideGame12". This is the naming of GCC and
    // Clang; MSVC returns other text from typeid.
    EXPECT_EQ(std::string(typeid(board).name()),
              std::to_string(expectedClass.size()) + expectedClass);
    EXPECT_EQ(spritesNamed(*boards[0], c.background).size(), 1u);
    expectNear(worldOf(*boards[0]), {400, 240}, "board at the screen centre");
  }
  host->clear();
}

INSTANTIATE_TEST_SUITE_P(Levels, BoardChoice,
                         testing::Values(BoardCase{1, 4, 1, "hide_cross_bg1_1.jpg"},
                                         BoardCase{2, 7, 5, "hide_cross_bg2_2.jpg"},
                                         BoardCase{3, 4, 7, "hide_cross_bg3_1.jpg"},
                                         BoardCase{4, 10, 12, "hide_cross_bg4_3.jpg"},
                                         BoardCase{2, 5, 0, ""}, BoardCase{1, 13, 0, ""}));

// Every board: six monsters (tag 10) whose tap items lie on them on screen.
TEST(HideGameBoards, TapItemsCoincideWithTheirMonsters) {
  for (int board = 1; board <= 12; ++board) {
    // Inverse of the board numbering: board 5 gives mission 4 / 3 + 1 = 2 and level 4 + 3 * (4 %
    // 3) = 7.
    const int mission = (board - 1) / 3 + 1;
    const int cross = 4 + 3 * ((board - 1) % 3);
    Stage stage(Record(), mission, cross);
    auto game = createHideGame(board);
    ASSERT_TRUE(game);
    game->setPosition(400, 240);
    stage.scene().addChild(game);

    std::vector<engine::Sprite*> monsters;
    visit(*game, [&](engine::Node& n) {
      if (n.getTag() == HideGame::kEggTag) monsters.push_back(dynamic_cast<engine::Sprite*>(&n));
    });
    ASSERT_EQ(monsters.size(), 6u) << "board " << board;
    ASSERT_EQ(game->getEgges().size(), 6u);
    const BoardLayout* layout = boardLayout(board);
    // Monsters, tap items and layout spots are paired by index alone, so the order in which visit
    // meets the monsters has to match the other two.
    for (std::size_t i = 0; i < 6; ++i) {
      const auto& item = *game->getEgges()[i];
      expectNear(worldOf(item), worldOf(*monsters[i]), "tap item on its monster");
      EXPECT_FLOAT_EQ(monsters[i]->getScaleX(), layout->spots[i].scale);
      EXPECT_FLOAT_EQ(monsters[i]->getRotation(), static_cast<float>(layout->spots[i].rotation));
      EXPECT_EQ(item.getScaleX(), 1.0f) << "the touch area keeps the picture's size";
      EXPECT_EQ(item.getOpacity(), board == 7 ? 255 : 0) << "board " << board;
      // Board 7 is left out because its spots are given in the windmill's space, not as screen
      // points.
      if (board != 7)
        expectNear(worldOf(*monsters[i]), {layout->spots[i].x, layout->spots[i].y}, "screen point");
    }
  }
}

TEST(HideGameBoards, WindmillMonstersAreOnTheWindmill) {
  Stage stage(Record(), 3, 4);
  auto game = engine::make<HideGame7>();
  game->setPosition(400, 240);
  stage.scene().addChild(game);
  ASSERT_NE(game->getWindmill(), nullptr);
  expectNear(worldOf(*game->getWindmill()), {400, 240}, "windmill centred");
  // A monster at (76, -8) of the windmill's space, whose lower-left corner
  // is at screen (230, 140) for the 340 x 200 picture.
  const engine::Size size = game->getWindmill()->getContentSize();
  // Half the picture's size back from the centre: 400 - 170 = 230 and 240 - 100 = 140 for 340 x
  // 200.
  const engine::Vec2 corner(400 - size.width / 2, 240 - size.height / 2);
  expectNear(worldOf(*game->getEgges()[0]), corner + engine::Vec2(76, -8), "first monster");

  // No seed is needed: the popup appears even for a prize of 0, as BonusSequence checks.
  tapNode(*game->getEgges()[0]);
  auto popups = nodesOf<Score>(*game);
  ASSERT_EQ(popups.size(), 1u);
  // Fixed at (306, 132), so unlike the check before the tap this one also depends on the picture
  // being 340 x 200.
  expectNear(worldOf(*popups[0]), {230 + 76, 140 - 8}, "prize shown at the monster");
}

TEST(HideGameBoards, ScaledDownMonsterReactsOverItsWholePicture) {
  Stage stage(Record(), 2, 4);
  auto game = createHideGame(4);
  game->setPosition(400, 240);
  stage.scene().addChild(game);
  // Fourth monster: (236, 198) at scale 0.45.
  const auto& item = *game->getEgges()[3];
  const engine::Size size = item.getContentSize();
  // Above this width the point chosen next is sure to lie outside the drawn monster: 0.5w - 2
  // exceeds 0.225w once w is more than about 7.3.
  ASSERT_GT(size.width, 8);
  // Two units inside the right edge of the unscaled picture. A width of 66 gives x = 267, while
  // the monster drawn at 0.45 ends near 251.
  const engine::Vec2 nearEdge(236 + size.width / 2 - 2, 198);
  ASSERT_GT(nearEdge.x, 236 + 0.45f * size.width / 2) << "outside the drawn monster";
  tap(nearEdge);
  EXPECT_TRUE(game->isPrizeTaken());
  auto popups = nodesOf<Score>(*game);
  ASSERT_EQ(popups.size(), 1u);
  expectNear(worldOf(*popups[0]), {236, 198}, "the prize is shown at this monster");
}

// Seeds whose first draw lands in each band.
int seedFor(int low, int high) {
  // Returns the lowest seed that fits, or -1. The search leaves the shared generator one draw
  // further on, so the caller must seed it again with the result.
  for (int seed = 1; seed < 10000; ++seed) {
    engine::Random::getInstance().seed(static_cast<std::uint64_t>(seed));
    // Has to turn the number into 1..100 just as the board does, or the seed found would land in
    // another band there.
    const int r = engine::Random::getInstance().next() % 100 + 1;
    if (r >= low && r <= high) return seed;
  }
  return -1;
}

struct SequenceCase {
  int low, high;
  int prize;
};

class BonusSequence : public testing::TestWithParam<SequenceCase> {};

// Runs one band through the whole sequence on board 5. A draw without a money prize pays one tool
// instead, so the second tool count goes from 2 to 3.
TEST_P(BonusSequence, TapDrawsOncePaysAndTheResultHandsBack) {
  const SequenceCase& c = GetParam();
  Stage stage(Record().tools("0,2,0,0"), 2, 7);
  EventLog log({"showHideResult", "closeHideGame"});
  auto host = engine::make<HideGameCR>();
  stage.scene().addChild(host);
  host->showHideGame();
  auto boards = nodesOf<HideGame>(*host);
  ASSERT_EQ(boards.size(), 1u);
  // Keeps the board alive after the host drops it, so that its missing parent can still be checked
  // below.
  engine::Ref<HideGame> board(boards[0]);

  const int seed = seedFor(c.low, c.high);
  ASSERT_GT(seed, 0);
  // Seeded after the board is open and right before the tap, so the tap gets the first draw.
  engine::Random::getInstance().seed(static_cast<std::uint64_t>(seed));
  tapNode(*board->getEgges()[2]);
  tapNode(*board->getEgges()[4]);  // a second tap draws nothing
  EXPECT_EQ(board->getPrize(), c.prize);
  EXPECT_EQ(nodesOf<Score>(*board).size(), 1u);
  // Scores are indexed from 0 by mission and level: mission 2, level 7 is slot 4.
  EXPECT_EQ(State::hideScoreArray[(2 - 1) * 3 + 1], c.prize);
  EXPECT_EQ(State::getTool(1), c.prize == 0 ? 3 : 2);
  // The record was loaded, not written: only a tool prize saves the counts.
  EXPECT_EQ(engine::SettingsStore::shared().getString("toolNum", ""),
            c.prize == 0 ? "0,3,0,0" : "");

  // The two steps enclose the 1.3 s limit: at 1.2 s the board is still there, at 1.4 s it is gone.
  stage.seconds(1.2);
  EXPECT_EQ(board->getParent(), host.get()) << "the prize stays up for 1.3 s";
  stage.seconds(0.2);
  EXPECT_EQ(board->getParent(), nullptr);
  EXPECT_EQ(log.entries(), std::vector<std::string>{"showHideResult:" + std::to_string(c.prize)});

  auto results = nodesOf<HideGameResult>(*host);
  ASSERT_EQ(results.size(), 1u);
  HideGameResult& result = *results[0];
  expectNear(worldOf(result), {400, 240}, "result centred");
  if (c.prize == 0) {
    EXPECT_EQ(spritesNamed(result, "winHide_bg2.jpg").size(), 1u);
    EXPECT_EQ(spritesNamed(result, "tool_big2.png").size(), 1u);
  } else {
    EXPECT_EQ(spritesNamed(result, "winHide_bg.jpg").size(), 1u);
    const std::string digit = c.prize == 6666 ? "hide_p6.png" : "hide_p5.png";
    auto digits = spritesNamed(result, digit);
    // Both money prizes are one digit repeated four times, so a single picture name finds them
    // all.
    ASSERT_EQ(digits.size(), 4u);
    expectNear(worldOf(*digits[0]), {290, 255}, "first digit");
    EXPECT_GT(worldOf(*digits[1]).x, 290);
  }

  log.clear();
  tap({100, 400});  // only the close button reacts
  EXPECT_TRUE(log.entries().empty());
  EXPECT_EQ(nodesOf<HideGameResult>(*host).size(), 1u);
  tap({630, 80});
  EXPECT_EQ(log.entries(), std::vector<std::string>{"closeHideGame:5"});
  EXPECT_TRUE(nodesOf<HideGameResult>(*host).empty());
  host->clear();
}

INSTANTIATE_TEST_SUITE_P(Bands, BonusSequence,
                         testing::Values(SequenceCase{1, 30, 6666}, SequenceCase{31, 60, 5555},
                                         SequenceCase{61, 100, 0}));

// The event alone brings up a result, with no board opened. clear() ends the registration but
// leaves the result already shown, so the count stays at 1 instead of reaching 2.
TEST(BonusHost, AfterClearNoResultIsShown) {
  Stage stage(Record(), 1, 4);
  auto host = engine::make<HideGameCR>();
  stage.scene().addChild(host);
  EventManager::instance()->send("showHideResult", "6666", 1);
  EXPECT_EQ(nodesOf<HideGameResult>(*host).size(), 1u);
  host->clear();
  EventManager::instance()->send("showHideResult", "6666", 1);
  EXPECT_EQ(nodesOf<HideGameResult>(*host).size(), 1u);
  EXPECT_EQ(EventManager::instance()->countRegistrations("showHideResult"), 0);
}

// The title promises hidden monsters: on every board but the windmill a cover
// is drawn over the six, opaque under each one's centre and clear a little
// above it, so each peeks out of its cloud or bush.
TEST(HideGameCover, EveryMonsterPeeksOutOfItsCover) {
  const int crosses[3] = {4, 7, 10};
  for (int board = 1; board <= 12; ++board) {
    if (board == 7) continue;
    const int mission = (board - 1) / 3 + 1, cross = crosses[(board - 1) % 3];
    SCOPED_TRACE("board " + std::to_string(board));
    Stage stage(Record(), mission, cross);
    auto host = engine::make<HideGameCR>();
    stage.scene().addChild(host);
    host->showHideGame();
    auto boards = nodesOf<HideGame>(*host);
    ASSERT_EQ(boards.size(), 1u);
    const std::string name = "hide_cross_front" + std::to_string(mission) + "_" +
                             std::to_string((board - 1) % 3 + 1) + ".png";
    const auto covers = spritesNamed(*boards[0], name);
    ASSERT_EQ(covers.size(), 1u);
    // Drawn after every monster.
    const auto& kids = boards[0]->getChildren();
    const auto coverAt =
        std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == covers[0]; });
    // Starts at the cover and runs to the last child, since later children are drawn on top.
    for (auto it = coverAt; it != kids.end(); ++it)
      EXPECT_NE((*it)->getTag(), HideGame::kEggTag) << "a monster in front of its cover";

    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> raw(
        IMG_Load(engine::Assets::getInstance().path(name).c_str()), SDL_FreeSurface);
    ASSERT_TRUE(raw) << name;
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, which lets alpha be read at
    // offset 3.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    // Painted wider than the screen it covers, centred on it.
    const int side = (rgba->w - 800) / 2;
    // Takes a screen point with y upwards and flips it, as picture rows run downwards: yUp 0 is
    // row 479. A picture 1000 wide would shift x by 100. Rows are stepped by pitch because a
    // surface may pad them.
    auto alpha = [&](float x, float yUp) {
      const int px = side + static_cast<int>(x), py = 480 - 1 - static_cast<int>(yUp);
      return static_cast<const Uint8*>(rgba->pixels)[py * rgba->pitch + px * 4 + 3];
    };
    for (const EggSpot& spot : boardLayout(board)->spots) {
      // At scale 0.45 half is 14.85, so a spot at y 198 is probed at about 189.1, which must be
      // opaque, and at about 205.4, which must be clear.
      const float half = 33 * spot.scale;
      EXPECT_EQ(alpha(spot.x, spot.y - half * 0.6f), 255) << spot.x << "," << spot.y;
      EXPECT_EQ(alpha(spot.x, spot.y + half * 0.5f), 0) << spot.x << "," << spot.y;
    }
    host->clear();
  }
}

}  // namespace
