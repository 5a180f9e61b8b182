#include <gtest/gtest.h>

#include "LevelKit.h"

namespace {

using playkit::Level;

// The screen rectangle the painted world covers (background and sky), from
// the view as it is drawn.
engine::Rect paintedOnScreen(const GameCR& game) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const auto& child : game.worldLayer->getChildren()) {
    auto* picture = dynamic_cast<engine::Sprite*>(child.get());
    if (!picture || picture == game.playField.get() || picture == game.baby.get() ||
        picture == game.bottleLayer.get() || picture->getContentSize().width <= 0)
      continue;
    const engine::Rect box = picture->getBoundingBox();
    minX = std::min(minX, box.getMinX());
    minY = std::min(minY, box.getMinY());
    maxX = std::max(maxX, box.getMaxX());
    maxY = std::max(maxY, box.getMaxY());
  }
  const engine::Vec2 lo = game.worldLayer->convertToWorldSpace({minX, minY});
  const engine::Vec2 hi = game.worldLayer->convertToWorldSpace({maxX, maxY});
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Flights that used to leave the painted world or the top of the view: a
// strong flat throw, a strong lob, a steep full pull, and the tool bottle.
TEST(GameCamera, TheViewStaysOnThePaintedWorldAndKeepsTheBottleInSight) {
  struct Case {
    int mission, cross;
    engine::Vec2 pull;
    bool tool;
  };
  const Case cases[] = {{1, 1, {-130, -65}, false},
                        {1, 1, {-106, -106}, false},
                        {1, 1, {-20, -150}, false},
                        {2, 3, {-140, -50}, true}};
  for (const Case& c : cases) {
    Level level(c.mission, c.cross);
    playkit::ownTools({0, 1, 0, 0});
    level.waitForThrower();
    if (c.tool) {
      // The tool bottle comes next: throw the one in hand away first.
      level.game->addToolBullet(nullptr);
      level.throwToGround();
      ASSERT_TRUE(level.waitForThrowEnd());
      level.stage.seconds(1.5);
      ASSERT_EQ(PieceFactory::kindOf(level.game->bulletsCR->currentBody), 34);
    }
    b2Body* bottle = level.game->bulletsCR->currentBody;
    level.drag(c.pull);
    ASSERT_TRUE(level.game->flight.isFlying);
    float highest = 0, farthest = 0;
    for (int f = 0; f < 360 && level.game->bulletsCR->currentBody == bottle; ++f) {
      level.stage.frames(1);
      const engine::Rect painted = paintedOnScreen(*level.game);
      ASSERT_LE(painted.getMinX(), 0.01f) << c.pull.x << "," << c.pull.y << " frame " << f;
      ASSERT_GE(painted.getMaxX(), 799.99f) << c.pull.x << "," << c.pull.y << " frame " << f;
      ASSERT_LE(painted.getMinY(), 0.01f) << c.pull.x << "," << c.pull.y << " frame " << f;
      ASSERT_GE(painted.getMaxY(), 479.99f) << c.pull.x << "," << c.pull.y << " frame " << f;
      const engine::Vec2 b = level.screenOf(level.bottle()->getPosition());
      highest = std::max(highest, level.bottle()->getPosition().y);
      farthest = std::max(farthest, level.bottle()->getPosition().x);
      // Up to the top of the sky the bottle stays under the top edge.
      if (level.bottle()->getPosition().y < 1800) {
        ASSERT_LE(b.y, 480) << c.pull.x << "," << c.pull.y << " frame " << f;
      }
    }
    EXPECT_TRUE(highest > 900 || farthest > 1700)
        << c.pull.x << "," << c.pull.y << ": the flight went far enough to test (" << highest
        << " high, " << farthest << " far)";
  }
}

}  // namespace
