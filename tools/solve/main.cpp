// solve: proves levels winnable by playing them through the real game.
//
//   solve [LEVEL...] [--all] [--out DIR] [--jobs N] [--seed N] [--keep] [-v]
//   solve --check [LEVEL...]            replay the recorded solutions
//   solve --report [--grid CxR] [LEVEL...]  difficulty table
//   solve --autoplay [--window] [--shots DIR] [LEVEL [COUNT]]
//                                       the demo, headless or in a window
//
// LEVEL is M-L (for example 1-7); no LEVEL and --all mean all 52.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Search.h"
#include "autoplay/Autoplay.h"
#include "autoplay/LevelPlayer.h"
#include "autoplay/Solution.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "progress/State.h"
#include "shell/Identity.h"

namespace {

struct LevelId {
  int mission, level;
};

int usage() {
  std::fprintf(stderr,
               "usage: solve [M-L...] [--all] [--out DIR] [--jobs N] [--seed N] [--keep] [-v]\n"
               "       solve --check [M-L...]\n"
               "       solve --report [--grid CxR] [M-L...]\n"
               "       solve --autoplay [--window] [--shots DIR] [M-L [COUNT]]\n");
  return 2;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool loadSolution(const std::string& dir, LevelId id, Solution& s, std::string& error) {
  std::string text;
  if (!readFile(dir + "/" + Solution::fileName(id.mission, id.level), text)) {
    error = "no solution file";
    return false;
  }
  return Solution::parse(text, s, error);
}

// The demo on a fresh record in a scratch folder, so a real player's
// progress is never touched.
int autoplay(const solve::Config& config, const std::string& solutions, bool window,
             const std::string& shots, LevelId from, int count) {
  engine::SettingsStore::setShared(
      std::make_unique<engine::SettingsStore>(config.scratchDir + "/settings.db"));
  State::resetForRun();
  engine::AppConfig app = gameIdentity();
  app.headless = !window;
  app.drawEveryFrame = window || !shots.empty();
  app.assetDir = config.assetDir;
  int code = 1;
  {
    engine::Application application(app);
    engine::Audio::getInstance().open();
    LevelPlayer::startRoot({});
    Autoplay demo(application, solutions, window);
    if (!shots.empty()) demo.setScreenshotDir(shots);
    code = demo.start(from.mission, from.level, count);
    engine::Director::getInstance().runWithScene(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(config.scratchDir, ec);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  solve::Config config;
  const char* assets = std::getenv("DUNVEL_ASSETS");
  config.assetDir = assets ? assets : DUNVEL_SOLVE_ASSET_DIR;
  config.jobs = std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
  std::string outDir = DUNVEL_SOLUTIONS_DIR;
  bool check = false, report = false, keep = false, demo = false, window = false;
  std::string shots;
  int count = 0;
  int columns = 41, rows = 61;
  std::vector<LevelId> levels;

  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    int m = 0, l = 0;
    if (a == "--all") {
      levels.clear();
    } else if (a == "--out") {
      const char* v = value();
      if (!v) return usage();
      outDir = v;
    } else if (a == "--jobs") {
      const char* v = value();
      if (!v || std::atoi(v) < 1) return usage();
      config.jobs = std::atoi(v);
    } else if (a == "--seed") {
      const char* v = value();
      if (!v) return usage();
      config.seed = std::strtoull(v, nullptr, 10);
    } else if (a == "--grid") {
      const char* v = value();
      if (!v || std::sscanf(v, "%dx%d", &columns, &rows) != 2 || columns < 1 || rows < 1)
        return usage();
    } else if (a == "--check") {
      check = true;
    } else if (a == "--report") {
      report = true;
    } else if (a == "--autoplay") {
      demo = true;
    } else if (a == "--window") {
      window = true;
    } else if (a == "--shots") {
      const char* v = value();
      if (!v) return usage();
      shots = v;
    } else if (demo && !levels.empty() && std::atoi(a.c_str()) > 0) {
      count = std::atoi(a.c_str());
    } else if (a == "--keep") {
      keep = true;
    } else if (a == "-v") {
      config.verbose = true;
    } else if (std::sscanf(a.c_str(), "%d-%d", &m, &l) == 2 && m >= 1 && m <= 4 && l >= 1 &&
               l <= 13) {
      levels.push_back({m, l});
    } else {
      return usage();
    }
  }
  if (demo) {
    config.scratchDir =
        (std::filesystem::temp_directory_path() / ("dunvel-autoplay-" + std::to_string(::getpid())))
            .string();
    if (!shots.empty()) std::filesystem::create_directories(shots);
    return autoplay(config, outDir, window, shots, levels.empty() ? LevelId{1, 1} : levels[0],
                    count);
  }
  if (levels.empty())
    for (int m = 1; m <= 4; ++m)
      for (int l = 1; l <= 13; ++l) levels.push_back({m, l});

  config.scratchDir =
      (std::filesystem::temp_directory_path() / ("dunvel-solve-" + std::to_string(::getpid())))
          .string();
  std::filesystem::create_directories(config.scratchDir);
  std::filesystem::create_directories(outDir);
  // Off screen, and without sound: the mixer's thread would hold its lock
  // across a fork and freeze the child on its first sound. Sound has no
  // bearing on the physics.
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "none", 1);

  int failures = 0;
  if (report) {
    std::printf("level  cows  aims  free>=1  share   one-throw wins  throws needed\n");
    for (LevelId id : levels) {
      const solve::GridShare g = solve::gridShare(config, id.mission, id.level, columns, rows);
      Solution s;
      std::string error;
      const std::string needed =
          loadSolution(outDir, id, s, error) ? std::to_string(s.throws.size()) : "-";
      const double share = g.aims ? 100.0 * g.freeing / g.aims : 0;
      const double wins = g.aims ? 100.0 * g.winning / g.aims : 0;
      std::printf("%d-%02d  %4d  %4d  %7d  %5.1f%%  %6d (%5.1f%%)  %s\n", id.mission, id.level,
                  g.cows, g.aims, g.freeing, share, g.winning, wins, needed.c_str());
      std::fflush(stdout);
    }
  } else if (check) {
    for (LevelId id : levels) {
      Solution s;
      std::string error;
      int score = 0;
      if (!loadSolution(outDir, id, s, error)) {
        std::printf("%d-%02d  FAIL  %s\n", id.mission, id.level, error.c_str());
        ++failures;
      } else if (!solve::replay(config, s, score, error)) {
        std::printf("%d-%02d  FAIL  %s\n", id.mission, id.level, error.c_str());
        ++failures;
      } else if (score != s.score) {
        std::printf("%d-%02d  FAIL  score %d, recorded %d\n", id.mission, id.level, score, s.score);
        ++failures;
      } else {
        std::printf("%d-%02d  ok    %zu throws, score %d\n", id.mission, id.level, s.throws.size(),
                    score);
      }
      std::fflush(stdout);
    }
  } else {
    for (LevelId id : levels) {
      Solution existing;
      std::string error;
      int score = 0;
      // --keep: a recorded solution that still wins with its score stays.
      if (keep && loadSolution(outDir, id, existing, error) &&
          solve::replay(config, existing, score, error) && score == existing.score) {
        std::printf("%d-%02d  kept  %zu throws, score %d\n", id.mission, id.level,
                    existing.throws.size(), score);
        continue;
      }
      auto s = solve::solveLevel(config, id.mission, id.level);
      if (!s) {
        std::printf("%d-%02d  UNSOLVED\n", id.mission, id.level);
        ++failures;
        continue;
      }
      s->note = "Found by solve (seed " + std::to_string(config.seed) + ").";
      const std::string path = outDir + "/" + Solution::fileName(id.mission, id.level);
      std::ofstream(path, std::ios::binary) << s->format();
      std::printf("%d-%02d  solved  %zu throws, score %d\n", id.mission, id.level, s->throws.size(),
                  s->score);
      std::fflush(stdout);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(config.scratchDir, ec);
  return failures == 0 ? 0 : 1;
}
