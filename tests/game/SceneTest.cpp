#include <gtest/gtest.h>

#include "LevelKit.h"
#include "bonus/HideGameCR.h"

namespace {

using playkit::Level;

TEST(GameScene, ClearLeavesNoBodiesAndNoRegistrations) {
  Level level;
  ASSERT_GT(level.game->world->GetBodyCount(), 0);
  level.game->clear();
  EXPECT_EQ(level.game->world->GetBodyCount(), 0);
  for (const char* name :
       {"gameRestart", "gameContinue", "readyShowHide", "addWoodScore", "closeHideGame",
        "removeBullet", "paoShot", "hitPao", "stopPao", "helpClose"})
    EXPECT_EQ(EventManager::instance()->countRegistrations(name), 0) << name;
}

// However the screen leaves the tree, the level goes with it: nothing of it
// still hears the bus or stands in the world.
TEST(GameScene, LeavingTheTreeWithoutClearEndsTheLevel) {
  playkit::Stage stage(1, 3);
  auto game = engine::make<GameCR>();
  stage.scene().addChild(game);
  stage.frames(2);
  ASSERT_GT(game->world->GetBodyCount(), 0);
  ASSERT_EQ(EventManager::instance()->countRegistrations("gameRestart"), 1);
  game->removeFromParent(true);
  EXPECT_EQ(game->world->GetBodyCount(), 0);
  for (const char* name :
       {"gameRestart", "gameContinue", "readyShowHide", "addWoodScore", "closeHideGame",
        "removeBullet", "paoShot", "hitPao", "stopPao", "helpClose", "showHideResult"})
    EXPECT_EQ(EventManager::instance()->countRegistrations(name), 0) << name;
}

TEST(GameScene, BonusDoorOpensTheBonusGameOnlyInItsLevelsAndOnce) {
  for (int cross : {4, 5, 7, 10}) {
    Level level(1, cross);
    const bool bonusLevel = cross != 5;
    EventManager::instance()->send("readyShowHide", "2", 0);
    EXPECT_EQ(level.game->isHideGameShown, bonusLevel) << cross;
    EXPECT_EQ(level.game->isPaused, bonusLevel) << cross;
    EXPECT_EQ(level.game->hideGameCR->getChildrenCount() > 0, bonusLevel) << cross;
    if (!bonusLevel) continue;
    const std::size_t shown = level.game->hideGameCR->getChildrenCount();
    EventManager::instance()->send("closeHideGame", "5", 0);
    EXPECT_FALSE(level.game->isPaused);
    EventManager::instance()->send("readyShowHide", "2", 0);
    EXPECT_FALSE(level.game->isPaused) << "once per attempt";
    EXPECT_LE(level.game->hideGameCR->getChildrenCount(), shown);
  }
}

void pinch(float startGap, float endGap, int steps) {
  auto& director = engine::Director::getInstance();
  director.touchesBegan({{1, {400 - startGap / 2, 240}}, {2, {400 + startGap / 2, 240}}});
  for (int i = 1; i <= steps; ++i) {
    const float gap = startGap + (endGap - startGap) * static_cast<float>(i) / steps;
    director.touchesMoved({{1, {400 - gap / 2, 240}}, {2, {400 + gap / 2, 240}}});
  }
  const float gap = endGap;
  director.touchesEnded({{1, {400 - gap / 2, 240}}, {2, {400 + gap / 2, 240}}});
}

TEST(GameScene, PinchZoomsBetweenHalfAndFullSize) {
  Level level;
  level.waitForThrower();
  GameCR& game = *level.game;
  pinch(300, 250, 2);
  EXPECT_NEAR(game.targetScale, 0.95f, 1e-5);
  EXPECT_FLOAT_EQ(game.targetY, -160);
  pinch(300, 100, 40);  // a second pinch goes on from there
  EXPECT_FLOAT_EQ(game.targetScale, 0.5f);
  EXPECT_FLOAT_EQ(game.targetX, 400);
  EXPECT_FLOAT_EQ(game.targetY, 0);
  EXPECT_EQ(game.scrollLayer->restX, 400);
  pinch(100, 400, 40);
  EXPECT_FLOAT_EQ(game.targetScale, 1.0f);
  EXPECT_FLOAT_EQ(game.targetY, -200);
  EXPECT_FLOAT_EQ(game.targetX, 400) << "resting on the thrower's side";
}

}  // namespace
