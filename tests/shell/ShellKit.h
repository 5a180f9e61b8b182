#pragma once
// A headless run of the root layer on a fresh settings file, and a receiver
// that logs what the bus hands it.

#include <memory>
#include <string>
#include <vector>

#include "TestKit.h"
#include "app/Main.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "progress/State.h"
#include "shell/Config.h"
#include "shell/EventManager.h"
#include "shell/LayerContainer.h"
#include "shell/SpriteContainer.h"

namespace shellkit {

// Nothing listens on the discard port, so the home screen's notice request
// fails at once and shows nothing.
inline constexpr const char* kDeadNoticeUrl = "http://127.0.0.1:9/pushinfo.asp";

class LogSprite : public SpriteContainer {
 public:
  LogSprite(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void get(const std::string& text) override { log->push_back(name + ":" + text); }
  std::string name;
  std::vector<std::string>* log;
};

class LogLayer : public LayerContainer {
 public:
  LogLayer(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void get(const std::string& text) override { log->push_back(name + ":" + text); }
  std::string name;
  std::vector<std::string>* log;
};

class RootStage {
 public:
  explicit RootStage(std::string folder = testkit::freshDir("root"), int width = 800,
                     int height = 480, Main::RecordLoaded hook = {})
      : dir(std::move(folder)) {
    State::resetForRun();
    Config::setNoticeUrl(kDeadNoticeUrl);
    engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(storePath()));
    app = std::make_unique<testkit::HeadlessApp>(width, height);
    State::setDesignArea(width, height);
    auto scene = Main::scene(std::move(hook));
    root = dynamic_cast<Main*>(scene->getChildren().front().get());
    engine::Director::getInstance().runWithScene(scene);
  }
  ~RootStage() {
    engine::Director::getInstance().runWithScene(nullptr);
    EventManager::instance()->initArray();
    app.reset();
    engine::SettingsStore::setShared(nullptr);
    Config::reset();
    State::resetForRun();
  }
  RootStage(const RootStage&) = delete;
  RootStage& operator=(const RootStage&) = delete;

  std::string storePath() const { return dir + "/settings.db"; }
  void frames(int n) { app->frames(n); }
  void seconds(double s) { app->seconds(s); }

  std::string dir;
  std::unique_ptr<testkit::HeadlessApp> app;
  Main* root = nullptr;
};

// Marks a folder as one where the game has run before, with the given texts.
inline void seedStore(const std::string& dir, const std::string& crossNum,
                      const std::string& missionScore, const std::string& toolNum) {
  engine::SettingsStore store(dir + "/settings.db");
  store.setBool("cross", true);
  store.setString("crossNum", crossNum);
  store.setString("missionScore", missionScore);
  store.setString("toolNum", toolNum);
}

}  // namespace shellkit
