#include "autoplay/Autoplay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Main.h"
#include "autoplay/LevelPlayer.h"
#include "autoplay/Solution.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "game/GameCR.h"
#include "game/GameUpSprite.h"
#include "progress/State.h"
#include "results/WinCross.h"
#include "results/WinMission.h"
#include "shell/EventManager.h"
#include "shell/Events.h"
#include "shell/Screen.h"

namespace {

// Long enough for a screen switch (0.1 s) and its first frames, short enough
// that the demo does not drag.
constexpr double kLookTime = 0.4;
// Waiting is counted in game frames, so this is 300 frames, however long they take on the clock.
constexpr double kScreenLimit = 5.0;

// Counts on the win overlay being the sole child of gameUpSprite. With no child or several it
// gives null, which leaveWin reports as a failure.
engine::Node* overlayOf(GameCR& game) {
  const auto& children = game.gameUpSprite->getChildren();
  return children.size() == 1 ? children.front().get() : nullptr;
}

}  // namespace

// The player's frame function keeps a reference to the application, so the application must
// outlive this object.
Autoplay::Autoplay(engine::Application& application, std::string solutions, bool pace)
    : app(application),
      solutionDir(std::move(solutions)),
      paced(pace),
      player(std::make_unique<LevelPlayer>(LevelPlayer::forApp(application, pace))) {}

// Defined here because the header only forward-declares LevelPlayer, and unique_ptr needs the
// complete type to delete it.
Autoplay::~Autoplay() = default;

// The error_code overload makes a missing or unreadable directory answer false instead of
// throwing, so the build-time path is used then.
std::string Autoplay::defaultSolutionDir(const std::string& assetDir) {
  std::error_code ec;
  const std::string inAssets = assetDir + "/solutions";
  if (std::filesystem::is_directory(inAssets, ec)) return inAssets;
  return DUNVEL_SOLUTIONS_DIR;
}

bool Autoplay::loadSolution(int mission, int level, Solution& out) {
  std::string error;
  if (Solution::load(solutionDir, mission, level, out, error)) return true;
  engine::logf("autoplay: %s", error.c_str());
  return false;
}

// Also false when the frame function asks to stop during the short look at the screen.
bool Autoplay::waitForScreen(Screen screen, double seconds) {
  const int part = static_cast<int>(screen);
  const bool there = player->runUntil(
      [part] {
        // Both part numbers must agree: a differing nextPart means another switch is pending. The
        // loading picture must be gone too, as touches are swallowed while it shows.
        Main* main = LevelPlayer::root();
        return main && main->getCurrentPart() == part && main->getNextPart() == part &&
               !main->getLoadingSprite()->isVisible();
      },
      seconds);
  // Let the screen show itself before the next touch.
  return there && player->frames(LevelPlayer::framesFor(kLookTime));
}

bool Autoplay::showLevelMenu(int mission) {
  State::openMission(mission);
  EventManager::instance()->send(event::ChangeMain, screenPayload(Screen::LevelMenu),
                                 event::kToLayers);
  if (waitForScreen(Screen::LevelMenu, kScreenLimit)) return true;
  engine::logf("autoplay: the level menu of mission %d did not come", mission);
  return false;
}

bool Autoplay::chooseLevel(int level, const Solution& solution) {
  Main* main = LevelPlayer::root();
  char name[48];
  std::snprintf(name, sizeof name, "btn_menu_cross_item%d.png", level);
  if (!player->tapButton(*main, name) || !waitForScreen(Screen::SelectBottle, kScreenLimit)) {
    engine::logf("autoplay: level %d could not be chosen", level);
    return false;
  }
  // The kind buttons stand below the slots, so the lowest button with a
  // kind's picture is the one to touch, never a copy already in a slot.
  for (int kind : solution.bottles) {
    std::snprintf(name, sizeof name, "select_bottle_b%d.png", kind);
    if (!player->tapButton(*main, name)) {
      engine::logf("autoplay: no button for bottle %d on the selection screen", kind);
      return false;
    }
    player->frames(LevelPlayer::framesFor(kLookTime / 2));
  }
  if (State::selectedArray != solution.bottles) {
    engine::logf("autoplay: the selection screen did not take the bottles");
    return false;
  }
  if (!player->tapButton(*main, "btn_select_bottle_ok.png") ||
      !player->runUntil([] { return LevelPlayer::game() != nullptr; }, kScreenLimit)) {
    engine::logf("autoplay: the game screen did not come");
    return false;
  }
  return true;
}

bool Autoplay::enterLevel(int mission, int level, const Solution& solution) {
  // A win that left a mission uncleared (played out of order) goes back to
  // that mission's menu; the next mission's menu is not on the road from
  // there, so it is opened as a start from --play opens it.
  if (State::nowMissionNum != mission && !showLevelMenu(mission)) return false;
  if (level <= State::passCrossNum + 1) return chooseLevel(level, solution);
  // A locked level cannot be touched in the menu; open it as "--play" does.
  LevelPlayer::openLevelHook(mission, level, solution.bottles)();
  if (player->runUntil([] { return LevelPlayer::game() != nullptr; }, kScreenLimit)) return true;
  engine::logf("autoplay: %d-%02d did not open", mission, level);
  return false;
}

Autoplay::Ending Autoplay::playLevel(int mission, int level, const Solution& solution) {
  for (std::size_t i = 0; i < solution.throws.size(); ++i) {
    const LevelPlayer::Outcome o = player->play(solution.throws[i]);
    // Decided early: won with throws to spare, or lost; the verdict below says.
    if (o == LevelPlayer::Outcome::Decided) break;
    if (o != LevelPlayer::Outcome::Ended) {
      engine::logf("autoplay: %d-%02d throw %zu: %s", mission, level, i + 1, outcomeName(o));
      return NotWon;
    }
  }
  player->settle(8.0);
  if (!LevelPlayer::isWon()) {
    engine::logf("autoplay: %d-%02d not won (%d of %d cows)", mission, level,
                 LevelPlayer::cowsFreed(), LevelPlayer::cowsTotal());
    return NotWon;
  }
  std::fprintf(stderr, "autoplay: %d-%02d won, score %d\n", mission, level, LevelPlayer::score());
  if (const GameCR* g = LevelPlayer::game()) {
    const std::string link = g->shareLink();
    if (!link.empty()) std::printf("link %d-%d %s\n", mission, level, link.c_str());
    std::fflush(stdout);
  }
  // The overlay's pictures are in place after a frame; hold it a moment.
  player->frames(LevelPlayer::framesFor(1.0));
  if (!screenshotDir.empty()) {
    char file[32];
    std::snprintf(file, sizeof file, "/win-%d-%02d.png", mission, level);
    engine::Director::getInstance().saveScreenshot(screenshotDir + file);
  }
  return Played;
}

bool Autoplay::leaveWin(int mission, int level) {
  GameCR* game = LevelPlayer::game();
  engine::Node* overlay = game ? overlayOf(*game) : nullptr;
  if (dynamic_cast<WinCross*>(overlay)) {
    if (player->tapButton(*overlay, "btn_fail_close.png") &&
        waitForScreen(Screen::LevelMenu, kScreenLimit))
      return true;
  } else if (dynamic_cast<WinMission*>(overlay)) {
    // Continue: the next mission's pass screen, whose button leads to its
    // level menu. After the last mission the pass screen is the end card.
    if (player->tapButton(*overlay, "btn_fail_replay.png") &&
        waitForScreen(Screen::MissionPass, kScreenLimit) &&
        (mission == 4 || (player->tapButton(*LevelPlayer::root(), "btn_mission_pass_go.png") &&
                          waitForScreen(Screen::LevelMenu, kScreenLimit))))
      return true;
  }
  engine::logf("autoplay: %d-%02d: the road on from the win overlay was not found", mission, level);
  return false;
}

int Autoplay::start(int mission, int level, int count) {
  // The progress record is complete once the home screen is up and the
  // saved lists are read.
  if (!player->runUntil(
          [] {
            Main* main = LevelPlayer::root();
            return main && main->getCurrentPart() == static_cast<int>(Screen::Home) &&
                   State::crossArray.size() == 4;
          },
          kScreenLimit)) {
    engine::logf("autoplay: the home screen did not come");
    return NoRoad;
  }
  player->frames(LevelPlayer::framesFor(kLookTime));

  if (!showLevelMenu(mission)) return NoRoad;
  int played = 0;
  Solution solution;
  if (!loadSolution(mission, level, solution) || !enterLevel(mission, level, solution))
    return NoRoad;
  for (;;) {
    if (const Ending e = playLevel(mission, level, solution); e != Played) return e;
    ++played;
    if (!leaveWin(mission, level)) return NoRoad;
    if (count > 0 && played >= count) return Played;
    if (level == 13) {
      if (mission == 4) return Played;
      ++mission;
      level = 1;
    } else {
      ++level;
    }
    if (!loadSolution(mission, level, solution) || !enterLevel(mission, level, solution))
      return NoRoad;
  }
}
