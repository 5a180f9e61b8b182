// solve: proves levels winnable by playing them through the real game.
//
//   solve [LEVEL...] [--all] [--out DIR] [--jobs N] [--seed N] [--keep] [-v]
//         [--bottles A,B,C]             only that bottle set (1,1,1: plain only)
//   solve --check [LEVEL...]            replay the recorded solutions
//   solve --convert FILE...             give solution files from before the
//                                       format line that line, in place
//   solve --report [--grid CxR] [--no-plain] [LEVEL...]
//                                       difficulty table and curve figures
//   solve --autoplay [--window] [--shots DIR] [LEVEL [COUNT]]
//                                       the demo, headless or in a window
//
// LEVEL is M-L (for example 1-7); no LEVEL and --all mean all 52.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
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
               "             [--bottles A,B,C]\n"
               "       solve --check [M-L...]\n"
               "       solve --convert FILE...\n"
               "       solve --report [--grid CxR] [--no-plain] [M-L...]\n"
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
  return Solution::load(dir, id.mission, id.level, s, error);
}

// Old files get the format line over their own text, which is otherwise kept
// as it was; a file that is no solution is named and left alone.
int convertFiles(int argc, char** argv) {
  if (argc < 3) return usage();
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    std::string text, converted, error;
    if (!readFile(argv[i], text)) {
      std::fprintf(stderr, "solve: cannot read %s\n", argv[i]);
      ++failed;
      continue;
    }
    if (!Solution::convert(text, converted, error)) {
      std::fprintf(stderr, "solve: %s: %s\n", argv[i], error.c_str());
      ++failed;
      continue;
    }
    if (converted != text) std::ofstream(argv[i], std::ios::binary) << converted;
  }
  return failed ? 1 : 0;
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

struct ReportRow {
  LevelId id;
  double share = 0;  // % of aims freeing a cow
  int throws = 0;    // of the recorded solution; 0 when there is none
  int gridWins = 0;  // single plain throws of the grid that win outright
  int plain = -1;    // 1: won without a bottle's power, 0: not, -1: not asked

  // A level falls to one throw when any single throw tried wins it, whether
  // the grid found it or the recorded solution is one.
  bool oneThrow() const { return gridWins > 0 || throws == 1; }
  // Fewest throws known to win; 0 when nothing is known.
  int fewest() const { return gridWins > 0 ? 1 : throws; }
};

// Whether the level is won without a bottle's power: three throws, never a
// tap, with bottles a player may choose. In missions 1 to 3 those are three
// plain bottles; mission 4 offers each kind once, so there it is 1,2,3
// thrown untouched (the other kinds fly as the plain one until tapped). A
// winning grid throw (one plain bottle) or a recorded win without a tap says
// so at once, otherwise the search decides.
bool plainBottles(const solve::Config& config, const std::string& dir, LevelId id, int gridWins) {
  if (gridWins > 0) return true;
  Solution s;
  std::string error;
  if (loadSolution(dir, id, s, error) &&
      std::none_of(s.throws.begin(), s.throws.end(), [](const SolutionThrow& t) { return t.tap; }))
    return true;
  solve::Config throwsOnly = config;
  throwsOnly.noPowers = true;
  const std::vector<int> bottles =
      id.mission == 4 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 1, 1};
  return solve::solveWithBottles(throwsOnly, id.mission, id.level, bottles).has_value();
}

// Ranks with ties sharing their mean rank, as Spearman's coefficient wants.
std::vector<double> ranks(const std::vector<double>& v) {
  std::vector<std::size_t> order(v.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (std::size_t k = i; k <= j; ++k) r[order[k]] = (i + j) / 2.0 + 1;
    i = j + 1;
  }
  return r;
}

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
  const auto ra = ranks(a), rb = ranks(b);
  const double n = static_cast<double>(a.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < ra.size(); ++i) ma += ra[i] / n, mb += rb[i] / n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < ra.size(); ++i) {
    sab += (ra[i] - ma) * (rb[i] - mb);
    saa += (ra[i] - ma) * (ra[i] - ma);
    sbb += (rb[i] - mb) * (rb[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// The curve figures over the levels reported: per mission how hardness
// (100 % less the share, then the fewest throws known to win) follows the level number,
// each mission's opening against the previous mission's close, one-throw
// wins and the levels that need a bottle's power.
void printCurve(const std::vector<ReportRow>& rows) {
  std::printf("\n");
  std::map<int, std::vector<const ReportRow*>> byMission;
  for (const ReportRow& r : rows) byMission[r.id.mission].push_back(&r);
  auto meanShare = [&](int mission, int from, int to, double& worst, bool hardest) {
    double sum = 0;
    int n = 0;
    worst = hardest ? 1e9 : -1;
    for (const ReportRow* r : byMission[mission]) {
      if (r->id.level < from || r->id.level > to) continue;
      sum += r->share;
      ++n;
      worst = hardest ? std::min(worst, r->share) : std::max(worst, r->share);
    }
    return n == to - from + 1 ? sum / n : -1;
  };
  for (const auto& [mission, list] : byMission) {
    if (list.size() >= 3) {
      std::vector<double> level, hard, throws;
      for (const ReportRow* r : list) {
        level.push_back(r->id.level);
        hard.push_back(100 - r->share);
        throws.push_back(r->fewest());
      }
      std::printf(
          "mission %d: Spearman rho of hardness (100%% - share) against level %.2f, of "
          "throws needed %.2f\n",
          mission, spearman(level, hard), spearman(level, throws));
    }
    double easiestOpen = 0, hardestClose = 0;
    const double open = meanShare(mission, 1, 3, easiestOpen, true);
    const double close = meanShare(mission - 1, 11, 13, hardestClose, false);
    if (open >= 0 && close >= 0)
      std::printf(
          "mission %d: levels 1-3 %.1f%% (least %.1f%%) against mission %d's 11-13 %.1f%% "
          "(most %.1f%%): %s\n",
          mission, open, easiestOpen, mission - 1, close, hardestClose,
          easiestOpen > hardestClose ? "easier" : "not all easier");
  }
  int one = 0;
  std::string oneList, lateOne, lowShare, plainLost;
  std::map<int, int> levelsIn, powerNeeded;
  for (const ReportRow& r : rows) {
    char name[16];
    std::snprintf(name, sizeof name, " %d-%02d", r.id.mission, r.id.level);
    if (r.oneThrow()) {
      ++one;
      oneList += name;
      if (r.id.level >= 11) lateOne += name;
    }
    if (r.share < 0.5) lowShare += name;
    ++levelsIn[r.id.mission];
    if (r.plain == 0) {
      plainLost += name;
      ++powerNeeded[r.id.mission];
    }
  }
  std::printf("won in one throw (a grid win or a one-throw solution): %d of %zu:%s\n", one,
              rows.size(), oneList.empty() ? " none" : oneList.c_str());
  std::printf("levels 11-13 among them:%s\n", lateOne.empty() ? " none" : lateOne.c_str());
  std::printf("below 0.5%% of aims:%s\n", lowShare.empty() ? " none" : lowShare.c_str());
  const bool asked =
      std::any_of(rows.begin(), rows.end(), [](const ReportRow& r) { return r.plain >= 0; });
  if (!asked) {
    std::printf("need a bottle's power: not searched (--no-plain)\n");
    return;
  }
  std::printf(
      "need a bottle's power (not won by three untapped throws of bottles a player may "
      "choose: 1,1,1, in mission 4 1,2,3):%s\n",
      plainLost.empty() ? " none" : plainLost.c_str());
  for (const auto& [mission, count] : levelsIn)
    std::printf("mission %d: %d of %d levels need a bottle's power\n", mission,
                powerNeeded[mission], count);
}

}  // namespace

int main(int argc, char** argv) {
  solve::Config config;
  const char* assets = std::getenv("DUNVEL_ASSETS");
  config.assetDir = assets ? assets : DUNVEL_SOLVE_ASSET_DIR;
  config.jobs = std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
  std::string outDir = DUNVEL_SOLUTIONS_DIR;
  bool check = false, report = false, plain = true, keep = false, demo = false, window = false;
  std::string shots;
  int count = 0;
  int columns = 41, rows_ = 61;
  std::vector<LevelId> levels;

  if (argc >= 2 && std::string_view(argv[1]) == "--convert") return convertFiles(argc, argv);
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
    } else if (a == "--bottles") {
      const char* v = value();
      int b[3] = {0, 0, 0};
      if (!v || std::sscanf(v, "%d,%d,%d", &b[0], &b[1], &b[2]) != 3) return usage();
      for (int k : b)
        if (k < 1 || k > 4) return usage();
      config.bottles.assign(b, b + 3);
    } else if (a == "--grid") {
      const char* v = value();
      if (!v || std::sscanf(v, "%dx%d", &columns, &rows_) != 2 || columns < 1 || rows_ < 1)
        return usage();
    } else if (a == "--check") {
      check = true;
    } else if (a == "--report") {
      report = true;
    } else if (a == "--no-plain") {
      plain = false;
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
    std::printf(
        "level  cows  aims  free>=1  share   one-throw wins  throws needed  without powers\n");
    std::vector<ReportRow> rows;
    for (LevelId id : levels) {
      const solve::GridShare g = solve::gridShare(config, id.mission, id.level, columns, rows_);
      ReportRow row{id, g.aims ? 100.0 * g.freeing / g.aims : 0, 0, g.winning,
                    plain ? plainBottles(config, outDir, id, g.winning) : -1};
      Solution s;
      std::string error;
      if (loadSolution(outDir, id, s, error)) row.throws = static_cast<int>(s.throws.size());
      const std::string needed = row.throws ? std::to_string(row.throws) : "-";
      const double wins = g.aims ? 100.0 * g.winning / g.aims : 0;
      std::printf("%d-%02d  %4d  %4d  %7d  %5.1f%%  %6d (%5.1f%%)  %-13s  %s\n", id.mission,
                  id.level, g.cows, g.aims, g.freeing, row.share, g.winning, wins, needed.c_str(),
                  row.plain < 0 ? "-"
                  : row.plain   ? "win"
                                : "cannot win");
      std::fflush(stdout);
      rows.push_back(row);
    }
    printCurve(rows);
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
