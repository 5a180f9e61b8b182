#pragma once
// Fixtures for the menu, help, selection, exchange, bonus and mission-cleared
// tests: a running headless application on an empty scene with a progress
// record loaded from given texts (saved in a fresh folder), a log of the
// events sent, touches through the director, and look-ups in the node tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "EventLog.h"
#include "TestKit.h"
#include "Touches.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/SpriteContainer.h"

namespace screenkit {

using EventLog = testkit::EventLog;

// The four saved texts; every one defaults to a first run's.
struct Record {
  std::string crossNum = "0,0,0,0";
  std::string crossScore;  // empty: all zeros
  std::string missionScore = "0,0,0,0";
  std::string toolNum = "0,0,0,0";

  Record& passed(std::string text) { return crossNum = std::move(text), *this; }
  Record& scores(std::string text) { return crossScore = std::move(text), *this; }
  Record& missions(std::string text) { return missionScore = std::move(text), *this; }
  Record& tools(std::string text) { return toolNum = std::move(text), *this; }
};

// A running headless application with the record loaded as the root layer's
// staged load would, and the design area of 800 x 480.
class Stage {
 public:
  explicit Stage(const Record& record = {}, int mission = 1, int cross = 1) {
    engine::SettingsStore::setShared(
        std::make_unique<engine::SettingsStore>(testkit::freshDir("screens") + "/settings.db"));
    State::resetForRun();
    State::initCross(record.crossNum, record.crossScore, record.missionScore, record.toolNum);
    State::setDesignArea(800, 480);
    State::setLevel(mission, cross);
    app_ = std::make_unique<testkit::HeadlessApp>();
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_);
    app_->frames(1);
  }
  ~Stage() { scene_->removeAllChildren(true); }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  engine::Scene& scene() { return *scene_; }
  void frames(int n) { app_->frames(n); }
  void seconds(double s) { app_->seconds(s); }

  template <class T>
  T& show(engine::Ref<T> node) {
    scene_->addChild(node);
    return *node;
  }

 private:
  std::unique_ptr<testkit::HeadlessApp> app_;
  engine::Ref<engine::Scene> scene_;
};

using testkit::tap;
using testkit::touchDown;
using testkit::touchMove;
using testkit::touchUp;

// Where a node's position lies on the screen.
inline engine::Vec2 worldOf(const engine::Node& node) {
  return node.getParent() ? node.getParent()->convertToWorldSpace(node.getPosition())
                          : node.getPosition();
}

// Taps the middle of a node (a menu item) on the screen.
inline void tapNode(const engine::Node& node) {
  tap(worldOf(node));
}

inline void visit(engine::Node& node, const std::function<void(engine::Node&)>& fn) {
  fn(node);
  for (const auto& child : node.getChildren()) visit(*child, fn);
}

// Sprites (not menu item pictures) and menu items showing a picture, in tree order.
inline std::vector<engine::Sprite*> spritesNamed(engine::Node& root, std::string_view name) {
  std::vector<engine::Sprite*> found;
  visit(root, [&](engine::Node& n) {
    auto* sprite = dynamic_cast<engine::Sprite*>(&n);
    if (sprite && sprite->getImageName() == name && !dynamic_cast<engine::MenuItem*>(n.getParent()))
      found.push_back(sprite);
  });
  return found;
}

inline std::vector<engine::MenuItem*> itemsNamed(engine::Node& root, std::string_view name) {
  std::vector<engine::MenuItem*> found;
  visit(root, [&](engine::Node& n) {
    auto* item = dynamic_cast<engine::MenuItem*>(&n);
    if (item && item->getImageName() == name) found.push_back(item);
  });
  return found;
}

template <class T>
std::vector<T*> nodesOf(engine::Node& root) {
  std::vector<T*> found;
  visit(root, [&](engine::Node& n) {
    if (auto* t = dynamic_cast<T*>(&n)) found.push_back(t);
  });
  return found;
}

inline void expectNear(engine::Vec2 actual, engine::Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

}  // namespace screenkit
