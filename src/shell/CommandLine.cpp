/*
 * Turns the program's arguments into an Options record and settles what they leave open.
 * parseCommandLine reads the flags through small parsers that check the whole text of a value, and
 * comes back with options to run, a request for help or version, or an error message.
 * resolveDefaults then fills the folders still empty from the environment, the password entry and
 * the binary's folder, and seedRandom starts the engine's generator. The environment and the home
 * lookup are passed in as functions, so a caller can supply its own.
 */
#include "shell/CommandLine.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "InstallLayout.h"
#include "engine/Random.h"

namespace {

// The whole text must be a decimal number in [lo, hi].
template <class T>
bool parseNumber(std::string_view text, T lo, T hi, T& out) {
  if (text.empty()) return false;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use and still reports success, so the end
  // test is what refuses "12x". A number too large for T comes back as an error in ec.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < lo || value > hi) return false;
  // Written only on success, so a refused text leaves the caller's value as it was.
  out = value;
  return true;
}

// Splits at the first x: "800x480" gives 800 and 480, while "800x480x2" fails because "480x2" is
// not wholly a number. A bad height can leave w already changed.
bool parseWindow(std::string_view text, int& w, int& h) {
  std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return parseNumber(text.substr(0, x), 1, 16384, w) &&
         parseNumber(text.substr(x + 1), 1, 16384, h);
}

// "2-13" gives mission 2, level 13. "3-14" fails on the level after mission has become 3, which is
// why the callers set both fields back to 0.
bool parsePlay(std::string_view text, int& mission, int& level) {
  std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  return parseNumber(text.substr(0, dash), 1, 4, mission) &&
         parseNumber(text.substr(dash + 1), 1, 13, level);
}

// Collects into a local list, so a refused text leaves the bottles as they were. "1,2," fails on
// the empty part after the last comma, and "1,2,3,4" on the count.
bool parseBottles(std::string_view text, std::vector<int>& bottles) {
  std::vector<int> out;
  while (true) {
    std::size_t comma = text.find(',');
    int kind = 0;
    // With no comma left, comma is npos and substr takes all the remaining text, so the last
    // number needs no case of its own.
    if (!parseNumber(text.substr(0, comma), 1, 4, kind)) return false;
    out.push_back(kind);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (out.size() != 3) return false;
  bottles = std::move(out);
  return true;
}

bool isHttpAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

}  // namespace

// The ranges and defaults quoted here are plain text, so a change to the limits in the parsers or
// to the defaults in Options has to be repeated by hand.
std::string usageText() {
  return "usage: dunvel [--window WxH] [--fullscreen] [--data-dir DIR] [--assets DIR]\n"
         "              [--notice-url URL] [--no-notice] [--seed N] [--headless]\n"
         "              [--script FILE] [--play M-L] [--bottles a,b,c] [--autoplay]\n"
         "              [--print-settings] [--stats] [--bench M-L] [--replay LINK]\n"
         "              [--digest] [--help] [--version]\n"
         "  --window WxH      window size in pixels (default 800x480)\n"
         "  --fullscreen      fill the screen\n"
         "  --data-dir DIR    where settings.db is kept\n"
         "                    (default $XDG_DATA_HOME/dunvel or ~/.local/share/dunvel)\n"
         "  --assets DIR      pictures and sounds (default $DUNVEL_ASSETS, else\n"
         "                    <binary dir>/assets, else the installed ones)\n"
         "  --notice-url URL  address of the home screen's notice (http or https)\n"
         "  --no-notice       fetch no notice: nothing leaves the machine\n"
         "  --seed N          seed of the random generator\n"
         "  --headless        no window; frames run on a virtual clock of 1/60 s\n"
         "  --script FILE     run the commands of FILE (implies --headless)\n"
         "  --play M-L        open mission M (1-4) level L (1-13) directly\n"
         "  --bottles a,b,c   the three bottles for --play, each 1-4 (default 1,1,1)\n"
         "  --autoplay        play the recorded solutions level after level (from --play's level)\n"
         "                    and print the replay link of each level won\n"
         "  --print-settings  print the stored settings as key=value and exit\n"
         "  --stats           on exit, print frame time p50/p95/max and CPU use\n"
         "  --bench M-L       time the game frame of level M-L from its recorded first\n"
         "                    throw on, print the figures and exit (implies --headless)\n"
         "  --replay LINK     watch the run of a shared replay link; headless, print\n"
         "                    its level, score and verdict and exit (the record is not touched)\n"
         "  --digest          replay every recorded solution, print 'M-LL SCORE HEX' a level\n"
         "                    (HEX digests the bodies at the end of each throw) and exit\n"
         "  --help            print this text and exit\n"
         "  --version         print the version and exit\n"
         "Esc goes back (it quits on the home screen), F11 toggles fullscreen.\n"
         "Exit status: 0 ended normally, 1 a run failed (a script command, the autoplay,\n"
         "listing the settings), 2 a bad command line or script, 3 could not start (no\n"
         "display, no assets), 4 another copy of the game uses the same data folder.\n";
}

// Reads from left to right and stops at the first error, or at a help or version flag, leaving the
// later arguments unread. When a flag that takes a value is repeated, the last value wins.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  Options& o = result.options;
  // Returns a copy of result, so the options read before the error travel with the message.
  auto fail = [&result](std::string message) {
    result.action = ParsedCommandLine::Action::Error;
    result.error = std::move(message);
    return result;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    auto takesValue = flag == "--window" || flag == "--data-dir" || flag == "--assets" ||
                      flag == "--notice-url" || flag == "--seed" || flag == "--script" ||
                      flag == "--play" || flag == "--bottles" || flag == "--bench" ||
                      flag == "--replay";
    std::string value;
    if (takesValue) {
      if (i + 1 >= args.size()) return fail(flag + " needs a value");
      // The next argument is taken whatever it looks like: "--script --stats" names a script file
      // "--stats" and does not turn the figures on.
      value = args[++i];
    }

    if (flag == "--help" || flag == "-h") {
      result.action = ParsedCommandLine::Action::Help;
      return result;
    } else if (flag == "--version") {
      result.action = ParsedCommandLine::Action::Version;
      return result;
    } else if (flag == "--window") {
      if (!parseWindow(value, o.width, o.height)) {
        return fail("--window: expected WxH with sizes 1-16384, got '" + value + "'");
      }
      o.windowGiven = true;
    } else if (flag == "--fullscreen") {
      o.fullscreen = true;
    } else if (flag == "--data-dir") {
      if (value.empty()) return fail("--data-dir: empty folder name");
      o.dataDir = value;
    } else if (flag == "--assets") {
      if (value.empty()) return fail("--assets: empty folder name");
      o.assetDir = value;
    } else if (flag == "--notice-url") {
      if (!isHttpAddress(value)) {
        return fail("--notice-url: expected an http:// or https:// address, got '" + value + "'");
      }
      o.noticeUrl = value;
    } else if (flag == "--no-notice") {
      o.noNotice = true;
    } else if (flag == "--seed") {
      std::uint64_t seed = 0;
      // The type is spelled out because the bounds and seed would otherwise deduce different ones.
      // For an unsigned type from_chars accepts no minus sign, so "-1" is refused and does not
      // wrap to a huge seed.
      if (!parseNumber<std::uint64_t>(value, 0, UINT64_MAX, seed)) {
        return fail("--seed: expected a whole number 0 or more, got '" + value + "'");
      }
      o.seed = seed;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--script") {
      if (value.empty()) return fail("--script: empty file name");
      o.script = value;
      o.headless = true;
    } else if (flag == "--play") {
      if (!parsePlay(value, o.playMission, o.playLevel)) {
        o.playMission = o.playLevel = 0;
        return fail("--play: expected M-L with mission 1-4 and level 1-13, got '" + value + "'");
      }
    } else if (flag == "--bottles") {
      if (!parseBottles(value, o.bottles)) {
        return fail("--bottles: expected three bottle kinds 1-4 like 1,2,3, got '" + value + "'");
      }
    } else if (flag == "--print-settings") {
      o.printSettings = true;
    } else if (flag == "--autoplay") {
      o.autoplay = true;
    } else if (flag == "--stats") {
      o.stats = true;
    } else if (flag == "--bench") {
      if (!parsePlay(value, o.benchMission, o.benchLevel)) {
        o.benchMission = o.benchLevel = 0;
        return fail("--bench: expected M-L with mission 1-4 and level 1-13, got '" + value + "'");
      }
      o.headless = true;
    } else if (flag == "--replay") {
      // Read by the game itself, which says why a link is refused.
      if (value.empty()) return fail("--replay: empty link");
      o.replayLink = value;
    } else if (flag == "--digest") {
      o.digest = true;
      o.headless = true;
    } else {
      return fail("unknown option '" + flag + "'");
    }
  }
  // Conflicts are tested after the loop, so the order of the flags makes no difference. An empty
  // string can stand for "not given" because --script, --notice-url and --replay all refuse an
  // empty value; likewise a mission of 0 can't come from parsePlay, which starts at 1.
  if (o.autoplay && !o.script.empty()) return fail("--autoplay and --script exclude each other");
  if (o.noNotice && !o.noticeUrl.empty())
    return fail("--no-notice and --notice-url exclude each other");
  if (o.benchMission && (o.autoplay || !o.script.empty()))
    return fail("--bench plays alone: not with --autoplay or --script");
  if (!o.replayLink.empty() && (o.autoplay || !o.script.empty() || o.benchMission || o.playMission))
    return fail("--replay plays alone: not with --autoplay, --script, --bench or --play");
  if (o.digest && (o.benchMission || o.autoplay || !o.script.empty() || !o.replayLink.empty()))
    return fail("--digest plays alone: not with --bench, --autoplay, --script or --replay");
  return result;
}

EnvLookup processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    // Copied because the text getenv points to may change when the environment does.
    return std::string(v);
  };
}

std::string accountHome() {
  const passwd* pw = getpwuid(getuid());
  // getpwuid gives null for a user without an entry, and a std::string must not be built from a
  // null pointer.
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

std::string defaultDataDir(const EnvLookup& env, const std::function<std::string()>& passwordHome) {
  // The base directory rules ignore a relative value: it would put the saves
  // under whatever folder the game happened to start in.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
    return *xdg + "/dunvel";
  // HOME=/home/ann leads to /home/ann/.local/share/dunvel. The password entry is consulted only
  // when HOME gives nothing.
  std::string home;
  if (auto h = env("HOME"); h && !h->empty()) home = *h;
  if (home.empty()) home = passwordHome();
  // No home at all (a system account without one): the current folder, as
  // before, rather than the file system's root.
  return (home.empty() ? std::string(".") : home) + "/.local/share/dunvel";
}

std::string defaultAssetDir(const EnvLookup& env, const std::string& executableDir) {
  // Taken as given, without a look at the disk, so a wrong DUNVEL_ASSETS does not fall through to
  // the other folders.
  if (auto dir = env("DUNVEL_ASSETS"); dir && !dir->empty()) return *dir;
  // Without the "." an empty executableDir would make the path "/assets", at the file system's
  // root.
  const std::string base = executableDir.empty() ? std::string(".") : executableDir;
  // A build tree keeps them beside the binary, an installed game in its
  // prefix's data folder.
  std::error_code ec;
  // Passing ec makes is_directory answer false on an error where the other overload would throw.
  if (!std::filesystem::is_directory(base + "/assets", ec)) {
    std::string installed = base + "/" + kInstalledAssetsFromBinary;
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return base + "/assets";
}

// Call it after parsing: an empty field means the flag was absent, and a folder from the command
// line is never replaced.
void resolveDefaults(Options& options, const EnvLookup& env, const std::string& executableDir,
                     const std::function<std::string()>& passwordHome) {
  if (options.dataDir.empty()) options.dataDir = defaultDataDir(env, passwordHome);
  if (options.assetDir.empty()) options.assetDir = defaultAssetDir(env, executableDir);
}

std::uint64_t seedRandom(const Options& options) {
  // Tests whether a seed is present, not its value, so --seed 0 counts as a seed. Passing the
  // returned number to --seed later starts the generator the same way.
  const std::uint64_t seed = options.seed ? *options.seed : engine::Random::entropySeed();
  engine::Random::getInstance().seed(seed);
  return seed;
}
