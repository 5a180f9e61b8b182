#pragma once
// The command line of the game binary.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Options {
  int width = 800;
  int height = 480;
  bool windowGiven = false;  // --window: the size is pixels, whatever the desktop's scale
  bool fullscreen = false;
  std::string dataDir;    // empty: the default folder
  std::string assetDir;   // empty: the default folder
  std::string noticeUrl;  // empty: the built-in address
  bool noNotice = false;  // no notice is fetched at all
  std::optional<std::uint64_t> seed;
  bool headless = false;
  std::string script;
  int playMission = 0;  // 0: no --play
  int playLevel = 0;
  std::vector<int> bottles{1, 1, 1};
  bool printSettings = false;
  // Plays the recorded solutions through the screens, from --play's level.
  bool autoplay = false;
  // Prints frame-time percentiles and CPU use on exit.
  bool stats = false;
  // Times the game frame of this level (headless) and prints the figures
  // instead of playing; 0: no --bench.
  int benchMission = 0;
  int benchLevel = 0;
  // A shared run to watch; empty: none.
  std::string replayLink;
  // Replays every recorded solution (headless) and prints a digest line of
  // each level's physics instead of playing.
  bool digest = false;
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  Options options;
  std::string error;  // set for Action::Error
};

// args excludes the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
inline constexpr const char* kVersionText = "dunvel 1.0.0";

// Looks up an environment variable; empty optional when unset.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;
EnvLookup processEnvironment();

// The home folder of the password entry ("" when there is none).
std::string accountHome();

// $XDG_DATA_HOME/dunvel when it is an absolute path, else
// $HOME/.local/share/dunvel; HOME unset or empty, the home comes from
// `passwordHome` (the password entry).
std::string defaultDataDir(const EnvLookup& env,
                           const std::function<std::string()>& passwordHome = accountHome);
// $DUNVEL_ASSETS, else "<executableDir>/assets" when it exists, else the
// installed assets (relative to the binary) when they exist, else
// "<executableDir>/assets".
std::string defaultAssetDir(const EnvLookup& env, const std::string& executableDir);
// Fills the folders left empty with their defaults.
void resolveDefaults(Options& options, const EnvLookup& env, const std::string& executableDir,
                     const std::function<std::string()>& passwordHome = accountHome);

// Seeds the engine's generator: from --seed when given (the same draws every
// run), else from the system's entropy. Returns the seed used.
std::uint64_t seedRandom(const Options& options);
