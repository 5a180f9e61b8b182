/*
 * Drives the game screen in a headless level and checks three things: that its bodies and bus
 * registrations go when it is cleared or removed, that the bonus game opens once per attempt, and
 * that two fingers zoom the view. Touches arrive by two routes. One helper calls the director
 * directly with both fingers in each call, while the other queues SDL finger events that are
 * handled when the stage runs frames. Queued input therefore has no effect until a frame has run,
 * and the helpers step frames between events for that reason.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "LevelKit.h"
#include "bonus/HideGameCR.h"

namespace {

using playkit::Level;

TEST(GameScene, ClearLeavesNoBodiesAndNoRegistrations) {
  Level level;
  // Checked first so that the zero after clearing cannot pass merely because the level was never
  // built.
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
  // The screen is built by hand because the test needs its own reference: it keeps the object
  // alive after removal from the tree, so its world can still be inspected.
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
  // Level 5 is the control: the same message must leave it unpaused with no bonus board, while 4,
  // 7 and 10 open one.
  for (int cross : {4, 5, 7, 10}) {
    Level level(1, cross);
    const bool bonusLevel = cross != 5;
    EventManager::instance()->send("readyShowHide", "2", 0);
    EXPECT_EQ(level.game->attempt.isHideGameShown, bonusLevel) << cross;
    EXPECT_EQ(level.game->attempt.isPaused, bonusLevel) << cross;
    EXPECT_EQ(level.game->hideGameCR->getChildrenCount() > 0, bonusLevel) << cross;
    if (!bonusLevel) continue;
    // Counted while the board is open. The second request may leave fewer children than this but
    // not more, which would mean another board was added.
    const std::size_t shown = level.game->hideGameCR->getChildrenCount();
    EventManager::instance()->send("closeHideGame", "5", 0);
    EXPECT_FALSE(level.game->attempt.isPaused);
    EventManager::instance()->send("readyShowHide", "2", 0);
    EXPECT_FALSE(level.game->attempt.isPaused) << "once per attempt";
    EXPECT_LE(level.game->hideGameCR->getChildrenCount(), shown);
  }
}

// Gaps are in points around x 400, so a gap of 300 puts the fingers at 250 and 550. Each step
// moves both fingers in a single call, making `steps` the number of move calls sent.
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
  // The zoom goes by the number of moves, not the distance: two moves take 0.05 off the scale,
  // 0.025 each, and raise targetY by 20 each from -200 to -160.
  pinch(300, 250, 2);
  EXPECT_NEAR(game.view.targetScale, 0.95f, 1e-5);
  EXPECT_FLOAT_EQ(game.view.targetY, -160);
  // Forty moves at 0.025 would take off a full 1.0, so this runs into the lower limit of 0.5 and
  // shows that the scale stops there.
  pinch(300, 100, 40);  // a second pinch goes on from there
  EXPECT_FLOAT_EQ(game.view.targetScale, 0.5f);
  EXPECT_FLOAT_EQ(game.view.targetX, 400);
  EXPECT_FLOAT_EQ(game.view.targetY, 0);
  EXPECT_EQ(game.scrollLayer->restX, 400);
  pinch(100, 400, 40);
  EXPECT_FLOAT_EQ(game.view.targetScale, 1.0f);
  EXPECT_FLOAT_EQ(game.view.targetY, -200);
  EXPECT_FLOAT_EQ(game.view.targetX, 400) << "resting on the thrower's side";
}

// A touch screen sends each finger's down, motion and up as an event of its
// own; x and y are fractions of the window, y down.
void pushFinger(Uint32 type, SDL_FingerID id, float x, float y = 0.5f) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  // SDL returns 1 only when the event was queued; 0 means it was filtered out. A failed ASSERT
  // leaves just this helper, so the calling test carries on.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// How the two fingers' events are spread over frames: a frame after each event, both events in one
// frame, or only the first finger moving.
enum class Order { FrameEach, SameFrame, OneFingerStill };

// Two fingers across the middle of the window, `fromGap` apart (a fraction of
// its width), brought to `toGap` in six steps and lifted one after the other.
void screenPinch(playkit::Stage& stage, Order order, float fromGap, float toGap) {
  const float right = 0.5f + fromGap / 2;
  pushFinger(SDL_FINGERDOWN, 10, 0.5f - fromGap / 2);
  if (order != Order::SameFrame) stage.frames(1);
  pushFinger(SDL_FINGERDOWN, 11, right);
  stage.frames(1);
  // Kept outside the loop so that the fingers lift exactly where their last motion left them.
  float gap = fromGap;
  for (int i = 1; i <= 6; ++i) {
    gap = fromGap + (toGap - fromGap) * static_cast<float>(i) / 6;
    if (order == Order::OneFingerStill) {
      // The second finger stays at `right` and the first covers the whole change. For a gap going
      // from 0.4 to 0.1 it moves from 0.3 to 0.6 while the other rests at 0.7.
      pushFinger(SDL_FINGERMOTION, 10, right - gap);
    } else {
      pushFinger(SDL_FINGERMOTION, 10, 0.5f - gap / 2);
      if (order == Order::FrameEach) stage.frames(1);
      pushFinger(SDL_FINGERMOTION, 11, 0.5f + gap / 2);
    }
    stage.frames(1);
  }
  pushFinger(SDL_FINGERUP, 10, order == Order::OneFingerStill ? right - gap : 0.5f - gap / 2);
  stage.frames(1);
  pushFinger(SDL_FINGERUP, 11, order == Order::OneFingerStill ? right : 0.5f + gap / 2);
  stage.frames(1);
}

TEST(GameScene, TwoFingersOnAScreenPinchInWhateverOrderTheirEventsCome) {
  const std::pair<Order, const char*> orders[] = {{Order::FrameEach, "a frame for each event"},
                                                  {Order::SameFrame, "both fingers each frame"},
                                                  {Order::OneFingerStill, "one finger still"}};
  for (const auto& [order, name] : orders) {
    Level level;
    level.waitForThrower();
    GameCR& game = *level.game;
    ASSERT_FLOAT_EQ(game.view.targetScale, 1.0f) << name;
    screenPinch(level.stage, order, 0.4f, 0.1f);
    EXPECT_LT(game.view.targetScale, 0.9f) << name;
    // The target scale is checked straight after the pinch, but the drawn scale only after a
    // second of frames, which gives the view time to follow.
    level.stage.seconds(1.0);
    EXPECT_LT(game.view.viewScale, 0.9f) << name << ": the view zoomed out";
    const float out = game.view.targetScale;
    screenPinch(level.stage, order, 0.1f, 0.4f);
    EXPECT_GT(game.view.targetScale, out + 0.1f) << name;
    level.stage.seconds(1.0);
    EXPECT_GT(game.view.viewScale, out + 0.1f) << name << ": the view zoomed in";
    EXPECT_FALSE(game.input.isAiming || game.flight.hasThrown || game.flight.isFlying) << name;
  }
}

// A finger pulling the bottle when a second one lands: the pinch takes over,
// the bottle goes back to the hand and nothing is thrown when they lift.
TEST(GameScene, ASecondFingerTurnsAPullIntoAPinch) {
  Level level;
  level.waitForThrower();
  GameCR& game = *level.game;
  const engine::Vec2 down = level.bottleOnScreen();
  // Turns a window point with y up into the fractions SDL uses with y down: (600, 240) becomes
  // (0.75, 0.5) in the 800 by 480 window.
  auto at = [](engine::Vec2 p) { return std::pair(p.x / 800, 1 - p.y / 480); };
  auto push = [&](Uint32 type, SDL_FingerID id, engine::Vec2 p) {
    pushFinger(type, id, at(p).first, at(p).second);
    level.stage.frames(1);
  };
  push(SDL_FINGERDOWN, 10, down);
  for (int i = 1; i <= 4; ++i)
    push(SDL_FINGERMOTION, 10, down + engine::Vec2(-70, -45) * (i / 4.0f));
  ASSERT_TRUE(game.input.isAiming && game.input.isPulling);
  ASSERT_FLOAT_EQ(game.view.targetScale, 0.5f) << "a pull zooms the view out";
  const engine::Vec2 held = down + engine::Vec2(-70, -45);
  push(SDL_FINGERDOWN, 11, {600, 240});
  EXPECT_FALSE(game.input.isAiming || game.bulletsCR->isHeld) << "the bottle is back in the hand";
  // Four moves take the second finger from x 600 to 760, away from the held one. At 0.025 a move
  // the scale rises from 0.5 to 0.6.
  for (int i = 1; i <= 4; ++i) push(SDL_FINGERMOTION, 11, {600.0f + 40 * i, 240});
  EXPECT_NEAR(game.view.targetScale, 0.6f, 1e-5) << "fingers spread: the view zooms in";
  push(SDL_FINGERUP, 10, held);
  push(SDL_FINGERMOTION, 11, {700, 200});  // the finger left behind neither aims nor zooms
  push(SDL_FINGERUP, 11, {700, 200});
  EXPECT_NEAR(game.view.targetScale, 0.6f, 1e-5);
  EXPECT_FALSE(game.flight.hasThrown || game.flight.isFlying || game.input.isAiming);

  // Both lifted, and a finger taken away by the platform forgotten, one
  // finger aims and throws as ever.
  playkit::touchDown({600, 240}, 5);
  engine::Director::getInstance().touchesCancelled({{5, {600, 240}}});
  level.stage.seconds(1.0);
  level.drag({-70, -45});
  EXPECT_TRUE(game.flight.isFlying);
}

}  // namespace
