// The game binary with replay links: every level autoplay wins gives a link
// that `--replay` plays to the same score, watching leaves the saved record
// as it was, and hostile links are refused before anything starts.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "TestKit.h"
#include "shell/ReplayLink.h"

namespace {

using Outcome = testkit::CommandOutcome;
using testkit::readFile;

class ReplayBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("DUNVEL_BINARY");
    ASSERT_TRUE(bin && std::filesystem::exists(bin)) << "DUNVEL_BINARY";
    binary = bin;
    dir = testkit::freshDir("replay-binary");
  }
  // `args` are passed as separate words; none may hold a quote.
  Outcome run(const std::string& data, const std::string& args) {
    return testkit::runIn(dir, "'" + binary + "' --data-dir '" + dir + "/" + data +
                                   "' --notice-url http://127.0.0.1:9/pushinfo.asp " + args);
  }
  std::string settings(const std::string& data) { return run(data, "--print-settings").out; }

  std::string binary;
  std::string dir;
};

TEST_F(ReplayBinaryTest, EveryAutoplayLinkReplaysToTheScoreAutoplayReached) {
  const Outcome autoplay = run("data", "--headless --autoplay");
  ASSERT_EQ(autoplay.code, 0) << autoplay.err;
  std::map<std::string, std::string> scores;
  const std::regex won(R"(autoplay: (\d)-0?(\d+) won, score (\d+))");
  for (std::sregex_iterator it(autoplay.err.begin(), autoplay.err.end(), won), end; it != end; ++it)
    scores[(*it)[1].str() + "-" + (*it)[2].str()] = (*it)[3];
  std::map<std::string, std::string> links;
  const std::regex link(R"(link (\d-\d+) (\S+))");
  for (std::sregex_iterator it(autoplay.out.begin(), autoplay.out.end(), link), end; it != end;
       ++it)
    links[(*it)[1]] = (*it)[2];
  ASSERT_EQ(scores.size(), 52u);
  ASSERT_EQ(links.size(), 52u) << autoplay.out;

  // The autoplay's record is the one on disk while the 52 replays run.
  const std::string before = settings("data");
  ASSERT_NE(before.find("crossScore="), std::string::npos) << before;
  for (const auto& [level, url] : links) {
    SCOPED_TRACE(level);
    EXPECT_LE(url.size(), 200u) << url;
    const Outcome r = run("data", "--headless --replay '" + url + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "replay " + level + " score " + scores[level] + " won, as recorded\n");
  }
  EXPECT_EQ(settings("data"), before);
}

// A record that has won nothing: the watched win would pass the level, raise
// its best score and the mission's total if anything were saved.
TEST_F(ReplayBinaryTest, WatchingAWinSavesNothing) {
  std::ofstream(dir + "/quit.txt") << "wait 0.5\nquit\n";
  ASSERT_EQ(run("data", "--headless --play 1-1 --script quit.txt").code, 0);
  const std::string before = settings("data");
  ASSERT_NE(before.find("crossNum=0,0,0,0"), std::string::npos) << before;

  const Outcome autoplay = run("source", "--headless --autoplay --play 1-2");
  const std::smatch found = [&] {
    std::smatch m;
    std::regex_search(autoplay.out, m, std::regex(R"(link 1-2 (\S+))"));
    return m;
  }();
  ASSERT_FALSE(found.empty()) << autoplay.out;
  const Outcome r = run("data", "--headless --replay '" + found[1].str() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("replay 1-2 score"), std::string::npos);
  EXPECT_EQ(settings("data"), before);
}

// What a link someone sends may be: each is refused at the command line with
// its reason, before a store is opened.
TEST_F(ReplayBinaryTest, HostileLinksAreRefusedWithAReason) {
  replay::Run good;
  good.mission = 2;
  good.level = 5;
  good.bottles = {1, 3, 1};
  good.score = 31000;
  good.events = {{120, 0, replay::Phase::Down, {176, 312}},
                 {124, 0, replay::Phase::Move, {150, 300}},
                 {130, 0, replay::Phase::Up, {80, 290}}};
  const std::string link = replay::linkFor(good);
  auto spoiled = [&](void (*spoil)(replay::Run&)) {
    replay::Run r = good;
    spoil(r);
    return replay::linkFor(r);
  };
  std::string randomBytes;
  for (int i = 0; i < 120; ++i) randomBytes += "Zq9-_xK3"[(i * 7 + i / 3) % 8];
  struct Case {
    const char* what;
    std::string link;
    const char* reason;
  };
  const Case cases[] = {
      {"truncated", link.substr(0, link.size() - 5), "damaged"},
      {"wrong version", std::regex_replace(link, std::regex("=2\\."), "=7."), "format 7"},
      {"wrong level", spoiled([](replay::Run& r) { r.mission = 5; }), "no level"},
      {"out-of-range position", spoiled([](replay::Run& r) {
         r.events[1].at = {9000, 240};
       }),
       "off the screen"},
      {"out-of-range frame", spoiled([](replay::Run& r) { r.events[2].frame = 999999; }),
       "later than any level"},
      {"10 kB", link + std::string(10 * 1024, 'A'), "too long"},
      {"random bytes", "https://x/#replay=1." + randomBytes, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = run("data", "--headless --replay '" + c.link + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("dunvel: --replay: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/settings.db"));
    // For the record of what each got.
    std::printf("%-24s -> %s", c.what, r.err.substr(0, r.err.find('\n') + 1).c_str());
  }
}

}  // namespace
