#pragma once
// The root layer of the one scene: lays out the 800 x 480 design area (the
// engine fits it to the window), owns the screen on view and switches screens on "changeMain"
// (loading picture at once and touches swallowed, switch 0.1 s later but
// never before the progress record is loaded), writes the first-run defaults
// of the progress record or loads it in four steps 0.1 s apart.

#include <functional>

#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "shell/LayerContainer.h"
#include "shell/PackBar.h"

class EventManager;
class SoundControl;

class Main : public LayerContainer {
 public:
  // Runs once the progress record is complete (after the first-run defaults,
  // or after the fourth step of the staged load); the command line uses it
  // to open a level directly.
  using RecordLoaded = std::function<void()>;

  explicit Main(RecordLoaded onRecordLoaded = {});

  void get(const std::string& text) override;
  // Replaces the current screen with the one of nextPart (none for a number
  // that names no screen). The leaving screen does its own clearing up as it
  // leaves the tree, its event registrations included.
  virtual void setCurrentPart();
  // Makes the screen a number names, or null for any other number.
  static engine::Ref<engine::Node> makeScreen(int part);
  // One step of the staged load.
  virtual void getData();

  static engine::Ref<engine::Scene> scene(RecordLoaded onRecordLoaded = {});
  // The launch hook: records the window size in pixels, sets the frame
  // interval, installs the lifecycle hooks and runs the root scene.
  static void launch(engine::Application& app, RecordLoaded onRecordLoaded = {});
  // Going to the background pauses the frame loop and the music; coming back
  // resumes both. The volume is left alone.
  static void installLifecycleHooks(engine::Application& app);

  // Esc: closes the open overlay (with its own close button), pauses a
  // running level, returns to the previous screen. False on the home screen
  // with nothing open over it: there is nowhere back to go, the game ends.
  bool back();
  // The Main of the running scene, or null.
  static Main* running();

  int getCurrentPart() const { return currentPart; }
  int getNextPart() const { return nextPart; }
  int getLoadStep() const { return loadStep; }
  // The progress record is loaded (at once on the first run, after the
  // fourth staged step on later runs); no switch happens before.
  bool isRecordComplete() const { return recordComplete; }
  engine::Node* getPartLayer() const { return partLayer.get(); }
  engine::Sprite* getLoadingSprite() const { return loadingSprite.get(); }
  // The screen on view, or null.
  engine::Node* getCurrentScreen() const;

 private:
  EventManager* eventManager = nullptr;
  std::string crossNumText;
  std::string crossScoreText;
  std::string missionScoreText;
  std::string toolNumText;
  engine::Ref<engine::Layer> partLayer;
  int nextPart = 0;
  int currentPart = -1;
  int loadStep = 0;
  bool recordComplete = false;
  engine::Ref<SoundControl> soundControl;
  engine::Ref<engine::Sprite> loadingSprite;
  // On the loading picture while the next screen's pictures still arrive
  // (in the browser); the switch waits for them.
  engine::Ref<PackBar> waitBar;
  RecordLoaded recordLoaded;
};
