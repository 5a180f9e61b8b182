// Its own process: the director on the real headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit.h"
#include "engine/Director.h"
#include "engine/Scene.h"

TEST(HeadlessDirector, DrivesFramesAndDrawsThroughTheBackend) {
  auto& d = engine::Director::getInstance();
  EXPECT_FALSE(d.saveScreenshot(testkit::freshDir("core") + "/none.png"));  // nothing to draw with
  {
    testkit::HeadlessApp app;
    EXPECT_EQ(d.getWinSize(), (engine::Size{800, 480}));
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    EXPECT_EQ(layer->getContentSize(), (engine::Size{800, 480}));
    scene->addChild(layer);
    d.runWithScene(scene);
    int fired = 0;
    layer->schedule(
        "t", [&] { ++fired; }, 0.1f);
    auto before = d.getTotalFrames();
    app.seconds(0.5);
    EXPECT_EQ(d.getTotalFrames() - before, 30u);
    EXPECT_EQ(fired, 5);

    const std::string shot = testkit::freshDir("core") + "/frame.png";
    ASSERT_TRUE(d.saveScreenshot(shot));
    std::ifstream in(shot, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  }
  // The backend is gone: frames still run, nothing is drawn.
  EXPECT_EQ(d.getRenderer(), nullptr);
  EXPECT_TRUE(d.frame());
}
