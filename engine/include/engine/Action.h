#pragma once
// Actions: time-based changes run on a node. An action belongs to the node it
// runs on and stops with it (stopAllActions, clean-up). Actions advance once
// per frame by the frame interval.

#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
// Animation holds its frames by Ref, whose inline destructor needs the whole type.
#include "engine/Texture.h"

namespace engine {

class Node;

class Action : public RefCounted {
 public:
  ~Action() override = default;
  // Called when the action starts on `target`.
  virtual void startWithTarget(Node* target);
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  virtual void stop() { target_ = nullptr; }
  // A fresh copy that can run on another node (or again).
  virtual Ref<Action> clone() const = 0;
  Node* getTarget() const { return target_; }

 protected:
  Node* target_ = nullptr;
};

// An action with a duration; update(t) gets the progress 0..1.
class FiniteTimeAction : public Action {
 public:
  explicit FiniteTimeAction(float duration) : duration_(duration) {}
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return elapsed_ >= duration_ && started_; }
  virtual void update(float t) = 0;
  float getDuration() const { return duration_; }
  float getElapsed() const { return elapsed_; }

 protected:
  float duration_;
  float elapsed_ = 0;
  bool started_ = false;
};

class MoveTo : public FiniteTimeAction {
 public:
  static Ref<MoveTo> create(float duration, Vec2 to);
  MoveTo(float duration, Vec2 to) : FiniteTimeAction(duration), to_(to) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ref<Action> clone() const override;

 private:
  Vec2 from_;
  Vec2 to_;
};

// Eases another timed action out: progress t becomes t^(1/rate).
class EaseOut : public FiniteTimeAction {
 public:
  static Ref<EaseOut> create(Ref<FiniteTimeAction> inner, float rate);
  EaseOut(Ref<FiniteTimeAction> inner, float rate);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ref<Action> clone() const override;

 private:
  Ref<FiniteTimeAction> inner_;
  float rate_;
};

struct Animation : RefCounted {
  std::vector<Ref<SpriteFrame>> frames;
  float delayPerUnit = 0.1f;
  static Ref<Animation> create(std::vector<Ref<SpriteFrame>> frames, float delay);
};

// Shows the frames of an animation on a Sprite in turn, once.
class Animate : public FiniteTimeAction {
 public:
  static Ref<Animate> create(Ref<Animation> animation);
  explicit Animate(Ref<Animation> animation);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ref<Action> clone() const override;

 private:
  Ref<Animation> animation_;
  int shown_ = -1;
};

// Calls a function once, at the moment it is reached.
class CallFunc : public FiniteTimeAction {
 public:
  static Ref<CallFunc> create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ref<Action> clone() const override;

 private:
  std::function<void()> fn_;
  bool done_ = false;
};

// Runs timed actions one after another.
class Sequence : public FiniteTimeAction {
 public:
  static Ref<Sequence> create(std::vector<Ref<FiniteTimeAction>> actions);
  template <class... A>
  static Ref<Sequence> create(A... actions) {
    return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(actions)...});
  }
  explicit Sequence(std::vector<Ref<FiniteTimeAction>> actions);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  void update(float) override {}
  void stop() override;
  Ref<Action> clone() const override;

 private:
  std::vector<Ref<FiniteTimeAction>> actions_;
  std::size_t current_ = 0;
};

}  // namespace engine
