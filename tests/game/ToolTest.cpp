#include <gtest/gtest.h>

#include "LevelKit.h"
#include "engine/Label.h"
#include "results/FailCR.h"
#include "results/WinCross.h"
#include "shop/ToolExchangeCR.h"

namespace {

using playkit::Level;

// Mission 1 level 3 offers the tool button and has four flying monsters.
class ToolLevel : public ::testing::Test {
 protected:
  void useTool(int owned) {
    playkit::ownTools({owned, 0, 0, 0});
    level.waitForThrower();
    level.game->addToolBullet(nullptr);
  }
  Level level{1, 3};
};

TEST_F(ToolLevel, ButtonOnlyOnToolLevelsAndBackAfterRestart) {
  ASSERT_TRUE(level.game->toolMenu);
  EXPECT_TRUE(level.game->attempt.isToolLevel);
  useTool(2);
  EXPECT_FALSE(level.game->toolMenu->isVisible());
  EXPECT_EQ(State::getTool(0), 1) << "one tool spent";
  EXPECT_EQ(level.game->bulletsCR->maxNum, 4);
  EXPECT_EQ(PieceFactory::kindOf(level.game->bulletsCR->bulletArray[1]), 34);
  level.game->resetGame();
  EXPECT_TRUE(level.game->toolMenu->isVisible());
  EXPECT_EQ(level.game->bulletsCR->maxNum, 3);

  Level plain(1, 1);
  EXPECT_FALSE(plain.game->toolMenu);
  EXPECT_FALSE(plain.game->attempt.isToolLevel);
}

TEST_F(ToolLevel, NoToolOwnedOpensTheExchangeOverThePausedLevel) {
  useTool(0);
  EXPECT_TRUE(level.game->attempt.isPaused);
  EXPECT_NE(level.overlay<ToolExchangeCR>(), nullptr);
  EXPECT_EQ(level.game->bulletsCR->maxNum, 3);
  // Closing the exchange ("helpClose" "0") resumes the level.
  EventManager::instance()->send("helpClose", "0", 1);
  EXPECT_FALSE(level.game->attempt.isPaused);
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
  EXPECT_TRUE(level.game->isUpdateScheduled());
}

TEST_F(ToolLevel, ToolBottlePassesThroughWoodAndThePendingWinIsShownNext) {
  useTool(1);
  level.throwToGround();
  level.strikeEveryCow();
  ASSERT_TRUE(level.waitForThrowEnd());
  GameCR& game = *level.game;
  EXPECT_TRUE(game.verdict.isWinPending);
  EXPECT_FALSE(game.verdict.isOver);
  EXPECT_EQ(game.gameUpSprite->getChildrenCount(), 0u);
  level.stage.seconds(1.5);
  ASSERT_EQ(PieceFactory::kindOf(game.bulletsCR->currentBody), 34);

  level.throwToGround();
  EXPECT_TRUE(game.flight.isToolFlying);
  for (b2Body* piece : level.bodiesOfKind({0, 10}))
    EXPECT_FALSE(piece->IsEnabled()) << "the tool flies through the pieces";
  for (b2Body* board : level.bodiesOfKind({-1})) EXPECT_TRUE(board->IsEnabled());
  ASSERT_TRUE(level.waitForThrowEnd());
  EXPECT_TRUE(game.verdict.isOver);
  EXPECT_FALSE(game.verdict.isWinPending);
  // One chosen bottle spent; the tool bottle is not counted.
  EXPECT_EQ(game.score, 10000 + 20000);
  EXPECT_EQ(State::getRoundScore(), 30000);
  // The mission total (10000 plus the level bests) was recomputed by the win.
  EXPECT_EQ(State::at(State::missionScoreArray, 0), 10000 + 30000);
  ASSERT_NE(level.overlay<WinCross>(), nullptr);
  game.pause();
  EXPECT_FALSE(game.attempt.isPaused);
  EXPECT_NE(level.overlay<WinCross>(), nullptr);
}

TEST_F(ToolLevel, PendingWinWithNoBottleLeftIsShownAtOnce) {
  useTool(1);
  for (int i = 0; i < 4; ++i) {
    level.throwToGround();
    ASSERT_TRUE(level.waitForThrowEnd()) << i;
    level.stage.seconds(1.2);
  }
  GameCR& game = *level.game;
  ASSERT_TRUE(game.verdict.isFailing);
  // Cows freed between throws, with every bottle spent.
  level.strikeEveryCow();
  level.stage.frames(1);
  EXPECT_TRUE(game.verdict.isOver);
  ASSERT_NE(level.overlay<WinCross>(), nullptr);
  level.stage.seconds(5);
  EXPECT_NE(level.overlay<WinCross>(), nullptr) << "the fail countdown is gone";
  EXPECT_EQ(game.score, 10000);
}

TEST_F(ToolLevel, ToolTouchingAMonsterClearsThemAll) {
  useTool(1);
  level.throwToGround();
  ASSERT_TRUE(level.waitForThrowEnd());
  level.stage.seconds(1.5);
  GameCR& game = *level.game;
  ASSERT_EQ(game.targetCR->baffleArray.size(), 4u);
  level.throwToGround();
  // Carry the tool bottle onto the first monster.
  b2Body* monster = game.targetCR->baffleArray.front();
  const int before = game.score;
  game.bulletsCR->currentBody->SetTransform(monster->GetPosition(), 0);
  level.stage.frames(2);
  EXPECT_TRUE(game.targetCR->baffleArray.empty());
  EXPECT_TRUE(level.bodiesOfKind({20}).empty());
  // Points: score + 30000 - 10000 per chosen bottle spent (1), doubling it.
  EXPECT_EQ(game.score, before + before + 20000);
}

// The label on the tool button's plate.
std::string countShown(GameCR& game) {
  std::string shown;
  for (const auto& item : game.toolMenu->getChildren())
    for (const auto& child : item->getChildren())
      if (auto* label = dynamic_cast<engine::Label*>(child.get())) shown = label->getString();
  return shown;
}

TEST_F(ToolLevel, ButtonIsAPlateShowingTheToolsOwnedAsTheyChange) {
  GameCR& game = *level.game;
  ASSERT_EQ(game.toolMenu->getChildren().size(), 1u);
  auto* button = dynamic_cast<engine::MenuItem*>(game.toolMenu->getChildren()[0].get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getImageName(), "tool_plate.png");
  EXPECT_EQ(countShown(game), "0");
  // None owned: the button opens the exchange; what is bought there shows
  // when it closes and the level goes on.
  useTool(0);
  ASSERT_TRUE(game.attempt.isPaused);
  playkit::ownTools({0, 7, 0, 0});
  State::setToolNum(0, +3);
  EventManager::instance()->send("helpClose", "0", 1);
  EXPECT_EQ(countShown(game), "3") << "this mission's tools, not another's";
  // A tool won on a bonus board shows when its result resumes the level.
  State::setToolNum(0, +2);
  EventManager::instance()->send("closeHideGame", "5", 0);
  EXPECT_EQ(countShown(game), "5");
  game.addToolBullet(nullptr);
  EXPECT_EQ(countShown(game), "4");
}

}  // namespace
