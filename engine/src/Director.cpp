#include "engine/Director.h"

#include "DirectorState.h"
#include "Renderer.h"
#include "engine/Scene.h"

namespace engine {

Director& Director::getInstance() {
  static Director director;
  return director;
}

Director::Director() : state_(std::make_unique<State>()) {}

Director::~Director() {
  // Nodes reach the scheduler while they go, so the tree goes first.
  scene_.reset();
}

Size Director::getWinSize() const {
  return renderer_ ? renderer_->designSize() : Size{};
}

Rect Director::getVisibleRect() const {
  return renderer_ ? renderer_->visiblePoints() : Rect{};
}

void Director::viewChanged() {
  ++viewLayout_;
  sceneChanged_ = true;
}

void Director::runWithScene(Ref<Scene> scene) {
  if (scene_ == scene) return;
  state_->touches.setBlocked(false);
  if (scene_) {
    state_->touches.cancelAll(scene_.get());
    Ref<Scene> old = std::move(scene_);
    if (old->isRunning()) {
      old->onExitTransitionDidStart();
      old->onExit();
    }
    old->cleanup();
  }
  scene_ = std::move(scene);
  markSceneChanged();
  if (scene_) scene_->onEnter();
}

bool Director::frame() {
  if (ended_) return false;
  totalTime_ += interval_;
  ++totalFrames_;
  // Input was dispatched as it arrived (touchesBegan and friends).
  if (!paused_) {
    if (inputFeed_) inputFeed_();
    state_->scheduler.tick(interval_);
    {
      std::lock_guard lock(state_->postedMutex);
      state_->draining.swap(state_->posted);
    }
    // Posted while draining: next frame.
    for (auto& fn : state_->draining) fn();
    state_->draining.clear();
  }
  state_->scheduler.sweep();
  // The next screen's pictures go up during the frames before it shows,
  // half a frame's time at most.
  if (renderer_) renderer_->uploadAhead(interval_ / 2);
  if (renderer_ && scene_ && drawEveryFrame_ && sceneChanged_) {
    // Cleared first: drawing must not change the tree, and a change it made
    // anyway is drawn next frame rather than lost.
    sceneChanged_ = false;
    renderer_->renderFrame(*scene_);
  }
  return !ended_;
}

void Director::pause() {
  paused_ = true;
}
void Director::resume() {
  paused_ = false;
}

void Director::postToMainThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(state_->postedMutex);
  state_->posted.push_back(std::move(fn));
}

void Director::touchesBegan(const std::vector<std::pair<int, Vec2>>& touches) {
  state_->touches.began(scene_.get(), touches);
}

void Director::touchesMoved(const std::vector<std::pair<int, Vec2>>& touches) {
  state_->touches.moved(scene_.get(), touches);
}

void Director::touchesEnded(const std::vector<std::pair<int, Vec2>>& touches) {
  state_->touches.ended(scene_.get(), touches);
}

void Director::touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches) {
  state_->touches.cancelled(scene_.get(), touches);
}

void Director::setTouchesBlocked(bool blocked) {
  state_->touches.setBlocked(blocked);
}

bool Director::areTouchesBlocked() const {
  return state_->touches.isBlocked();
}

bool Director::saveScreenshot(const std::string& path) {
  return renderer_ && renderer_->savePNG(path);
}

}  // namespace engine
