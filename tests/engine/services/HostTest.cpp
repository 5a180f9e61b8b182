/*
 * Exercises the HostShell singleton: which links it opens, what it records of a headless message
 * box, where pictures go and when a save fails. The singleton outlives each test, so its last
 * address, last path and data folder carry over, and tests set what they depend on or read the old
 * value first. FakeHome redirects the home folder for the length of a scope. The fixture runs a
 * windowed application on a virtual X display, where saves go to the pictures folder and links
 * reach a real opener process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "TestKit.h"
#include "VirtualDisplay.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/Scene.h"

namespace fs = std::filesystem;
using engine::HostShell;
using testkit::EnvScope;
using testkit::VirtualDisplay;

namespace {

// Points HOME and XDG_CONFIG_HOME into a fresh folder for one test.
class FakeHome {
 public:
  // Both variables are saved before either is overwritten, so the destructor can put the old
  // values back. The config folder has to be created here because an ofstream makes files but no
  // folders.
  FakeHome() : dir_(testkit::freshDir("home")) {
    save("HOME", home_);
    save("XDG_CONFIG_HOME", config_);
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    fs::create_directories(dir_ + "/config");
  }
  ~FakeHome() {
    restore("HOME", home_);
    restore("XDG_CONFIG_HOME", config_);
  }
  const std::string& dir() const { return dir_; }
  void userDirs(const std::string& content) const {
    std::ofstream(dir_ + "/config/user-dirs.dirs") << content;
  }

 private:
  // getenv returns a pointer into the environment, which a later setenv may change, so the text is
  // copied. An unset variable leaves the slot empty, which differs from a variable set to an empty
  // string.
  static void save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      setenv(name, slot->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::string dir_;
  std::optional<std::string> home_, config_;
};

}  // namespace

TEST(HostShell, OpensOnlyWebAddresses) {
  auto& host = HostShell::getInstance();
  host.setHeadless(true);
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"http://www.dunvel.example/Appdown-mobile.html", true},
      {"HTTPS://service.weibo.com/share/share.php?title=%23Dunvel%23总得分0分", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript://%0Aalert(1)", false},
      {"ftp://www.dunvel.example/", false},
      {"http:/missing-slash", false},
      {"http://", false},
      {"", false},
      {"http://a.example/\nrm -rf ~", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A refused address must leave the last opened one alone. For the file address, for example,
    // the expected value is still the upper-case HTTPS address from the case before it.
    const std::string before = host.lastOpenedURL();
    EXPECT_EQ(host.openURL(c.url), c.opened);
    EXPECT_EQ(host.lastOpenedURL(), c.opened ? c.url : before);
  }
}

TEST(HostShell, HeadlessMessageBoxIsRecorded) {
  auto& host = HostShell::getInstance();
  host.setHeadless(true);
  host.messageBox("保存成功", "提示");
  EXPECT_EQ(host.lastMessage(), "保存成功");
  EXPECT_EQ(host.lastMessageTitle(), "提示");
}

TEST(HostShell, PicturesFolderFollowsTheUserDirs) {
  struct Case {
    const char* name;
    std::string userDirs;  // empty: no user-dirs.dirs
    std::string folder;    // relative to the fake home
  };
  const Case cases[] = {
      {"xdg pictures dir under $HOME", "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
      {"no user-dirs.dirs", "", "Pictures"},
      {"pictures dir equal to home means unset", "XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHome home;
    if (!c.userDirs.empty()) home.userDirs(c.userDirs);
    EXPECT_EQ(fs::path(HostShell::picturesFolder()), fs::path(home.dir()) / c.folder);
  }
}

bool isPng(const fs::path& file) {
  std::ifstream png(file, std::ios::binary);
  // The three letters follow one leading byte in the PNG signature. The buffer starts zeroed, so a
  // missing or too short file compares unequal.
  char magic[8] = {};
  png.read(magic, 8);
  return std::string(magic + 1, 3) == "PNG";
}

TEST(HostShell, HeadlessSavesGoIntoTheDataFolderNeverThePicturesFolder) {
  testkit::HeadlessApp app(200, 120);
  app.frames(1);
  auto& host = HostShell::getInstance();
  FakeHome home;
  // A pictures folder is configured on purpose: a save that ignored headless mode would have
  // somewhere to go, and the checks at the end would find it.
  home.userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  const std::string data = testkit::freshDir("data");
  host.setDataDir(data);
  // Eight digits, six digits and an optional counter, so dunvel-12345678-123456.png and
  // dunvel-12345678-123456-2.png both match.
  const std::regex name(R"(dunvel-\d{8}-\d{6}(-\d+)?\.png)");
  ASSERT_TRUE(host.saveScreen("save"));
  const fs::path saved = host.lastSavedPath();
  EXPECT_EQ(saved.parent_path(), fs::path(data));
  EXPECT_TRUE(std::regex_match(saved.filename().string(), name)) << saved;
  EXPECT_TRUE(isPng(saved));
  // A second picture in the same second gets its own name.
  ASSERT_TRUE(host.saveScreen("save"));
  EXPECT_NE(host.lastSavedPath(), saved.string());
  EXPECT_TRUE(fs::exists(saved));

  // Without a data folder it fails rather than fall back on the user's.
  host.setDataDir("");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(host.saveScreen("save"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no data folder"), std::string::npos);
  // The fake home starts with nothing but its config folder, so either folder existing would mean
  // that one of the saves above had written there.
  EXPECT_FALSE(fs::exists(home.dir() + "/Bilder"));
  EXPECT_FALSE(fs::exists(home.dir() + "/Pictures"));
}

TEST(HostShell, SaveScreenFailsWithoutAFrameToSave) {
  FakeHome home;
  auto& host = HostShell::getInstance();
  // With a data folder set, a missing folder cannot be what makes the save fail.
  host.setDataDir(testkit::freshDir("data"));
  const std::string before = host.lastSavedPath();
  ASSERT_EQ(engine::Director::getInstance().getRenderer(), nullptr);
  EXPECT_FALSE(host.saveScreen("save"));
  EXPECT_EQ(host.lastSavedPath(), before);
}

namespace {

// A windowed run on the virtual display.
class WithADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp and the test body is not run, but TearDown still is, with app
    // null.
    if (display.name().empty()) GTEST_SKIP() << "no X server (Xvfb) could be started";
    // SDL reads these variables when it starts its video side, so they are set before the
    // application is created.
    env.set("DISPLAY", display.name());
    env.set("SDL_VIDEODRIVER", "x11");
    // No GL driver: what it keeps for the process would be reported as a
    // leak once SDL unloads it.
    env.set("SDL_RENDER_DRIVER", "software");
    env.set("SDL_FRAMEBUFFER_ACCELERATION", "0");
    engine::AppConfig config;
    config.headless = false;
    config.assetDir = testkit::assetDir();
    app = std::make_unique<engine::Application>(config);
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    app->frame();
  }
  void TearDown() override {
    engine::Director::getInstance().runWithScene(nullptr);
    app.reset();
  }
  VirtualDisplay display;
  EnvScope env;
  std::unique_ptr<engine::Application> app;
};

TEST_F(WithADisplay, SavesGoIntoThePicturesFolder) {
  FakeHome home;
  home.userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  auto& host = HostShell::getInstance();
  host.setDataDir(testkit::freshDir("data"));
  ASSERT_TRUE(host.saveScreen("save"));
  EXPECT_EQ(fs::path(host.lastSavedPath()).parent_path(), fs::path(home.dir()) / "Bilder");
  EXPECT_TRUE(isPng(host.lastSavedPath()));
}

TEST_F(WithADisplay, ALinkThatCannotBeHandedOverSaysWhy) {
  auto& host = HostShell::getInstance();
  const std::string url = "http://www.dunvel.example/Appdown-mobile.html";
  const std::string bin = testkit::freshDir("bin");
  EnvScope path;
  path.set("PATH", bin);

  // No opener at all: the link is refused with the reason.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(host.openURL(url));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot open " + url), std::string::npos) << said;
  EXPECT_NE(said.find("xdg-open"), std::string::npos) << said;

  // An opener on the path gets the address.
  const std::string opened = bin + "/opened";
  {
    std::ofstream script(bin + "/xdg-open");
    // The script needs nothing else from PATH: the shell has an absolute path and printf is built
    // into it. Writing no newline lets the result be compared with the address exactly. The inner
    // scope closes the file before it is executed.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << "'\n";
  }
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  EXPECT_TRUE(host.openURL(url));
  EXPECT_EQ(host.lastOpenedURL(), url);
  // SDL starts the opener without waiting for it.
  for (int i = 0; i < 200 && !fs::exists(opened); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The shell creates the file at the redirection, before printf fills it, so its existence alone
  // does not mean the address is there yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(opened);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, url);
}

}  // namespace
