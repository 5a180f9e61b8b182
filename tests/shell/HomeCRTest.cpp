/*
 * Opens the home screen against a throwaway local HTTP server and checks which answers bring up
 * the notice box, and with what text. openHome() sets the notice address and adds the screen to
 * the fixture's scene; settle() then runs frames until the shared HTTP client has nothing pending.
 * A notice test therefore starts a server, opens the screen, settles and only then looks at the
 * box. State, Config and the music volume outlive a single test, so SetUp and TearDown set them
 * anew. The last test turns to the buttons, the sound switch and the help screen.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "LocalServer.h"
#include "ShellKit.h"
#include "engine/Audio.h"
#include "engine/Http.h"
#include "screens/HelpMainCR.h"
#include "screens/HomeCR.h"
#include "shell/SceneDump.h"
#include "shell/SoundControl.h"

namespace {

using shellkit::LocalServer;

// A port nothing listens on: bound once, then released.
int deadPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // sin_port stays 0 from the braces above, which makes bind() pick a free port; getsockname()
  // then reports which one. listen() is not called, so a connection to it is refused.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class HomeCRTest : public ::testing::Test {
 protected:
  void SetUp() override {
    State::resetForRun();
    State::setDesignArea(800, 480);
    // Short enough that the 1500 ms answer below times out quickly, yet longer than the 200 and
    // 300 ms delays of the tests whose answer has to arrive.
    Config::setNoticeTimeoutMs(400);
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override {
    // The HTTP client is shared between tests, so a request still pending here would otherwise be
    // answered in the middle of the next one.
    settle();
    engine::Director::getInstance().runWithScene(nullptr);
    EventManager::instance()->initArray();
    Config::reset();
    engine::Audio::getInstance().setBackgroundMusicVolume(1.0f);
  }
  engine::Ref<HomeCR> openHome(const std::string& url) {
    // Has to come before the screen is built: nothing hands it an address afterwards.
    Config::setNoticeUrl(url);
    auto home = engine::make<HomeCR>();
    scene->addChild(home);
    return home;
  }
  // Frames until every request has been answered (real time: the transfer is real).
  void settle() {
    auto& http = engine::HttpClient::getInstance();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Giving up after 10 seconds is not reported here; the test's own expectations have to notice
    // it. The loop does not run at all when nothing is pending, but the two frames after it still
    // do.
    while (http.pending() > 0 && std::chrono::steady_clock::now() < until) {
      app.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    app.frames(2);
  }

  // Declared before `scene`, so it is destroyed after it and the scene is released while the app
  // still exists.
  testkit::HeadlessApp app;
  engine::Ref<engine::Scene> scene;
};

TEST_F(HomeCRTest, SendsOneGetWithTheJsonHeaderToTheNoticePath) {
  LocalServer server(200, "abc");
  auto home = openHome(server.url());
  settle();
  const std::string& req = server.request();
  // rfind() with position 0 can match only at the start, so this checks that the request begins
  // with the line.
  EXPECT_EQ(req.rfind("GET /pushinfo.asp HTTP/1.1\r\n", 0), 0u) << req;
  EXPECT_NE(req.find("\r\nContent-Type: application/json; charset=utf-8\r\n"), std::string::npos)
      << req;
}

// Any body that comes with status 200 opens the box, even an empty one, while 204 with no body
// does not. Where the box stays hidden its label must stay empty too, so "oops" from the 500 must
// not leak into it.
TEST_F(HomeCRTest, OnlyACompleteSuccessfulAnswerOpensTheBox) {
  struct Case {
    const char* name;
    int status;  // 0: accept and hang up without an answer
    std::string body;
    int delayMs;
    bool shown;
    std::string text;
  };
  // The invalid text is split into two literals because a hex escape takes in every hex digit that
  // follows: "\xffb" would be one escape, not a byte and a 'b'.
  const Case cases[] = {
      {"ascii", 200, "abc", 0, true, "abc"},
      {"empty body", 200, "", 0, true, ""},
      {"chinese", 200, "\xe6\x96\xb0\xe5\x85\xb3\xe5\x8d\xa1", 0, true,
       "\xe6\x96\xb0\xe5\x85\xb3\xe5\x8d\xa1"},
      {"invalid utf-8", 200,
       "a\xff"
       "b\xc3",
       0, true,
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd"},
      {"server error", 500, "oops", 0, false, ""},
      {"not found", 404, "", 0, false, ""},
      {"no content", 204, "", 0, false, ""},
      {"hang up", 0, "", 0, false, ""},
      {"too slow", 200, "late", 1500, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A server takes one connection, so each case needs its own. In the slow case its destructor
    // ends the remaining delay instead of sitting out the 1500 ms.
    LocalServer server(c.status, c.body, c.delayMs);
    auto home = openHome(server.url());
    EXPECT_FALSE(home->getHomeTip()->isVisible());
    settle();
    EXPECT_EQ(home->getHomeTip()->isVisible(), c.shown);
    EXPECT_EQ(home->getHomeTip()->getLabel()->getString(), c.text);
    // Takes the screen out of the shared scene, so the next case starts without it.
    home->removeFromParent(true);
  }
}

TEST_F(HomeCRTest, NoServerShowsNothing) {
  auto home = openHome("http://127.0.0.1:" + std::to_string(deadPort()) + "/pushinfo.asp");
  settle();
  EXPECT_FALSE(home->getHomeTip()->isVisible());
}

// 102400 bytes are sent and 65536 must be left. The text is plain ASCII, so the cut cannot fall
// inside a character.
TEST_F(HomeCRTest, ALongBodyIsCutTo64KiB) {
  LocalServer server(200, std::string(100 * 1024, 'n'));
  auto home = openHome(server.url());
  settle();
  ASSERT_TRUE(home->getHomeTip()->isVisible());
  EXPECT_EQ(home->getHomeTip()->getLabel()->getString(), std::string(64 * 1024, 'n'));
}

TEST_F(HomeCRTest, CleanNoticeCutsOnACharacterAndReplacesBadBytes) {
  const std::string bad = "\xef\xbf\xbd";  // U+FFFD
  // One byte short of the limit. A two-byte character after it would end one byte past the limit,
  // so it is dropped whole; with one 'a' fewer it ends exactly at the limit and stays, and only
  // "zz" goes.
  const std::string pad(HomeCR::kMaxNoticeBytes - 1, 'a');
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // In the malformed cases each bad byte gets its own U+FFFD, not each sequence: the three-byte
  // surrogate becomes three marks, and the two bytes of the cut-off sequence become two.
  const Case cases[] = {
      {"two-byte char across the cut", pad + "\xc3\xa9zz", pad},
      {"char ends at the cut", pad.substr(1) + "\xc3\xa9zz", pad.substr(1) + "\xc3\xa9"},
      {"overlong nul", "\xc0\x80", bad + bad},
      {"surrogate", "\xed\xa0\x80", bad + bad + bad},
      {"past U+10FFFF", "\xf4\x90\x80\x80", bad + bad + bad + bad},
      {"cut-off sequence", "x\xe6\x96", "x" + bad + bad},
      {"four-byte emoji", "\xf0\x9f\x90\x84", "\xf0\x9f\x90\x84"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HomeCR::cleanNotice(c.in), c.out) << c.name;
  }
}

TEST_F(HomeCRTest, AnAnswerAfterThePlayerLeftShowsNothing) {
  LocalServer server(200, "hello", 300);
  auto home = openHome(server.url());
  // A reference of the test's own, so the box can still be examined once the screen is gone.
  engine::Ref<HomeTip> box(home->getHomeTip());
  home->removeFromParent(true);
  home.reset();  // only the pending request holds the screen now
  settle();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(box->getLabel()->getString(), "");
}

// The screen stays in the scene and only its box is closed, so the answer, 200 ms later, finds a
// live screen. It must neither attach the box again nor make it visible.
TEST_F(HomeCRTest, AClosedBoxStaysClosedWhenTheAnswerComes) {
  LocalServer server(200, "hello", 200);
  auto home = openHome(server.url());
  home->getHomeTip()->close();
  settle();
  EXPECT_EQ(home->getHomeTip()->getParent(), nullptr);
  EXPECT_FALSE(home->getHomeTip()->isVisible());
}

TEST_F(HomeCRTest, ButtonsLayOutAndActAsDescribed) {
  auto sound = engine::make<SoundControl>();
  sound->initSound();
  std::vector<std::string> log;
  auto probe = engine::make<shellkit::LogLayer>("changeMain", &log);
  EventManager::instance()->addReg("changeMain", probe.get());

  // Set before the screen is built, since the sound button takes its first picture from the
  // current volume: muted shows btn_sound2.png.
  engine::Audio::getInstance().setBackgroundMusicVolume(0.0f);
  auto home = openHome(shellkit::kDeadNoticeUrl);
  engine::MenuItem* button = home->getSoundButton();
  EXPECT_EQ(button->getImageName(), "btn_sound2.png");
  home->changeSound(button);
  EXPECT_FLOAT_EQ(SoundControl::getVolume(), 1.0f);
  EXPECT_EQ(button->getImageName(), "btn_sound.png");
  home->changeSound(button);
  EXPECT_FLOAT_EQ(SoundControl::getVolume(), 0.0f);
  EXPECT_EQ(button->getImageName(), "btn_sound2.png");

  // Buttons by picture and place, through real taps on the start button.
  struct Expect {
    const char* image;
    float x, y;
  };
  // The sound button is listed with its muted picture because the two changeSound() calls above
  // ended at volume 0 again.
  const Expect buttons[] = {{"btn_help.png", 100, 60},
                            {"btn_sound2.png", 190, 60},
                            {"btn_close.png", 680, 60},
                            {"btn_start.png", 465, 100}};
  const std::string dump = dumpScene(*home, {1, 1});
  for (const Expect& b : buttons) {
    // Matches the dump's text literally, spacing included, as in "pos": [100,60]. The casts to int
    // keep std::to_string from writing 100.000000.
    std::string needle = std::string("\"image\": \"") + b.image + "\", \"tag\": -1, \"pos\": [" +
                         std::to_string(static_cast<int>(b.x)) + "," +
                         std::to_string(static_cast<int>(b.y)) + "]";
    EXPECT_NE(dump.find(needle), std::string::npos) << needle;
  }
  auto& director = engine::Director::getInstance();
  // Press and release fall on the start button's own position with a frame between them. The log
  // must then hold exactly one entry, the request for part 3.
  director.touchesBegan({{0, {465, 100}}});
  app.frames(1);
  director.touchesEnded({{0, {465, 100}}});
  app.frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"changeMain:3"}));

  home->showHelp(nullptr);
  EXPECT_EQ(nodeClassName(*home->getChildren().back()), "HelpMainCR");
}

}  // namespace
