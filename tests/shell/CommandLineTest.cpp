/*
 * Checks how arguments and environment become settings by calling the parser, the folder defaults
 * and the seeding directly, without starting the game. parseCommandLine yields an action, the
 * options and, for a bad line, an error text; resolveDefaults then fills in the folders the line
 * left empty, and seedRandom sets up the shared generator. The folder table passes in its own
 * environment, binary folder and password home, so its results do not depend on the machine. The
 * generator is one object for the whole process, so tests that draw from it seed it first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "InstallLayout.h"
#include "TestKit.h"
#include "engine/Random.h"
#include "shell/CommandLine.h"

namespace {

using Action = ParsedCommandLine::Action;

// Each row carries its own check as a lambda without captures, which converts to a plain function
// pointer; null means the options are not looked at. In the row with --help before --bogus, help
// wins and the unknown option is not reported.
TEST(CommandLineTest, AcceptedLines) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    // A check of the parsed options.
    bool (*check)(const Options&);
  };
  const Case cases[] = {
      {{},
       Action::Run,
       [](const Options& o) {
         // What an empty line leaves behind. The folders are still empty because the parser does
         // not fill them in; resolveDefaults does. playMission 0 means no level was asked for, as
         // missions count from 1. The seed is tested for being absent, since 0 is a valid seed.
         return o.width == 800 && o.height == 480 && !o.windowGiven && !o.headless &&
                o.playMission == 0 && o.bottles == std::vector<int>{1, 1, 1} && !o.seed &&
                o.dataDir.empty() && !o.noNotice;
       }},
      {{"--window", "1280x720", "--fullscreen"},
       Action::Run,
       [](const Options& o) {
         return o.width == 1280 && o.height == 720 && o.windowGiven && o.fullscreen;
       }},
      {{"--no-notice"},
       Action::Run,
       [](const Options& o) { return o.noNotice && o.noticeUrl.empty(); }},
      {{"--headless", "--script", "a.txt"},
       Action::Run,
       [](const Options& o) { return o.headless && o.script == "a.txt"; }},
      {{"--script", "a.txt"}, Action::Run, [](const Options& o) { return o.headless; }},
      {{"--play", "4-13", "--bottles", "4,3,2"},
       Action::Run,
       [](const Options& o) {
         // The largest values that pass: mission 4, level 13 and bottle 4. The table of rejected
         // lines holds their neighbours 5-1, 1-14 and 1,2,5.
         return o.playMission == 4 && o.playLevel == 13 && o.bottles == std::vector<int>{4, 3, 2};
       }},
      {{"--play", "1-1"},
       Action::Run,
       [](const Options& o) { return o.playMission == 1 && o.playLevel == 1; }},
      {{"--seed", "0"}, Action::Run, [](const Options& o) { return o.seed && *o.seed == 0; }},
      {{"--seed", "18446744073709551615"},
       Action::Run,
       [](const Options& o) { return o.seed && *o.seed == 18446744073709551615ULL; }},
      {{"--data-dir", "/tmp/d", "--assets", "/tmp/a", "--notice-url", "https://h/pushinfo.asp"},
       Action::Run,
       [](const Options& o) {
         return o.dataDir == "/tmp/d" && o.assetDir == "/tmp/a" &&
                o.noticeUrl == "https://h/pushinfo.asp";
       }},
      {{"--print-settings"}, Action::Run, [](const Options& o) { return o.printSettings; }},
      {{"--stats", "--headless"},
       Action::Run,
       [](const Options& o) { return o.stats && o.headless; }},
      {{"--autoplay", "--play", "2-5"},
       Action::Run,
       [](const Options& o) { return o.autoplay && o.playMission == 2 && o.playLevel == 5; }},
      {{"--bench", "3-12"},
       Action::Run,
       [](const Options& o) {
         // --bench switches headless on by itself, and its level goes into fields of its own, so
         // playMission stays 0.
         return o.benchMission == 3 && o.benchLevel == 12 && o.headless && o.playMission == 0;
       }},
      {{"--help", "--bogus"}, Action::Help, nullptr},
      {{"--version"}, Action::Version, nullptr},
  };
  for (const Case& c : cases) {
    // The joined arguments name the failing row, because a failed check prints only the call and
    // not which option was wrong.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ParsedCommandLine p = parseCommandLine(c.args);
    EXPECT_EQ(p.action, c.action) << p.error;
    if (c.check) {
      EXPECT_TRUE(c.check(p.options));
    }
  }
}

TEST(CommandLineTest, RejectedLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // a part of the error text
  };
  // Several rows sit one step past a limit: 18446744073709551616 is 2^64, one more than the
  // largest seed accepted above, and 0-1 is one below the first mission. Others test that the
  // whole value is read, such as 12ab and 800x480x2, whose beginnings alone would be valid.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"play"}, "unknown option 'play'"},
      {{"--window"}, "--window needs a value"},
      {{"--window", "800"}, "--window: expected WxH"},
      {{"--window", "0x480"}, "--window: expected WxH"},
      {{"--window", "800x-1"}, "--window: expected WxH"},
      {{"--window", "800x480x2"}, "--window: expected WxH"},
      {{"--seed", "-1"}, "--seed: expected a whole number"},
      {{"--seed", "12ab"}, "--seed: expected a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed: expected a whole number"},
      {{"--play", "5-1"}, "--play: expected M-L"},
      {{"--play", "1-14"}, "--play: expected M-L"},
      {{"--play", "0-1"}, "--play: expected M-L"},
      {{"--play", "1"}, "--play: expected M-L"},
      {{"--play", "1-"}, "--play: expected M-L"},
      {{"--bottles", "1,2"}, "--bottles: expected three"},
      {{"--bottles", "1,2,5"}, "--bottles: expected three"},
      {{"--bottles", "0,1,1"}, "--bottles: expected three"},
      {{"--bottles", "1,,2"}, "--bottles: expected three"},
      {{"--bottles", "1,2,3,4"}, "--bottles: expected three"},
      {{"--notice-url", "ftp://x/pushinfo.asp"}, "--notice-url: expected an http"},
      {{"--notice-url", "http://"}, "--notice-url: expected an http"},
      {{"--data-dir", ""}, "--data-dir: empty"},
      {{"--script"}, "--script needs a value"},
      {{"--autoplay", "--script", "s.txt"}, "--autoplay and --script exclude"},
      {{"--no-notice", "--notice-url", "http://h/pushinfo.asp"}, "--no-notice and --notice-url"},
      {{"--bench", "3-14"}, "--bench: expected M-L"},
      {{"--bench"}, "--bench needs a value"},
      {{"--bench", "1-1", "--autoplay"}, "--bench plays alone"},
      {{"--script", "s.txt", "--bench", "1-1"}, "--bench plays alone"},
  };
  for (const Case& c : cases) {
    // front() needs at least one argument in each row. Rows for the same option share this trace,
    // so the error text printed below tells them apart.
    SCOPED_TRACE(c.args.front());
    ParsedCommandLine p = parseCommandLine(c.args);
    EXPECT_EQ(p.action, Action::Error);
    EXPECT_NE(p.error.find(c.message), std::string::npos) << p.error;
  }
}

TEST(CommandLineTest, DefaultFoldersFollowTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* dataDir;
    const char* assetDir;
  };
  // The data folder comes from an absolute XDG_DATA_HOME, then from HOME, then from the password
  // entry. A variable set to an empty text counts as unset, so the third row gives the same
  // folders as the second.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}, {"DUNVEL_ASSETS", "/a"}}, "/x/dunvel", "/a"},
      {{{"HOME", "/h"}}, "/h/.local/share/dunvel", "/bin/dir/assets"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}, {"DUNVEL_ASSETS", ""}},
       "/h/.local/share/dunvel",
       "/bin/dir/assets"},
      // A relative base folder is ignored, not taken from wherever the game started.
      {{{"XDG_DATA_HOME", "data"}, {"HOME", "/h"}}, "/h/.local/share/dunvel", "/bin/dir/assets"},
      {{{"XDG_DATA_HOME", "./x"}, {"HOME", "/h"}}, "/h/.local/share/dunvel", "/bin/dir/assets"},
      // No HOME: the password entry's home.
      {{}, "/pw/home/.local/share/dunvel", "/bin/dir/assets"},
      {{{"HOME", ""}, {"XDG_DATA_HOME", "rel"}}, "/pw/home/.local/share/dunvel", "/bin/dir/assets"},
  };
  const auto passwordHome = [] { return std::string("/pw/home"); };
  for (const Case& c : cases) {
    // Keeps an unset variable (nullopt) apart from one set to an empty text, as the real
    // environment does. Without that difference the rows with "" would test nothing new.
    EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    Options o;
    resolveDefaults(o, env, "/bin/dir", passwordHome);
    EXPECT_EQ(o.dataDir, c.dataDir);
    EXPECT_EQ(o.assetDir, c.assetDir);
    // Given folders are kept.
    Options given;
    // Runs under the same environment as above, so even a row that sets XDG_DATA_HOME or
    // DUNVEL_ASSETS must not override a folder given on the command line.
    given.dataDir = "/given";
    given.assetDir = "/given-assets";
    resolveDefaults(given, env, "/bin/dir", passwordHome);
    EXPECT_EQ(given.dataDir, "/given");
    EXPECT_EQ(given.assetDir, "/given-assets");
  }
}

// The real password entry gives this account's home, an absolute folder.
TEST(CommandLineTest, ThePasswordEntryGivesAnAbsoluteHome) {
  const std::string home = accountHome();
  // Fatal, because front() on an empty string is undefined.
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home.front(), '/');
  EnvLookup none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  // No password home is passed in here, so with an empty environment the function has to reach the
  // account's real one by itself.
  EXPECT_EQ(defaultDataDir(none), home + "/.local/share/dunvel");
}

// An installed binary has no assets beside it and finds them in its
// prefix's data folder; a build tree's assets beside the binary come first.
TEST(CommandLineTest, AnInstalledBinaryFindsItsAssetsUnderItsPrefix) {
  const auto prefix = std::filesystem::path(testkit::freshDir("prefix"));
  const auto bin = prefix / "bin";
  const auto installed = bin / kInstalledAssetsFromBinary;
  // Only bin exists at first and the asset folders are added one at a time, so the three checks
  // walk through the order of choice: neither there, the installed one alone, then both.
  std::filesystem::create_directories(bin);
  EnvLookup none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(defaultAssetDir(none, bin.string()), (bin / "assets").string());  // neither yet

  std::filesystem::create_directories(installed);
  // canonical() resolves links and dot-dot parts, so two spellings of one folder compare equal. It
  // throws for a path that does not exist, so the folder has to be created before this line.
  EXPECT_EQ(std::filesystem::canonical(defaultAssetDir(none, bin.string())),
            std::filesystem::canonical(installed));

  std::filesystem::create_directories(bin / "assets");
  // The installed folder is still there, so this shows that the one beside the binary is preferred
  // and not merely the only one left.
  EXPECT_EQ(defaultAssetDir(none, bin.string()), (bin / "assets").string());
}

// The first draws of a session: the generator as a fresh process has it (one
// fixed state), then the start-up seeding of the game binary. The first
// draw picks the first bonus prize.
std::vector<int> sessionDraws(const std::vector<std::string>& args) {
  // Puts the generator back to the same state on each call. If seedRandom then did nothing for a
  // line without a seed, the sessions would draw alike and the test below would notice. It has to
  // come before seedRandom, or it would wipe out the seeding.
  engine::Random::getInstance().seed(1);
  ParsedCommandLine parsed = parseCommandLine(args);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not compile
  // in a function that returns one.
  EXPECT_EQ(parsed.action, Action::Run);
  seedRandom(parsed.options);
  std::vector<int> draws;
  for (int i = 0; i < 4; ++i) draws.push_back(engine::Random::getInstance().next());
  return draws;
}

TEST(CommandLineTest, EverySessionDrawsAfreshUnlessASeedIsGiven) {
  std::set<std::vector<int>> sessions;
  std::set<int> firstDraws;
  for (int i = 0; i < 8; ++i) {
    const std::vector<int> draws = sessionDraws({"--headless"});
    sessions.insert(draws);
    // Maps a draw to 1 to 100, so a draw of 250 becomes 51.
    firstDraws.insert(draws.front() % 100 + 1);
  }
  // A set keeps equal sequences once, so a size of 8 means no two sessions drew the same four
  // numbers.
  EXPECT_EQ(sessions.size(), 8u);
  // Eight sessions that all open on the same draw: a chance of 1 in 100^7.
  EXPECT_GT(firstDraws.size(), 1u);

  const std::vector<int> seeded = sessionDraws({"--seed", "42"});
  EXPECT_EQ(sessionDraws({"--seed", "42"}), seeded);
  EXPECT_NE(sessionDraws({"--seed", "43"}), seeded);
  // Seeding the generator directly must give the same first draw, so seedRandom uses a given seed
  // unchanged and takes no draw of its own.
  engine::Random::getInstance().seed(42);
  EXPECT_EQ(engine::Random::getInstance().next(), seeded.front());
  // The return value is the seed in use, here the one from the line.
  EXPECT_EQ(seedRandom(parseCommandLine({"--seed", "7"}).options), 7u);
}

}  // namespace
