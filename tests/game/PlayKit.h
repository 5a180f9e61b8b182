#pragma once
// Fixtures shared by the play-field, game-screen and result tests: a headless
// application running an empty scene with the progress record set for one
// level, and a log of the events sent on the bus.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "EventLog.h"
#include "TestKit.h"
#include "Touches.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "level/GameState.h"
#include "progress/State.h"
#include "shell/EventManager.h"
#include "shell/SpriteContainer.h"

namespace playkit {

using EventLog = testkit::EventLog;

// A running headless application for one level, with its progress saved in a
// fresh folder.
class Stage {
 public:
  explicit Stage(int mission = 1, int cross = 1, std::vector<int> bottles = {1, 1, 1}) {
    engine::SettingsStore::setShared(
        std::make_unique<engine::SettingsStore>(testkit::freshDir("play") + "/settings.db"));
    State::resetForRun();
    State::setDesignArea(800, 480);
    State::setLevel(mission, cross);
    State::initCross(State::passCross, State::crossScore, State::missionScore, State::toolNum);
    State::chooseBottles(std::move(bottles));
    State::setPassCross();
    GameState::initVertices();
    app_ = std::make_unique<testkit::HeadlessApp>();
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_);
    app_->frames(1);
  }
  ~Stage() { scene_->removeAllChildren(true); }

  engine::Scene& scene() { return *scene_; }
  void frames(int n) { app_->frames(n); }
  void seconds(double s) { app_->seconds(s); }
  double now() const { return engine::Director::getInstance().getTotalTime(); }

 private:
  std::unique_ptr<testkit::HeadlessApp> app_;
  engine::Ref<engine::Scene> scene_;
};

// Window point of a point given in a node's own space.
inline engine::Vec2 onScreen(const engine::Node& node, engine::Vec2 local) {
  return node.convertToWorldSpace(local);
}

using testkit::tap;
using testkit::touchDown;
using testkit::touchMove;
using testkit::touchUp;

// The tools owned, kind by kind, reached as the game reaches them.
inline void ownTools(const std::vector<int>& counts) {
  for (int kind = 0; kind < static_cast<int>(counts.size()); ++kind)
    State::setToolNum(kind, counts[static_cast<std::size_t>(kind)] - State::getTool(kind));
}

}  // namespace playkit
