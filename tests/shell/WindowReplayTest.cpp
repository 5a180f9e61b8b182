// A level played through the window backend gives the same game as headless,
// frame for frame, even when the window is hidden and shown on the way (a
// workspace switch, a minimised window).

#include <SDL.h>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "ShellKit.h"
#include "autoplay/Autoplay.h"
#include "autoplay/LevelPlayer.h"
#include "autoplay/Solution.h"
#include "game/GameCR.h"
#include "shell/Identity.h"

namespace {

struct Outcome {
  bool won = false;
  int score = 0;
  int cows = 0;
  std::vector<float> bodies;  // x, y and angle of every body, in list order
};

Solution recorded(int mission, int level) {
  Solution s;
  std::string error;
  EXPECT_TRUE(
      Solution::load(Autoplay::defaultSolutionDir(testkit::assetDir()), mission, level, s, error))
      << error;
  return s;
}

// The game binary's set-up on a fresh settings file: the chosen backend with
// the lifecycle hooks installed, `beforeFrame(n)` called ahead of frame n.
Outcome play(bool window, const Solution& solution, const std::function<void(int)>& beforeFrame) {
  State::resetForRun();
  Config::setNoticeUrl(shellkit::kDeadNoticeUrl);
  engine::SettingsStore::setShared(
      std::make_unique<engine::SettingsStore>(testkit::freshDir("replay") + "/settings.db"));
  engine::AppConfig config = gameIdentity();
  config.headless = !window;
  config.drawEveryFrame = window;
  config.assetDir = testkit::assetDir();
  auto app = std::make_unique<engine::Application>(config);
  Main::installLifecycleHooks(*app);

  Outcome o;
  int n = 0;
  LevelPlayer player([&] {
    beforeFrame(n++);
    return app->frame();
  });
  EXPECT_TRUE(player.openLevel(solution.mission, solution.level, solution.bottles));
  for (const SolutionThrow& t : solution.throws) {
    EXPECT_EQ(player.play(t), LevelPlayer::Outcome::Ended);
  }
  player.settle(8.0);
  o.won = LevelPlayer::isWon();
  o.score = LevelPlayer::score();
  o.cows = LevelPlayer::cowsFreed();
  if (GameCR* g = LevelPlayer::game()) {
    for (const b2Body* b = g->world->GetBodyList(); b; b = b->GetNext()) {
      o.bodies.insert(o.bodies.end(), {b->GetPosition().x, b->GetPosition().y, b->GetAngle()});
    }
  }

  engine::Director::getInstance().runWithScene(nullptr);
  engine::Director::getInstance().resume();
  EventManager::instance()->initArray();
  app.reset();
  engine::SettingsStore::setShared(nullptr);
  Config::reset();
  State::resetForRun();
  return o;
}

void pushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

TEST(WindowReplay, AHiddenWindowPlaysTheLevelExactlyAsHeadless) {
  // Level 7 of the first mission: the one a windowed demo lost.
  const Solution solution = recorded(1, 7);
  ASSERT_FALSE(solution.throws.empty());
  const Outcome headless = play(false, solution, [](int) {});
  ASSERT_FALSE(headless.bodies.empty());

  // Hidden before the first throw, during flights and while settling; shown
  // again a moment later, as the desktop would.
  const std::set<int> hideAt = {30, 110, 190, 270};
  std::vector<std::thread> restorers;
  int frames = 0;
  const Outcome window = play(true, solution, [&](int frame) {
    frames = frame + 1;
    if (!hideAt.count(frame)) return;
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    restorers.emplace_back([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    });
  });
  for (std::thread& t : restorers) t.join();
  EXPECT_EQ(restorers.size(), hideAt.size()) << "the level took " << frames << " frames";
  EXPECT_EQ(window.won, headless.won);
  EXPECT_EQ(window.score, headless.score);
  EXPECT_EQ(window.cows, headless.cows);
  EXPECT_EQ(window.bodies, headless.bodies);
}

}  // namespace
