// Its own executable: end() is final for the process's director.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

TEST(DirectorEnd, CurrentFrameCompletesThenFramesStop) {
  auto& d = engine::Director::getInstance();
  auto scene = engine::Scene::create();
  d.runWithScene(scene);
  int timers = 0;
  scene->schedule(
      "t",
      [&] {
        ++timers;
        d.end();
      },
      0);
  bool posted = false;
  d.postToMainThread([&] { posted = true; });  // after timers in the same frame
  EXPECT_TRUE(d.frame() == false);
  EXPECT_TRUE(d.hasEnded());
  EXPECT_TRUE(posted);
  auto frames = d.getTotalFrames();
  EXPECT_FALSE(d.frame());
  EXPECT_EQ(timers, 1);
  EXPECT_EQ(d.getTotalFrames(), frames);
}
