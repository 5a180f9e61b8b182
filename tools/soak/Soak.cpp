// The soak: the whole game, headless, under random touches, drags and
// pinches (some taken back by the system) for a given wall-clock time. Now and then it jumps to a
// random screen and, on the game screen, opens what play would open there (the bonus board of a
// bonus level, a result, the pause screen, the tool exchange), so every screen gets its share of
// fingers.
//
//   soak [--minutes M | --seconds S] [--seed N] [--assets DIR] [--max-growth-mb MB]
//
// Exit code 0 when the time ran out cleanly; 1 on a missing asset or memory
// growth; a crash or a sanitizer report ends the process on its own.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Main.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Settings.h"
#include "game/GameCR.h"
#include "game/GameUpSprite.h"
#include "pieces/LevelRules.h"
#include "progress/State.h"
#include "screens/HomeCR.h"
#include "shell/Config.h"
#include "shell/EventManager.h"
#include "shell/Identity.h"
#include "shell/SceneDump.h"

namespace {

using Clock = std::chrono::steady_clock;
using Touches = std::vector<std::pair<int, engine::Vec2>>;

struct Options {
  double seconds = 60;
  unsigned seed = 1;
  std::string assets;
  double maxGrowthMb = 32;
};

bool parse(int argc, char** argv, Options& o) {
  if (argc % 2 == 0) return false;  // every option takes a value
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char* v = argv[i + 1];
    if (a == "--minutes") {
      o.seconds = 60 * std::atof(v);
    } else if (a == "--seconds") {
      o.seconds = std::atof(v);
    } else if (a == "--seed") {
      o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (a == "--assets") {
      o.assets = v;
    } else if (a == "--max-growth-mb") {
      o.maxGrowthMb = std::atof(v);
    } else {
      return false;
    }
  }
  return o.seconds > 0;
}

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

class Soak {
 public:
  Soak(engine::Application& app, unsigned seed) : app_(app), random_(seed) {}

  // One episode: a few seconds of one kind of fingering, sometimes after a
  // jump. Returns false when the game ended.
  bool episode() {
    if (chance(0.35)) jump();
    if (chance(0.3)) openSomething();
    if (engine::Node* shown = screen()) ++seen_[nodeClassName(*shown)];
    const int frames = pick(30, 600);
    for (int f = 0; f < frames; ++f) {
      if (chance(0.08) && !gesture()) return false;
      if (!step()) return false;
    }
    ++episodes_;
    return true;
  }
  int episodes() const { return episodes_; }
  // Episodes per screen, and what was opened over the game screen.
  const std::map<std::string, int>& seen() const { return seen_; }
  long frames() const { return frames_; }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  float coord(float most) { return std::uniform_real_distribution<float>(0, most)(random_); }
  engine::Vec2 point() { return {coord(800), coord(480)}; }

  bool step() {
    ++frames_;
    return app_.frame();
  }

  Main* root() const {
    auto* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<Main*>(scene->getChildren().front().get());
  }
  engine::Node* screen() const {
    Main* main = root();
    return main ? main->getCurrentScreen() : nullptr;
  }

  // What the menus do before asking for a screen: a mission, a level, bottles.
  void jump() {
    // Picked one after the other, so a seed plays as it always has.
    const int mission = pick(1, 4);
    const int level = pick(1, 13);
    State::openLevel(mission, level, {pick(1, 4), pick(1, 4), pick(1, 4)});
    EventManager::instance()->send("changeMain", std::to_string(pick(0, 5)), 0);
  }

  // On a fresh game screen: what a level would open, with the record updated
  // the way a win updates it.
  void openSomething() {
    auto* game = dynamic_cast<GameCR*>(screen());
    if (!game || !game->gameUpSprite) return;
    switch (pick(0, 5)) {
      case 0:
        if (rules::isBonusLevel(State::nowCrossNum)) {
          game->showHideGame();
          ++seen_["bonus board " + std::to_string(State::nowMissionNum) + "-" +
                  std::to_string(State::nowCrossNum)];
        }
        break;
      case 1: {
        const int score = pick(0, 60000);
        State::setCrossScore(score);
        const bool missionDone = State::countPassCross();
        State::getMissionScore();
        if (missionDone) {
          game->gameUpSprite->showWinMission();
          ++seen_["mission cleared"];
        } else {
          game->gameUpSprite->showWinCross(score);
          ++seen_["level cleared"];
        }
        break;
      }
      case 2:
        game->gameUpSprite->showFail(pick(0, 30000));
        ++seen_["level failed"];
        break;
      case 3:
        game->gameUpSprite->showPause();
        ++seen_["pause"];
        break;
      case 4:
        game->gameUpSprite->showToolExchange();
        ++seen_["tool exchange"];
        break;
      default:
        break;
    }
  }

  // The home screen's exit button ends the program; everything else is fair.
  engine::Vec2 safePoint() {
    for (;;) {
      engine::Vec2 p = point();
      if (!dynamic_cast<HomeCR*>(screen())) return p;
      if (p.x < 600 || p.x > 760 || p.y > 130) return p;
    }
  }

  bool gesture() {
    auto& d = engine::Director::getInstance();
    switch (pick(0, 3)) {
      case 0: {  // tap
        one_[0] = {0, safePoint()};
        d.touchesBegan(one_);
        if (!step()) return false;
        d.touchesEnded(one_);
        return true;
      }
      case 1:
      case 2: {  // drag, as aiming and looking around do
        engine::Vec2 from = safePoint(), to = safePoint();
        const int n = pick(2, 40);
        one_[0] = {0, from};
        d.touchesBegan(one_);
        for (int i = 1; i <= n; ++i) {
          if (!step()) return false;
          one_[0] = {0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(n))};
          d.touchesMoved(one_);
        }
        if (!step()) return false;
        lift(one_);
        return true;
      }
      default: {  // pinch
        engine::Vec2 a0 = safePoint(), b0 = safePoint(), a1 = safePoint(), b1 = safePoint();
        const int n = pick(2, 20);
        two_[0] = {1, a0};
        two_[1] = {2, b0};
        d.touchesBegan(two_);
        for (int i = 1; i <= n; ++i) {
          if (!step()) return false;
          const float t = static_cast<float>(i) / static_cast<float>(n);
          two_[0] = {1, a0 + (a1 - a0) * t};
          two_[1] = {2, b0 + (b1 - b0) * t};
          d.touchesMoved(two_);
        }
        if (!step()) return false;
        lift(two_);
        return true;
      }
    }
  }

  // Fingers that moved end as lifted, or now and then as taken back by the
  // system (a gesture, a notification), which must leave nothing half done.
  void lift(const Touches& fingers) {
    auto& d = engine::Director::getInstance();
    if (chance(0.125)) {
      d.touchesCancelled(fingers);
    } else {
      d.touchesEnded(fingers);
    }
  }

  engine::Application& app_;
  std::mt19937 random_;
  Touches one_ = Touches(1);
  Touches two_ = Touches(2);
  int episodes_ = 0;
  long frames_ = 0;
  std::map<std::string, int> seen_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::cerr << "usage: soak [--minutes M | --seconds S] [--seed N] [--assets DIR] "
                 "[--max-growth-mb MB]\n";
    return 2;
  }
  if (options.assets.empty()) {
    options.assets = (std::filesystem::path(argv[0]).parent_path() / "assets").string();
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);

  // Progress goes to a folder of this run, never the player's.
  std::string dir = (std::filesystem::temp_directory_path() / "dunvel-soak-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(dir + "/settings.db"));
  Config::setNoticeUrl("http://127.0.0.1:9/pushinfo.asp");

  int code = 0;
  {
    engine::AppConfig config = gameIdentity();
    config.headless = true;
    config.drawEveryFrame = false;
    config.assetDir = options.assets;
    engine::Application app(config);
    engine::Audio::getInstance().open();
    Main::launch(app, {});

    Soak soak(app, options.seed);
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(options.seconds);
    // Screen switches drop and reload every picture, so resident memory swings
    // by tens of megabytes; a leak shows as a rising floor. Compare the lowest
    // reading of the second quarter of the run with that of the last.
    double early = 1e12, late = 1e12;
    std::vector<double> samples;  // at each tenth of the run, for the log
    bool running = true;
    while (running && Clock::now() < end) {
      running = soak.episode();
      const double part =
          std::chrono::duration<double>(Clock::now() - start).count() / options.seconds;
      const double rss = residentMb();
      if (part * 10 >= static_cast<double>(samples.size())) samples.push_back(rss);
      if (part >= 0.25 && part < 0.5) early = std::min(early, rss);
      if (part >= 0.75) late = std::min(late, rss);
    }
    const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
    const double growth = early < 1e12 && late < 1e12 ? late - early : 0;
    std::printf(
        "soak: %.1f min, %d episodes, %ld frames, memory floor %.0f MB, %+.0f MB by the end\n",
        minutes, soak.episodes(), soak.frames(), early < 1e12 ? early : 0, growth);
    std::printf("soak: memory (MB) by tenths of the run:");
    for (double mb : samples) std::printf(" %.0f", mb);
    std::printf("\n");
    for (const auto& [what, n] : soak.seen()) std::printf("soak:   %-16s %d\n", what.c_str(), n);
    if (!running) {
      std::printf("soak: the game ended by itself\n");
      code = 1;
    }
    for (const std::string& m : engine::Assets::getInstance().missing()) {
      std::printf("soak: missing %s\n", m.c_str());
      code = 1;
    }
    if (growth > options.maxGrowthMb) {
      std::printf("soak: memory grew by %.0f MB (limit %.0f MB)\n", growth, options.maxGrowthMb);
      code = 1;
    }
    engine::Director::getInstance().runWithScene(nullptr);
    EventManager::instance()->initArray();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return code;
}
