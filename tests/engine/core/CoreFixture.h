#pragma once
// A fresh running scene per test on the real director (no window: the
// scheduler, actions and touch dispatch need none).

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace coretest {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& d = engine::Director::getInstance();
    d.resume();
    d.setAnimationInterval(1.0 / 60.0);
    scene = engine::Scene::create();
    d.runWithScene(scene);
  }
  void TearDown() override {
    engine::Director::getInstance().runWithScene(engine::Scene::create());
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance().frame();
  }
  // Runs frames until `pred` holds; returns the number of frames run, or -1.
  template <class Pred>
  static int framesUntil(Pred pred, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      engine::Director::getInstance().frame();
      if (pred()) return i;
    }
    return -1;
  }

  engine::Ref<engine::Scene> scene;
};

}  // namespace coretest
