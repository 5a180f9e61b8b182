#pragma once
// Plays throws on the game screen that is on view, exactly as a finger would:
// touches are injected between frames in window points, and every frame goes
// through the application. Shared by the solver, the replay test and the
// autoplay demo so that all three see the same frames and the same physics.

#include <functional>
#include <string>
#include <vector>

#include "autoplay/Solution.h"
#include "engine/Geometry.h"
#include "shell/ReplayLink.h"

class GameCR;
class Main;

namespace engine {
class Application;
class MenuItem;
class Node;
}  // namespace engine

class LevelPlayer {
 public:
  // `frame` advances one frame and returns false when the run must stop (the
  // window was closed, the director ended).
  explicit LevelPlayer(std::function<bool()> frame);
  // Frames through app.frame(), paced to 60 per second when `paced`.
  static LevelPlayer forApp(engine::Application& app, bool paced);

  // The hook that opens a level straight from the start, as "--play" does:
  // once the progress record is loaded, the level and bottles are set and
  // the game screen is asked for.
  static std::function<void()> openLevelHook(int mission, int level, std::vector<int> bottles);
  // The hook that opens a shared run's level to be watched, as "--replay"
  // and the page's "#replay=" do: the game screen plays the run's touches.
  static std::function<void()> watchHook(replay::Run run);
  // Starts the root scene on the director, as the game binary does; `hook`
  // runs once the progress record is loaded.
  static void startRoot(std::function<void()> hook);
  // Starts the root scene with openLevelHook on the director and runs
  // frames until the game screen is on view; false if it never came.
  bool openLevel(int mission, int level, const std::vector<int>& bottles);

  static Main* root();
  // The game screen on view, or null.
  static GameCR* game();

  // False once the run must stop.
  bool frames(int n);
  // Runs frames until `done` holds or `seconds` have passed; returns whether
  // it held.
  bool runUntil(const std::function<bool()>& done, double seconds);

  // Taps a point given in design points (800 x 480).
  bool tapDesign(engine::Vec2 design);
  // Taps an enabled, visible button showing `picture` anywhere in the tree
  // under `under`, choosing the lowest one on screen when several match.
  bool tapButton(engine::Node& under, const std::string& picture);
  static engine::MenuItem* findButton(engine::Node& under, const std::string& picture);

  enum class Outcome { Ended, Decided, NotGrabbed, NotThrown, TimedOut, Paused, Stopped };
  // One throw: waits, grabs the bottle in hand, pulls the finger to the aim
  // point, releases, taps at the chosen time, and runs until the throw ends
  // (or the level is decided while waiting). `tapped` tells whether the tap
  // came while the bottle was still flying.
  Outcome play(const SolutionThrow& t, bool* tapped = nullptr);
  // After the last throw: frames until the level is decided, at most `seconds`.
  bool settle(double seconds);

  // The level on view.
  static bool isWon();
  static bool isLost();
  static int cowsFreed();
  static int cowsTotal();
  static int score();

  static int framesFor(double seconds);

 private:
  // The bonus board a bottle opened by striking the door: tap a monster,
  // close the result, and the level goes on. False if it did not.
  bool playBonus(GameCR& g);

  std::function<bool()> frame_;
  bool running_ = true;
};

const char* outcomeName(LevelPlayer::Outcome o);
