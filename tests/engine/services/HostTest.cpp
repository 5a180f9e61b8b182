#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "TestKit.h"
#include "engine/Director.h"
#include "engine/Host.h"

namespace fs = std::filesystem;
using engine::HostShell;

namespace {

// Points HOME and XDG_CONFIG_HOME into a fresh folder for one test.
class FakeHome {
 public:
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

TEST(HostShell, SavesTheScreenIntoThePicturesFolder) {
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
  testkit::HeadlessApp app(200, 120);
  app.frames(1);
  auto& host = HostShell::getInstance();
  const std::regex name(R"(dunvel-\d{8}-\d{6}(-\d+)?\.png)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHome home;
    if (!c.userDirs.empty()) home.userDirs(c.userDirs);
    ASSERT_TRUE(host.saveScreen("save"));
    fs::path saved = host.lastSavedPath();
    EXPECT_EQ(saved.parent_path(), fs::path(home.dir()) / c.folder);
    EXPECT_TRUE(std::regex_match(saved.filename().string(), name)) << saved;
    std::ifstream png(saved, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    // A second picture in the same second gets its own name.
    ASSERT_TRUE(host.saveScreen("save"));
    EXPECT_NE(host.lastSavedPath(), saved.string());
    EXPECT_TRUE(fs::exists(saved));
  }
}

TEST(HostShell, SaveScreenFailsWithoutAFrameToSave) {
  FakeHome home;
  auto& host = HostShell::getInstance();
  const std::string before = host.lastSavedPath();
  ASSERT_EQ(engine::Director::getInstance().getRenderer(), nullptr);
  EXPECT_FALSE(host.saveScreen("save"));
  EXPECT_EQ(host.lastSavedPath(), before);
}
