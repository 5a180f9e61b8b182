#include <gtest/gtest.h>

#include "LevelKit.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "game/PauseCR.h"
#include "results/FailCR.h"
#include "results/WinCross.h"
#include "results/WinMission.h"
#include "screens/HelpCR.h"
#include "shell/Config.h"
#include "shell/SoundControl.h"
#include "shop/ToolExchangeCR.h"

namespace {

using playkit::Level;

TEST(GameUpSprite, EachOverlayReplacesTheOneUp) {
  playkit::Stage stage;
  auto up = engine::make<GameUpSprite>();
  up->initUp(nullptr);
  stage.scene().addChild(up);
  auto only = [&]() -> engine::Node* {
    return up->getChildrenCount() == 1 ? up->getChildren().front().get() : nullptr;
  };
  up->showPause();
  EXPECT_NE(dynamic_cast<PauseCR*>(only()), nullptr);
  up->showToolExchange();
  EXPECT_NE(dynamic_cast<ToolExchangeCR*>(only()), nullptr);
  up->showWin(12345);
  EXPECT_NE(dynamic_cast<WinCross*>(only()), nullptr);
  up->showWin2();
  EXPECT_NE(dynamic_cast<WinMission*>(only()), nullptr);
  up->showFail(-3500);
  EXPECT_NE(dynamic_cast<FailCR*>(only()), nullptr);

  playkit::EventLog log({"gameContinue"});
  EventManager::instance()->send("helpClose", "3", 1);
  EXPECT_EQ(up->getChildrenCount(), 1u) << "other payloads do nothing";
  EventManager::instance()->send("helpClose", "0", 1);
  EXPECT_EQ(up->getChildrenCount(), 0u);
  EXPECT_EQ(log.entries(), std::vector<std::string>{"gameContinue:1"});
  up->clear();
  EXPECT_EQ(EventManager::instance()->countRegistrations("helpClose"), 0);
}

// Presses a button of the pause screen through a real touch.
void press(engine::MenuItem& item) {
  playkit::tap(item.getParent()->convertToWorldSpace(item.getPosition()));
}

engine::MenuItem* buttonNamed(engine::Node& root, std::string_view picture) {
  for (const auto& child : root.getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child.get());
        item && item->getImageName() == picture)
      return item;
    if (auto* found = buttonNamed(*child, picture)) return found;
  }
  return nullptr;
}

class PauseScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    level.waitForThrower();
    engine::MenuItem* stop = buttonNamed(*level.game->getStopMenu(), "btn_stop.png");
    ASSERT_NE(stop, nullptr);
    press(*stop);
    pause = level.overlay<PauseCR>();
    ASSERT_NE(pause, nullptr);
  }
  Level level;
  PauseCR* pause = nullptr;
};

TEST_F(PauseScreen, StopButtonPausesTheLevel) {
  EXPECT_TRUE(level.game->isPaused);
  EXPECT_FALSE(level.game->isUpdateScheduled());
  EXPECT_FALSE(level.game->isTouchEnabled());
  press(*buttonNamed(*pause, "btn_stop_close.png"));
  EXPECT_FALSE(level.game->isPaused);
  EXPECT_TRUE(level.game->isUpdateScheduled());
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
}

TEST_F(PauseScreen, SoundButtonTogglesPictureAndMusic) {
  // The music player answers "setSound" as it does under the root layer.
  auto player = engine::make<SoundControl>();
  player->initSound();
  engine::MenuItem* sound = pause->getSoundButton();
  const bool startsOn = engine::Audio::getInstance().getBackgroundMusicVolume() != 0;
  EXPECT_EQ(sound->getImageName(), startsOn ? "btn_stop_sound.png" : "btn_stop_sound2.png");
  playkit::EventLog log({"setSound"});
  for (int i = 0; i < 2; ++i) {
    const bool on = engine::Audio::getInstance().getBackgroundMusicVolume() != 0;
    press(*sound);
    EXPECT_EQ(sound->getImageName(), on ? "btn_stop_sound2.png" : "btn_stop_sound.png");
    EXPECT_EQ(engine::Audio::getInstance().getBackgroundMusicVolume() != 0, !on);
  }
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_NE(log.entries()[0], log.entries()[1]);
  EventManager::instance()->removeReg("setSound", player.get());
}

TEST_F(PauseScreen, MenuPlaysTheMenuMusicThenLeaves) {
  playkit::EventLog log({"setSound", "changeMain", "gameRestart"});
  press(*buttonNamed(*pause, "btn_stop_menu.png"));
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"setSound:0", "changeMain:4"}));
}

TEST_F(PauseScreen, RestartRebuildsTheLevelAndRemovesTheOverlay) {
  level.game->score = 12345;
  press(*buttonNamed(*pause, "btn_stop_restart.png"));
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
  EXPECT_FALSE(level.game->isPaused);
  EXPECT_EQ(level.game->score, 10000);
  EXPECT_TRUE(level.game->isUpdateScheduled());
}

TEST_F(PauseScreen, HelpOpensOnThePauseScreenAndItsCloseResumes) {
  press(*buttonNamed(*pause, "btn_stop_help.png"));
  HelpCR* help = nullptr;
  for (const auto& child : pause->getChildren())
    if (auto* h = dynamic_cast<HelpCR*>(child.get())) help = h;
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getPosition(), engine::Vec2(0, 0));
  help->close();
  EXPECT_EQ(level.game->gameUpSprite->getChildrenCount(), 0u);
  EXPECT_FALSE(level.game->isPaused);
}

TEST_F(PauseScreen, LinksOpenTheMakersPagesAndKeepThePauseScreen) {
  auto& host = engine::HostShell::getInstance();
  ASSERT_TRUE(host.canOpenURL()) << "the headless host records what it is asked to open";
  const std::pair<const char*, std::string> links[] = {
      {"btn_stop_link1.png", Config::productPage()},
      {"btn_stop_link2.png", Config::weiboAccountPage()},
      {"btn_stop_link3.png", Config::downloadPage()}};
  for (const auto& [button, url] : links) {
    press(*buttonNamed(*pause, button));
    EXPECT_EQ(host.lastOpenedURL(), url) << button;
    EXPECT_EQ(level.overlay<PauseCR>(), pause);
  }
}

}  // namespace
