#pragma once
// The autoplay demo: plays the recorded solutions level after level through
// the normal screens, as a player would (level menu, bottle selection, the
// throws, the win overlay, back to the level menu; after a mission's last
// level the mission-cleared screen and the next mission's pass screen). In a
// window it runs at 60 frames per second; headless it doubles as a smoke test
// of the whole road.
//
// Hook for the game binary ("dunvel --autoplay [--play M-L]"): start the
// root scene without the "--play" jump, then instead of the window loop or
// the script driver call
//   Autoplay autoplay(app, Autoplay::defaultSolutionDir(assetDir), !headless);
//   return autoplay.start(mission, level);
// Its result is the exit code; every stop short of the end logs why.

#include <memory>
#include <string>

#include "shell/Screen.h"

namespace engine {
class Application;
}
class LevelPlayer;
struct Solution;

class Autoplay {
 public:
  Autoplay(engine::Application& app, std::string solutionDir, bool paced);
  ~Autoplay();

  // What the run came to, as the process's exit code (2 is the command
  // line's).
  enum Ending : int {
    Played = 0,  // every level asked for was played and won
    NotWon = 1,  // a level was not won (cows left, or a throw the game did not take)
    NoRoad = 3,  // no level to play: no solution, a screen or a button missing
  };

  // Plays from (mission, level) to the end of mission 4, or only `count`
  // levels when it is above 0. A level that is still locked is opened
  // directly; every later one is reached through the screens.
  int start(int mission = 1, int level = 1, int count = 0);

  // When set, a screenshot of every win overlay goes there as
  // "win-M-LL.png".
  void setScreenshotDir(std::string dir) { screenshotDir = std::move(dir); }

  // "<assetDir>/solutions" when it exists, else the solutions of the source
  // tree this binary was built from.
  static std::string defaultSolutionDir(const std::string& assetDir);

 private:
  bool loadSolution(int mission, int level, Solution& out);
  bool waitForScreen(Screen screen, double seconds);
  bool showLevelMenu(int mission);
  bool enterLevel(int mission, int level, const Solution& solution);
  bool chooseLevel(int level, const Solution& solution);
  Ending playLevel(int mission, int level, const Solution& solution);
  bool leaveWin(int mission, int level);

  engine::Application& app;
  std::string solutionDir;
  std::string screenshotDir;
  bool paced;
  std::unique_ptr<LevelPlayer> player;
};
