#include "Search.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "autoplay/LevelPlayer.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Settings.h"
#include "game/GameCR.h"
#include "level/TargetCR.h"
#include "pieces/PieceKind.h"
#include "progress/State.h"
#include "shell/Identity.h"

namespace solve {

namespace {

// The one application of a level process; it lives until the process exits.
std::unique_ptr<engine::Application>& application() {
  static std::unique_ptr<engine::Application> app;
  return app;
}

LevelPlayer player() {
  engine::Application* app = application().get();
  return LevelPlayer([app] { return app->frame(); });
}

// A child must not write into the store of the process it came from (an
// SQLite connection does not survive a fork), so each gets its own file.
std::string childStore(const Config& config) {
  return config.scratchDir + "/trial-" + std::to_string(::getpid()) + ".db";
}

void useOwnStore(const Config& config) {
  engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(childStore(config)));
}

void dropOwnStore(const Config& config) {
  const std::string path = childStore(config);
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(path + suffix, ec);
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string readAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::string encode(const Trial& t) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d", t.valid, t.won, t.lost, t.tapped, t.cows,
                t.score);
  return buf;
}

Trial decode(const std::string& text) {
  Trial t;
  int v = 0, w = 0, l = 0, tp = 0;
  if (std::sscanf(text.c_str(), "%d %d %d %d %d %d", &v, &w, &l, &tp, &t.cows, &t.score) == 6) {
    t.valid = v;
    t.won = w;
    t.lost = l;
    t.tapped = tp;
  }
  return t;
}

Trial playTrial(const SolutionThrow& t, double after) {
  LevelPlayer p = player();
  Trial r;
  const LevelPlayer::Outcome o = p.play(t, &r.tapped);
  if (o != LevelPlayer::Outcome::Ended) return r;
  if (!LevelPlayer::game()->verdict.isOver) p.settle(after);
  r.valid = !LevelPlayer::game()->attempt.isPaused;
  r.won = LevelPlayer::isWon();
  r.lost = LevelPlayer::isLost();
  r.cows = LevelPlayer::cowsFreed();
  r.score = LevelPlayer::score();
  return r;
}

// Ranks trials: a win first, then more cows, then a higher score; the
// candidate index breaks ties so the choice is reproducible.
bool better(const Trial& a, std::size_t ia, const Trial& b, std::size_t ib) {
  if (a.valid != b.valid) return a.valid;
  if (a.won != b.won) return a.won;
  if (a.cows != b.cows) return a.cows > b.cows;
  if (a.score != b.score) return a.score > b.score;
  return ia < ib;
}

float snap(float v) {
  return std::round(v * 8.0f) / 8.0f;
}

std::vector<float> axis(float lo, float hi, int n, float offset) {
  std::vector<float> out;
  if (n <= 1) {
    out.push_back(snap((lo + hi) / 2));
    return out;
  }
  for (int i = 0; i < n; ++i) {
    const float v = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1) + offset;
    out.push_back(snap(std::clamp(v, lo, hi)));
  }
  return out;
}

// The pull a player makes for an aim point of the box, as the game on view
// reads it back; snapped so the file holds the very numbers that were tried.
engine::Vec2 pullFor(engine::Vec2 aim) {
  const GameCR* g = LevelPlayer::game();
  // With no level on view there is nothing to aim at; the trial reports it.
  if (!g) return {};
  const engine::Vec2 p = g->pullForAim(aim);
  return {snap(p.x), snap(p.y)};
}

engine::Vec2 nudged(engine::Vec2 pull, float dx, float dy) {
  const engine::Vec2 p(snap(pull.x + dx), snap(pull.y + dy));
  return p.length() >= kPullMin ? p : pull;
}

// Tap variants by the bottle chosen: what the power does decides which times
// and points are worth trying.
std::vector<std::optional<SolutionTap>> tapsFor(int choice) {
  std::vector<std::optional<SolutionTap>> taps{std::nullopt};
  const int bottle = piece::bottleForChoice(choice);
  if (bottle == piece::SteerBottle) {
    // Steer: the push goes toward the tapped point, so try a few directions.
    for (double t : {0.5, 0.9, 1.3})
      for (engine::Vec2 at :
           {engine::Vec2(780, 60), engine::Vec2(780, 240), engine::Vec2(600, 420)})
        taps.push_back(SolutionTap{t, at});
  } else if (bottle == piece::FastBottle || bottle == piece::SplitBottle) {
    // Speed-up and split work anywhere on the screen.
    for (double t : {0.3, 0.6, 0.9, 1.2}) taps.push_back(SolutionTap{t, {400, 240}});
  }
  return taps;
}

// A player throws once the view has come back to the thrower: it glides
// there from 1.5 s after the level opens, and from 1.0 s after a throw ends.
double waitFor(int done) {
  return done == 0 ? 157 / 60.0 : 126 / 60.0;
}

std::vector<double> waitsFor(int done, bool hasCannon) {
  std::vector<double> waits{waitFor(done)};
  // The cannon fires every 2 s: when the bottle leaves decides whether a
  // stone meets it.
  if (hasCannon)
    for (int extra : {20, 40, 60, 80, 100}) waits.push_back(waitFor(done) + extra / 60.0);
  return waits;
}

}  // namespace

std::string inChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {};
  }
  if (pid == 0) {
    ::close(fds[0]);
    const std::string out = body();
    writeAll(fds[1], out);
    ::close(fds[1]);
    std::fflush(nullptr);
    // No destructors or exit handlers: they belong to the parent's engine.
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out = readAll(fds[0]);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return out;
}

bool startLevel(const Config& config, int mission, int level, const std::vector<int>& bottles) {
  useOwnStore(config);
  State::resetForRun();
  engine::AppConfig app = gameIdentity();
  app.headless = true;
  app.assetDir = config.assetDir;
  // Nothing looks at the frames; a screenshot would still draw its own.
  app.drawEveryFrame = false;
  application() = std::make_unique<engine::Application>(app);
  return player().openLevel(mission, level, bottles);
}

std::vector<Trial> runTrials(const Config& config, const std::vector<SolutionThrow>& throws,
                             double after) {
  std::vector<Trial> results(throws.size());
  struct Running {
    std::size_t index;
    int fd;
  };
  std::map<pid_t, Running> running;
  std::size_t next = 0;
  std::fflush(nullptr);
  auto reap = [&](bool block) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, block ? 0 : WNOHANG);
    if (pid <= 0) return false;
    auto it = running.find(pid);
    if (it == running.end()) return true;
    results[it->second.index] = decode(readAll(it->second.fd));
    ::close(it->second.fd);
    running.erase(it);
    return true;
  };
  while (next < throws.size() || !running.empty()) {
    if (next < throws.size() && static_cast<int>(running.size()) < config.jobs) {
      int fds[2];
      if (::pipe(fds) != 0) break;
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        useOwnStore(config);
        writeAll(fds[1], encode(playTrial(throws[next], after)));
        ::close(fds[1]);
        dropOwnStore(config);
        ::_exit(0);
      }
      ::close(fds[1]);
      if (pid < 0) {
        ::close(fds[0]);
        break;
      }
      running[pid] = {next, fds[0]};
      ++next;
      continue;
    }
    reap(true);
  }
  return results;
}

namespace {

struct Scored {
  SolutionThrow t;
  Trial r;
};

void addAll(std::vector<Scored>& into, const std::vector<SolutionThrow>& throws,
            const std::vector<Trial>& trials) {
  for (std::size_t i = 0; i < throws.size(); ++i) {
    // A tap that came after the landing repeats the untapped throw.
    if (throws[i].tap && !trials[i].tapped) continue;
    into.push_back({throws[i], trials[i]});
  }
}

std::vector<std::size_t> ranked(const std::vector<Scored>& all) {
  std::vector<std::size_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return better(all[a].r, a, all[b].r, b); });
  return order;
}

bool sameThrow(const SolutionThrow& a, const SolutionThrow& b) {
  return a.wait == b.wait && a.pull == b.pull && a.tap.has_value() == b.tap.has_value() &&
         (!a.tap || (a.tap->after == b.tap->after && a.tap->at == b.tap->at));
}

}  // namespace

std::optional<std::vector<SolutionThrow>> searchFrom(const Config& config,
                                                     const std::vector<int>& bottles, int done,
                                                     int limit, bool hasCannon) {
  const int kind = bottles[static_cast<std::size_t>(done)];
  // After the last throw allowed, a replay watches the level until it is
  // decided; before it, only until the next throw.
  const bool last = done + 1 >= limit;
  const double after = last ? 8.0 : waitFor(done + 1);
  // A seed shifts the coarse grid by whole eighths of a point.
  const float shift = static_cast<float>(config.seed % 40) / 8.0f;

  // Coarse pass: every aim with the plain throw, the powers on a sparser grid.
  std::vector<SolutionThrow> coarse;
  for (double wait : waitsFor(done, hasCannon)) {
    for (float x : axis(kAimMinX, kAimMaxX, 17, shift))
      for (float y : axis(kAimMinY, kAimMaxY, 25, shift))
        coarse.push_back({wait, pullFor({x, y}), std::nullopt});
    const auto taps = config.noPowers ? tapsFor(1) : tapsFor(kind);
    for (std::size_t i = 1; i < taps.size(); ++i)
      for (float x : axis(kAimMinX, kAimMaxX, 5, shift))
        for (float y : axis(kAimMinY, kAimMaxY, 7, shift))
          coarse.push_back({wait, pullFor({x, y}), taps[i]});
  }
  std::vector<Scored> all;
  addAll(all, coarse, runTrials(config, coarse, after));

  auto winners = [&all] {
    std::size_t n = 0;
    for (const Scored& s : all) n += s.r.won;
    return n;
  };
  // Fine pass around the best few, a quarter of the coarse step apart.
  if (winners() == 0) {
    std::vector<SolutionThrow> fine;
    const auto order = ranked(all);
    for (std::size_t k = 0; k < std::min<std::size_t>(6, order.size()); ++k) {
      const SolutionThrow& c = all[order[k]].t;
      for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
          if (dx == 0 && dy == 0) continue;
          SolutionThrow t = c;
          t.pull = nudged(c.pull, 2.0f * dx, 2.0f * dy);
          fine.push_back(t);
        }
    }
    addAll(all, fine, runTrials(config, fine, after));
  }
  if (config.verbose)
    std::fprintf(stderr, "  throw %d (bottle %d): %zu trials, %zu win\n", done + 1, kind,
                 all.size(), winners());

  const auto order = ranked(all);
  if (winners() > 0) {
    // Physics in stacks is chaotic: prefer the winner whose neighbours a
    // point away win too, so a replay survives small changes in the game.
    std::vector<SolutionThrow> probes;
    std::vector<std::size_t> owners;
    const std::size_t tops = std::min<std::size_t>(6, winners());
    for (std::size_t k = 0; k < tops; ++k) {
      const SolutionThrow& c = all[order[k]].t;
      for (auto [dx, dy] : {std::pair{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}}) {
        SolutionThrow t = c;
        t.pull = nudged(c.pull, dx, dy);
        probes.push_back(t);
        owners.push_back(k);
      }
    }
    const auto trials = runTrials(config, probes, after);
    std::vector<int> wins(tops, 0);
    for (std::size_t i = 0; i < probes.size(); ++i) wins[owners[i]] += trials[i].won;
    std::size_t best = 0;
    for (std::size_t k = 1; k < tops; ++k)
      if (wins[k] > wins[best]) best = k;
    return std::vector<SolutionThrow>{all[order[best]].t};
  }
  if (last) return std::nullopt;

  // No win with this bottle: carry the most promising few on to the next.
  std::vector<SolutionThrow> tried;
  for (std::size_t k = 0; k < order.size() && tried.size() < 3; ++k) {
    const Scored& s = all[order[k]];
    if (!s.r.valid || s.r.lost) continue;
    if (std::any_of(tried.begin(), tried.end(),
                    [&](const SolutionThrow& t) { return sameThrow(t, s.t); }))
      continue;
    tried.push_back(s.t);
    if (config.verbose)
      std::fprintf(stderr, "  throw %d: going on from pull %.3f %.3f (%d cows)\n", done + 1,
                   s.t.pull.x, s.t.pull.y, s.r.cows);
    const std::string found = inChild([&]() -> std::string {
      useOwnStore(config);
      LevelPlayer p = player();
      const LevelPlayer::Outcome o = p.play(s.t);
      std::string out;
      if (o == LevelPlayer::Outcome::Ended && !LevelPlayer::game()->verdict.isOver) {
        if (auto rest = searchFrom(config, bottles, done + 1, limit, hasCannon)) {
          // Only the throws cross the pipe; level and bottles are placeholders
          // that the parser accepts.
          Solution carrier;
          carrier.mission = 1;
          carrier.level = 1;
          carrier.bottles = {1, 1, 1};
          carrier.throws = *rest;
          out = carrier.format();
        }
      }
      dropOwnStore(config);
      return out;
    });
    Solution rest;
    std::string error;
    if (!found.empty() && Solution::parse(found, rest, error)) {
      std::vector<SolutionThrow> path{s.t};
      path.insert(path.end(), rest.throws.begin(), rest.throws.end());
      return path;
    }
  }
  return std::nullopt;
}

namespace {

std::vector<std::vector<int>> bottleSets(const Config& config, int mission) {
  if (!config.bottles.empty()) return {config.bottles};
  if (mission == 4) return {{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {4, 1, 3}};
  const int special = mission + 1;
  return {{1, 1, 1}, {1, 1, special}, {special, 1, 1}};
}

std::optional<Solution> solveWith(const Config& config, int mission, int level,
                                  const std::vector<int>& bottles, int limit) {
  if (config.verbose)
    std::fprintf(stderr, "%d-%02d bottles %d %d %d, at most %d throws\n", mission, level,
                 bottles[0], bottles[1], bottles[2], limit);
  const std::string found = inChild([&]() -> std::string {
    if (!startLevel(config, mission, level, bottles)) return {};
    GameCR* game = LevelPlayer::game();
    const bool cannon = game->targetCR->hasPao;
    auto throws = searchFrom(config, bottles, 0, limit, cannon);
    if (!throws) return {};
    Solution s;
    s.mission = mission;
    s.level = level;
    s.bottles = bottles;
    s.throws = *throws;
    return s.format();
  });
  Solution s;
  std::string error;
  if (found.empty() || !Solution::parse(found, s, error)) return std::nullopt;
  // The score comes from a replay in a fresh process, as the test will see it.
  int score = 0;
  std::string why;
  if (!replay(config, s, score, why)) {
    if (config.verbose) std::fprintf(stderr, "  replay failed: %s\n", why.c_str());
    return std::nullopt;
  }
  s.score = score;
  return s;
}

}  // namespace

std::optional<Solution> solveLevel(const Config& config, int mission, int level) {
  // Fewest throws first: every bottle set is tried with one throw before any
  // is tried with two.
  for (int limit = 1; limit <= Solution::kMaxThrows; ++limit) {
    std::vector<std::vector<int>> tried;
    for (const auto& bottles : bottleSets(config, mission)) {
      const std::vector<int> used(bottles.begin(), bottles.begin() + limit);
      if (std::find(tried.begin(), tried.end(), used) != tried.end()) continue;
      tried.push_back(used);
      if (auto s = solveWith(config, mission, level, bottles, limit)) return s;
    }
  }
  return std::nullopt;
}

std::optional<Solution> solveWithBottles(const Config& config, int mission, int level,
                                         const std::vector<int>& bottles, int limit) {
  return solveWith(config, mission, level, bottles, limit);
}

bool replay(const Config& config, const Solution& solution, int& score, std::string& why) {
  const std::string out = inChild([&]() -> std::string {
    if (!startLevel(config, solution.mission, solution.level, solution.bottles))
      return "0 0 level did not open";
    LevelPlayer p = player();
    // Frames from the level's opening, for scripts that play a solution.
    const auto opened = engine::Director::getInstance().getTotalFrames();
    for (std::size_t i = 0; i < solution.throws.size(); ++i) {
      const LevelPlayer::Outcome o = p.play(solution.throws[i]);
      if (config.verbose)
        std::fprintf(stderr, "  throw %zu: %s at frame %llu, %d of %d cows, score %d%s\n", i + 1,
                     outcomeName(o),
                     static_cast<unsigned long long>(
                         engine::Director::getInstance().getTotalFrames() - opened),
                     LevelPlayer::cowsFreed(), LevelPlayer::cowsTotal(), LevelPlayer::score(),
                     LevelPlayer::game()->attempt.isHideGameShown ? ", bonus played" : "");
      if (o != LevelPlayer::Outcome::Ended)
        return "0 0 throw " + std::to_string(i + 1) + ": " + outcomeName(o);
    }
    p.settle(8.0);
    if (!LevelPlayer::isWon())
      return "0 0 not won: " + std::to_string(LevelPlayer::cowsFreed()) + " of " +
             std::to_string(LevelPlayer::cowsTotal()) + " cows freed";
    return "1 " + std::to_string(LevelPlayer::score()) + " won";
  });
  int won = 0;
  char text[256] = {0};
  if (std::sscanf(out.c_str(), "%d %d %255[^\n]", &won, &score, text) < 2) {
    why = "replay process failed";
    return false;
  }
  why = text;
  return won == 1;
}

GridShare gridShare(const Config& config, int mission, int level, int columns, int rows) {
  const std::vector<int> bottles =
      mission == 4 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 1, 1};
  const std::string out = inChild([&]() -> std::string {
    if (!startLevel(config, mission, level, bottles)) return {};
    const int cows = LevelPlayer::cowsTotal();
    std::vector<SolutionThrow> throws;
    // What players do: pulls of every length the arm answers to, from
    // straight down to a little above level.
    for (float length : axis(GameCR::kPullStart, GameCR::kPullFull, columns, 0))
      for (float degrees : axis(-30, 90, rows, 0)) {
        const float a = degrees * b2_pi / 180;
        throws.push_back(
            {waitFor(0), {snap(-length * std::cos(a)), snap(-length * std::sin(a))}, std::nullopt});
      }
    // Watched as long as a one-throw replay is: cows freed by a late
    // collapse count.
    const auto trials = runTrials(config, throws, 8.0);
    int freeing = 0, winning = 0;
    for (const Trial& t : trials) {
      freeing += t.valid && t.cows > 0;
      winning += t.won;
    }
    return std::to_string(cows) + " " + std::to_string(trials.size()) + " " +
           std::to_string(freeing) + " " + std::to_string(winning);
  });
  GridShare g;
  std::sscanf(out.c_str(), "%d %d %d %d", &g.cows, &g.aims, &g.freeing, &g.winning);
  return g;
}

}  // namespace solve
