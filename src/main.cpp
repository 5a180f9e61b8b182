// The game binary: reads the command line, opens the settings store, starts
// the engine (a window, or headless on the virtual clock) and runs the one
// scene.

#include "app/Main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/Digest.h"
#include "autoplay/FrameBench.h"
#include "autoplay/LevelPlayer.h"
#include "autoplay/Solution.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/PageHooks.h"
#include "engine/Settings.h"
#include "engine/StoreLock.h"
#include "game/GameCR.h"
#include "progress/State.h"
#include "shell/CommandLine.h"
#include "shell/Config.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Identity.h"
#include "shell/ReplayLink.h"
#include "shell/SceneDump.h"
#include "shell/Screen.h"
#include "shell/ScriptDriver.h"
#include "shop/SelectBottleCR.h"

namespace {

// What the exit status says; the README and the manual page list them.
enum Exit : int {
  kExitDone = 0,
  kExitRunFailed = 1,
  kExitUsage = 2,
  kExitCannotStart = 3,
  kExitAlreadyRunning = 4,
};

#ifndef __EMSCRIPTEN__
// The pictures the first screens need: without them the window would open
// dark and stay so.
constexpr const char* kFirstAssets[] = {"fonts.conf", "loading.png", "home_bg.jpg",
                                        "btn_start.png"};

std::string missingAssets(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return "no game assets: '" + dir + "' is not a folder (give one with --assets)";
  for (const char* name : kFirstAssets) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / name, ec))
      return "no game assets in '" + dir + "': " + name +
             " is missing (give a folder with --assets)";
  }
  return {};
}
#endif

std::string executableDir(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

int printSettings(const Options& options) {
  const std::string path = options.dataDir + "/settings.db";
  // Nothing stored yet: do not create the store just to list it.
  std::error_code ec;
  const bool stored = std::filesystem::exists(path, ec);
  if (ec) {
    std::cerr << "dunvel: cannot list the settings: " << path << ": " << ec.message() << '\n';
    return kExitRunFailed;
  }
  if (!stored) return kExitDone;
  // Read-only: a running game may hold the file, and listing must never
  // repair or move it.
  engine::SettingsStore store(path, engine::SettingsStore::Access::ReadOnly);
  if (!store.problem().empty()) {
    std::cerr << "dunvel: cannot list the settings: " << store.problem() << '\n';
    return kExitRunFailed;
  }
  for (const auto& [key, value] : store.all()) std::cout << key << '=' << value << '\n';
  return kExitDone;
}

// Headless: frames until the watched level is decided, then its line.
int reportReplay(engine::Application& app, const replay::Run& run) {
  LevelPlayer player = LevelPlayer::forApp(app, false);
  // Past the run's last touch a level settles within its flight limit.
  const double limit = run.events.back().frame / 60.0 + 60;
  player.runUntil(
      [] {
        const GameCR* g = LevelPlayer::game();
        return g && (g->verdict.isOver || g->verdict.isFailing);
      },
      limit);
  const bool won = LevelPlayer::isWon();
  const int score = LevelPlayer::score();
  std::printf("replay %d-%d score %d %s", run.mission, run.level, score,
              won                     ? "won"
              : LevelPlayer::isLost() ? "lost"
                                      : "not decided");
  if (won && score == run.score) {
    std::printf(", as recorded\n");
    return kExitDone;
  }
  std::printf("; the link says it won with %d\n", run.score);
  return kExitRunFailed;
}

// Opens the chosen level once the progress record is complete.
Main::RecordLoaded playHook(const Options& options) {
  if (options.playMission == 0) return {};
  return [mission = options.playMission, level = options.playLevel, bottles = options.bottles] {
    State::openLevel(mission, level, bottles);
    EventManager::instance()->send(event::ChangeMain, screenPayload(Screen::Game),
                                   event::kToLayers);
  };
}

// The engine refuses to start without a display, audio or assets it needs;
// the reason is said and nothing else runs.
std::unique_ptr<engine::Application> startApplication(const engine::AppConfig& config) {
  try {
    return std::make_unique<engine::Application>(config);
  } catch (const std::exception& e) {
    engine::HostShell::tellFailure("dunvel", std::string("cannot start: ") + e.what(),
                                   config.headless);
    return nullptr;
  }
}

// A recorded solution of the assets; false with a message on stderr.
bool readSolution(const Options& options, int mission, int level, const char* flag,
                  Solution& solution) {
  std::string error;
  if (Solution::load(Autoplay::defaultSolutionDir(options.assetDir), mission, level, solution,
                     error))
    return true;
  std::cerr << "dunvel: " << flag << ": " << error << '\n';
  return false;
}

// A headless engine on a scratch store for --bench and --digest, so the
// player's progress is neither read nor touched; the store and its folder go
// with it.
class ScratchRun {
 public:
  explicit ScratchRun(const char* flag) : flag_(flag) {}
  ScratchRun(const ScratchRun&) = delete;
  ScratchRun& operator=(const ScratchRun&) = delete;
  ~ScratchRun() {
    if (app_) {
      engine::Director::getInstance().runWithScene(nullptr);
      EventManager::instance()->initArray();
      app_.reset();
    }
    engine::SettingsStore::setShared(nullptr);
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

  // Null, with the reason on stderr, when the engine could not start.
  engine::Application* start(const Options& options) {
    std::string scratch =
        (std::filesystem::temp_directory_path() / "dunvel-scratch-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
      std::cerr << "dunvel: " << flag_ << ": no scratch folder in " << scratch << '\n';
      return nullptr;
    }
    dir_ = scratch;
    engine::SettingsStore::setShared(
        std::make_unique<engine::SettingsStore>(scratch + "/settings.db"));
    engine::HostShell::getInstance().setDataDir(scratch);
    // The home screen passes by on the way to the level: its notice, asked at
    // no address, fails at once without a request leaving the machine.
    Config::setNoticeUrl("");

    engine::AppConfig config = gameIdentity();
    config.width = 800;
    config.height = 480;
    config.designWidth = 800;
    config.designHeight = 480;
    config.headless = true;
    config.drawEveryFrame = false;
    config.assetDir = options.assetDir;
    app_ = startApplication(config);
    return app_.get();
  }

 private:
  const char* flag_;
  std::string dir_;
  std::unique_ptr<engine::Application> app_;
};

// --bench: the game frame timed on a scratch store.
int runBench(const Options& options) {
  Solution solution;
  if (!readSolution(options, options.benchMission, options.benchLevel, "--bench", solution))
    return kExitRunFailed;
  std::string report;
  {
    ScratchRun run("--bench");
    engine::Application* app = run.start(options);
    if (!app) return kExitCannotStart;
    FrameBench bench;
    std::string error;
    if (!bench.run(*app, solution, options.seed ? *options.seed : 0, error)) {
      std::cerr << "dunvel: --bench " << options.benchMission << '-' << options.benchLevel << ": "
                << error << '\n';
      return kExitRunFailed;
    }
    report = bench.report();
  }
  std::cout << report << std::endl;
  // A page hosting the game reads the figures too.
  engine::exposeToPage("bench", [report] { return report; });
  return kExitDone;
}

// --digest: every recorded solution replayed on one scratch store, a line a
// level. A level that cannot be read or does not win still prints what it
// reached, and the run fails.
int runDigest(const Options& options) {
  std::vector<Solution> solutions;
  int code = kExitDone;
  for (int m = 1; m <= 4; ++m)
    for (int l = 1; l <= 13; ++l) {
      Solution s;
      if (readSolution(options, m, l, "--digest", s))
        solutions.push_back(std::move(s));
      else
        code = kExitRunFailed;
    }
  std::string lines;
  {
    ScratchRun run("--digest");
    engine::Application* app = run.start(options);
    if (!app) return kExitCannotStart;
    for (const Solution& s : solutions) {
      const Digest::Level d = Digest::play(*app, s, options.seed ? *options.seed : 0);
      std::cout << d.line() << std::endl;
      lines += d.line() + "\n";
      if (!d.problem.empty()) {
        std::cerr << "dunvel: --digest " << s.mission << '-' << s.level << ": " << d.problem
                  << '\n';
        code = kExitRunFailed;
      }
    }
  }
  engine::exposeToPage("digest", [lines] { return lines; });
  return code;
}

// Opens the settings store under the one-game lock; 0 when the game may go
// on, else the exit status.
int openStore(const Options& options, engine::StoreLock& lock) {
  if (!lock.held()) {
    engine::HostShell::tellFailure("dunvel", "Dunvel is already running: " + lock.error(),
                                   options.headless);
    return kExitAlreadyRunning;
  }
  const std::string storePath = options.dataDir + "/settings.db";
  engine::SettingsStore::setShared(std::make_unique<engine::SettingsStore>(storePath));
  if (engine::SettingsStore::shared().temporary()) {
    std::cerr << "dunvel: progress of this run will not be saved: "
              << engine::SettingsStore::shared().problem() << '\n';
  }
  return 0;
}

std::unique_ptr<engine::Application> startGame(const Options& options) {
  if (!options.noticeUrl.empty()) Config::setNoticeUrl(options.noticeUrl);
  // No address: the home screen's request fails at once, nothing is sent.
  if (options.noNotice) Config::setNoticeUrl("");
  seedRandom(options);
  engine::HostShell::getInstance().setDataDir(options.dataDir);

  engine::AppConfig config = gameIdentity();
  config.width = options.width;
  config.height = options.height;
  // The screens are laid out on 800 x 480 points; a wider window shows more
  // beside them, up to a 21:9 phone's shape, and bars beyond that.
  config.designWidth = 800;
  config.designHeight = 480;
  config.widestWidth = 1120;
  config.barPicture = "screen_bars.jpg";
  config.fullscreen = options.fullscreen;
  config.followDesktopScale = !options.windowGiven;
  config.headless = options.headless;
  // Headless runs draw only when a screenshot is taken.
  config.drawEveryFrame = !options.headless;
  config.assetDir = options.assetDir;
  std::unique_ptr<engine::Application> app = startApplication(config);
  if (!app) return nullptr;
  engine::Audio::getInstance().open();
  if (options.stats) app->enableStats();
  return app;
}

// Builds the first screen and runs the game until it ends.
int playGame(const Options& options, ScriptDriver* script, const replay::Run* watched,
             engine::Application& app) {
  // A level lost twice: the bottle screen points at what its recorded win threw.
  SelectBottleCR::setHintSource(
      [dir = Autoplay::defaultSolutionDir(options.assetDir)](int mission, int level) {
        Solution solution;
        std::string error;
        if (Solution::load(dir, mission, level, solution, error)) return solution.keyBottle();
        engine::logf("no bottle hint: %s", error.c_str());
        return 0;
      });
  Main::launch(app, options.autoplay ? Main::RecordLoaded{}
                    : watched        ? LevelPlayer::watchHook(*watched)
                                     : playHook(options));
  // A page hosting the game (the browser test) reads what `dump` and `state` write.
  engine::exposeToPage("scene", [] {
    engine::Director& director = engine::Director::getInstance();
    const engine::Node* scene = director.getRunningScene();
    const engine::Size win = director.getWinSize();
    return scene ? dumpScene(*scene, {win.width / 800.0f, win.height / 480.0f}) : "null\n";
  });
  engine::exposeToPage("state", [] { return dumpState(); });

  int code = 0;
  if (options.autoplay) {
    Autoplay autoplay(app, Autoplay::defaultSolutionDir(options.assetDir), !options.headless);
    code = autoplay.start(options.playMission ? options.playMission : 1,
                          options.playLevel ? options.playLevel : 1);
  } else if (watched && options.headless) {
    code = reportReplay(app, *watched);
  } else if (!options.headless) {
    app.run();
  } else if (script) {
    code = script->run(app, std::cerr);
  } else {
    code = ScriptDriver::runUntilEnd(app);
  }

  if (const engine::FrameStats* stats = app.stats())
    std::cerr << "dunvel: " << stats->report() << '\n';
  return code;
}

#ifdef __EMSCRIPTEN__
// In the page each step of the start is a task of its own: opening the
// saves, then the renderer and its shaders, then the first screen. One task
// for all of it held the page for a third of a second (more on a phone).
// The page never ends the game, so what it holds is never let go; main's
// own locals are gone once it returns to the page, so each step keeps copies.
[[noreturn]] void runGameInSteps(const Options& options, ScriptDriver* script,
                                 const replay::Run* watched) {
  static engine::StoreLock* lock = nullptr;
  static std::unique_ptr<engine::Application> app;
  static std::optional<replay::Run> run;
  if (watched) run = *watched;
  // Main runs in the task that loaded the saved files or the start pack.
  engine::continueAfterPageTurn([options, script] {
    lock = new engine::StoreLock(options.dataDir + "/settings.db");
    if (const int code = openStore(options, *lock)) std::exit(code);
    engine::continueAfterPageTurn([options, script] {
      app = startGame(options);
      if (!app) std::exit(kExitCannotStart);
      engine::continueAfterPageTurn(
          [options, script] { std::exit(playGame(options, script, run ? &*run : nullptr, *app)); });
    });
  });
}
#endif

int runGame(const Options& options, ScriptDriver* script, const replay::Run* watched) {
#ifdef __EMSCRIPTEN__
  runGameInSteps(options, script, watched);
#else
  engine::StoreLock lock(options.dataDir + "/settings.db");
  if (const int code = openStore(options, lock)) return code;
  // However the run ends, the store is closed (its log folded into the file)
  // while this game still holds the folder.
  struct CloseStore {
    ~CloseStore() { engine::SettingsStore::setShared(nullptr); }
  } closeStore;
  std::unique_ptr<engine::Application> app = startGame(options);
  if (!app) return kExitCannotStart;
  const int code = playGame(options, script, watched, *app);
  // The tree and the bus's references go while the renderer still exists.
  engine::Director::getInstance().runWithScene(nullptr);
  EventManager::instance()->initArray();
  app.reset();
  return code;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  engine::setLogName(gameIdentity().name);
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedCommandLine parsed = parseCommandLine(args);
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      std::cout << usageText();
      return 0;
    case ParsedCommandLine::Action::Version:
      std::cout << kVersionText << '\n';
      return 0;
    case ParsedCommandLine::Action::Error:
      std::cerr << "dunvel: " << parsed.error << '\n' << usageText();
      return kExitUsage;
    case ParsedCommandLine::Action::Run:
      break;
  }
  Options& options = parsed.options;
  resolveDefaults(options, processEnvironment(), executableDir(argv[0]));
  if (options.printSettings) return printSettings(options);
#ifndef __EMSCRIPTEN__  // the page packs its own files, fonts.conf left out
  if (const std::string missing = missingAssets(options.assetDir); !missing.empty()) {
    engine::HostShell::tellFailure("dunvel", missing, options.headless);
    return kExitCannotStart;
  }
#endif
  if (options.benchMission) return runBench(options);
  if (options.digest) return runDigest(options);

  std::unique_ptr<ScriptDriver> script;
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    std::error_code ec;
    // A folder opens as a stream that reads nothing, which would run an
    // empty script.
    if (std::filesystem::is_directory(options.script, ec)) {
      std::cerr << "dunvel: cannot read script '" << options.script << "': it is a folder\n";
      return kExitUsage;
    }
    if (!in) {
      std::cerr << "dunvel: cannot read script '" << options.script << "'\n";
      return kExitUsage;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
      std::cerr << "dunvel: cannot read script '" << options.script << "'\n";
      return kExitUsage;
    }
    script = std::make_unique<ScriptDriver>();
    ScriptDriver::Error error;
    if (!script->load(text.str(), error)) {
      std::cerr << "script:" << error.line << ": " << error.message << '\n';
      return kExitUsage;
    }
  }
  // A link is read before anything starts; a refused one starts nothing, but
  // in a page, opened from the link, the game starts as usual and the page
  // shows the reason.
  std::optional<replay::Run> watched;
  if (!options.replayLink.empty()) {
    std::string why;
    watched.emplace();
    if (!replay::decode(options.replayLink, *watched, why)) {
      std::cerr << "dunvel: --replay: " << why << '\n';
      watched.reset();
#ifndef __EMSCRIPTEN__
      return kExitUsage;
#endif
    }
  }
  return runGame(options, script.get(), watched ? &*watched : nullptr);
}
