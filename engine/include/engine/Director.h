#pragma once
// The director runs one scene and advances the game one frame per call of
// frame(). It never loops by itself: the caller (the window loop, the headless
// driver or a browser's frame callback) decides when the next frame happens.
//
// Order inside one frame: input events are dispatched (touches, keys), then
// per-frame updates (in the order they were scheduled), then timers (in the
// order they were scheduled), then actions, then completions posted from
// other threads (HTTP), then the frame is drawn. All of it on the calling
// thread. While paused, only input dispatch and drawing happen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Scene;
class Node;
class Renderer;

class Director {
 public:
  static Director& getInstance();

  // The size the scene lays out in: the design size when the backend has
  // one (whatever the window's size, it is fitted in), else the window's
  // pixels.
  Size getWinSize() const;
  // What the screen shows, in the scene's points: the design area and, on a
  // screen wider than the design's shape, the width beside it on both sides
  // (x then starts below 0). Empty without a renderer.
  Rect getVisibleRect() const;
  // Changes whenever the view is laid out anew (a resize, a rotation), so
  // what depends on the visible rect can tell it must follow.
  std::uint32_t getViewLayout() const { return viewLayout_; }
  // Called by the backend after the output or the design changed.
  void viewChanged();
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }

  void runWithScene(Ref<Scene> scene);
  Scene* getRunningScene() const { return scene_.get(); }

  // Advances one frame (dt = the animation interval). Returns false once
  // end() was called or the window was closed.
  bool frame();
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Ends the run: the current frame completes and frame() returns false.
  void end() { ended_ = true; }
  bool hasEnded() const { return ended_; }

  // Simulated seconds since start and frames run (the virtual clock).
  double getTotalTime() const { return totalTime_; }
  std::uint64_t getTotalFrames() const { return totalFrames_; }

  // Runs `fn` on the main thread at the start of the next frame's completion
  // stage. Thread-safe.
  void postToMainThread(std::function<void()> fn);

  // Called at the start of every frame that runs the scheduler, before it:
  // where a recorded run feeds its touches, so they land exactly where a
  // finger's would (between frames, ahead of the updates and timers). One
  // feed at a time; an empty function removes it, but never from inside the
  // feed itself.
  void setInputFeed(std::function<void()> feed) { inputFeed_ = std::move(feed); }

  // Touch input, in the scene's points (origin bottom-left). The backend feeds
  // SDL's events here; the headless driver and tests inject directly. Each
  // call is dispatched at once (menus first, then touch-enabled layers).
  void touchesBegan(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesMoved(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesEnded(const std::vector<std::pair<int, Vec2>>& touches);
  // The platform took the fingers away (no release): pressed buttons do not
  // fire and layers get ccTouchesCancelled.
  void touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches);
  // While blocked, touches are swallowed: a new finger reaches nobody, moves
  // are dropped, and a finger that was already down ends as cancelled, so no
  // button fires. Meant for the span between asking for a new screen and the
  // new screen being in place. A new scene starts unblocked.
  void setTouchesBlocked(bool blocked);
  bool areTouchesBlocked() const;

  // Something drawn changed (a node's setters call this; so do a new scene
  // and a window that was uncovered or resized): the next frame is drawn.
  // Frames in which nothing changed are neither drawn nor presented, which is
  // what keeps an idle screen from costing anything.
  void markSceneChanged() { sceneChanged_ = true; }
  bool hasSceneChanged() const { return sceneChanged_; }

  // Writes the last drawn frame as a PNG. Returns false on failure.
  bool saveScreenshot(const std::string& path);

  // Set by the Application.
  void setRenderer(Renderer* r) {
    renderer_ = r;
    viewChanged();
  }
  void setDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
  Renderer* getRenderer() const { return renderer_; }

  struct State;  // scheduler, actions, touches: defined in the engine sources
  State& state() { return *state_; }

  Director();
  ~Director();

 private:
  Ref<Scene> scene_;
  Renderer* renderer_ = nullptr;
  double interval_ = 1.0 / 60.0;
  double totalTime_ = 0;
  std::uint64_t totalFrames_ = 0;
  bool paused_ = false;
  bool ended_ = false;
  bool drawEveryFrame_ = true;
  bool sceneChanged_ = true;
  std::uint32_t viewLayout_ = 1;
  std::unique_ptr<State> state_;
  std::function<void()> inputFeed_;
};

}  // namespace engine
