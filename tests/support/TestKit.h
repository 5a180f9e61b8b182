#pragma once
// Shared fixtures for tests: a headless application on the real engine, fresh
// data folders, and stepping the virtual clock.

#include <memory>
#include <string>

#include "engine/Application.h"

namespace testkit {

// The generated asset folder ($DUNVEL_ASSETS).
std::string assetDir();
// A new empty folder under the system temp dir, unique per call.
std::string freshDir(const std::string& hint);

// A file's whole bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// How a shell command ended and what it printed.
struct CommandOutcome {
  int code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs `command` through the shell from `dir`, its output caught in files
// there.
CommandOutcome runIn(const std::string& dir, const std::string& command);

// A headless application: SDL with the offscreen renderer and the dummy audio
// driver, assets from assetDir(). One per test; frames advance 1/60 s each.
class HeadlessApp {
 public:
  // Frames are not drawn unless drawEveryFrame asks for it: only a test that
  // reads what a frame drew needs that. Screenshots draw the running scene
  // either way.
  // `widest` above 0 lays the scene out as the game does: 800 x 480 points
  // shown up to that many points wide.
  explicit HeadlessApp(int width = 800, int height = 480, bool drawEveryFrame = false,
                       int widest = 0);
  ~HeadlessApp();
  engine::Application& app() { return *app_; }
  void frames(int n);
  // Runs frames until `seconds` of virtual time have passed.
  void seconds(double s);

 private:
  std::unique_ptr<engine::Application> app_;
};

}  // namespace testkit
