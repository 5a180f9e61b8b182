// Every picture, frame, sheet and sound the game asks for while it is played
// can be loaded: the recorded solutions play all 52 levels through the normal
// screens, then every screen and overlay the road does not reach is opened,
// and the engine's list of assets that failed to load must stay empty.

#include <gtest/gtest.h>

#include <string>

#include "../screens/ScreenKit.h"
#include "TestKit.h"
#include "actors/Bao.h"
#include "actors/ReleaseCow.h"
#include "autoplay/Autoplay.h"
#include "autoplay/LevelPlayer.h"
#include "bonus/HideGameCR.h"
#include "engine/Assets.h"
#include "engine/Settings.h"
#include "game/PauseCR.h"
#include "game/ScoreShow.h"
#include "progress/State.h"
#include "results/FailCR.h"
#include "results/WinCross.h"
#include "results/WinMission.h"
#include "screens/HelpCR.h"
#include "screens/HelpMainCR.h"
#include "screens/HomeCR.h"
#include "screens/MainMenuCR.h"
#include "screens/MenuCR.h"
#include "screens/MissionPass.h"
#include "screens/ToolHelpCR.h"
#include "shell/EventManager.h"
#include "shell/Score.h"
#include "shell/SoundControl.h"
#include "shop/SelectBottleCR.h"
#include "shop/ToolExchangeCR.h"

namespace {

using screenkit::Record;
using screenkit::Stage;

std::string missingList() {
  std::string out;
  for (const std::string& name : engine::Assets::getInstance().missing()) out += name + "\n";
  return out;
}

// Screens and overlays that the solutions' road does not pass through, each
// in the state that shows its pictures: every help page, the exchange with
// its greyed buttons, every mission's cards, selection and bonus boards, both
// kinds of bonus result, the results with all ten digits, and every sound.
void openWhatTheRoadSkips() {
  const Record everythingOpen =
      Record().passed("13,13,13,13").missions("50000,60000,70000,80000").tools("1,1,1,1");
  for (int mission = 1; mission <= 5; ++mission) {
    Stage stage(everythingOpen, mission, 4);
    stage.show(engine::make<MissionPass>());
    if (mission == 5) continue;
    stage.show(engine::make<MenuCR>());
    stage.show(engine::make<SelectBottleCR>());
    auto exchange = engine::make<ToolExchangeCR>();
    stage.show(exchange).unshowCanntExchange();
    for (int level : {4, 7, 10}) {
      State::setLevel(State::nowMissionNum, level);
      auto host = engine::make<HideGameCR>();
      stage.show(host).showHideGame();
      host->showResult(6666);
      host->showResult(0);
      host->clear();
    }
    auto pop = engine::make<Score>();
    pop->show({100, 100}, 0);  // the mission's tool picture
    stage.show(pop);
  }

  Stage stage(Record().passed("0,0,0,0"));
  auto home = engine::make<HomeCR>();
  stage.show(home);
  stage.show(engine::make<HelpMainCR>());
  stage.show(engine::make<MainMenuCR>());
  auto rules = engine::make<HelpCR>();
  stage.show(rules);
  for (int page = 1; page < 6; ++page) rules->right();
  stage.show(engine::make<ToolHelpCR>());
  stage.show(engine::make<ToolExchangeCR>());
  stage.show(engine::make<PauseCR>());
  stage.show(engine::make<FailCR>()).showScore(1234567890);
  stage.show(engine::make<WinCross>()).initScore(1234567890);
  stage.show(engine::make<WinMission>());
  stage.show(engine::make<ScoreShow>());
  for (int n : {1234567890, -1234567890}) {
    auto pop = engine::make<Score>();
    pop->show({100, 100}, n);
    stage.show(pop);
  }
  auto burst = engine::make<Bao>();
  burst->initBao({100, 100});
  stage.show(burst);
  auto freed = engine::make<ReleaseCow>();
  freed->initCow({100, 100}, {100, 130});
  stage.show(freed);

  auto sound = engine::make<SoundControl>();
  sound->initSound();
  stage.show(sound);
  for (const char* payload :
       {"0", "1", "2", "3", "4", "8", "9", "20", "21", "31", "32", "33", "34"})
    EventManager::instance()->send("setSound", payload, 1);
  stage.frames(2);
}

TEST(AssetUse, EveryAssetTheGameAsksForLoads) {
  engine::SettingsStore::setShared(
      std::make_unique<engine::SettingsStore>(testkit::freshDir("asset-use") + "/settings.db"));
  State::resetForRun();
  engine::Assets::getInstance().clearMissing();
  {
    testkit::HeadlessApp app(800, 480, false);
    LevelPlayer::startRoot({});
    Autoplay autoplay(app.app(), DUNVEL_SOLUTIONS_DIR, false);
    EXPECT_EQ(autoplay.start(1, 1), 0) << "the recorded solutions no longer win";
    engine::Director::getInstance().runWithScene(nullptr);
  }
  EXPECT_EQ(State::passMissionNum, 4);
  openWhatTheRoadSkips();
  EXPECT_TRUE(engine::Assets::getInstance().missing().empty()) << "could not load:\n"
                                                               << missingList();
}

}  // namespace
