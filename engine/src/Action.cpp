/*
 * Advances actions on a node over time: moving it, bending another action's progress, running a
 * call-back or chaining parts. Starting an action records its target and resets its progress, so
 * it must come before the first step. Each step then adds frame time and passes update a fraction
 * capped at 1, except in a sequence, which hands the time to its current part. Clones copy the
 * settings, not the progress.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {
// Frame sums of 1/60 land a hair either side of the duration; within this
// the action counts as finished in that frame.
constexpr float kEpsilon = 1e-6f;
}  // namespace

void Action::startWithTarget(Node* target) {
  target_ = target;
}

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  started_ = false;
}

void FiniteTimeAction::step(float dt) {
  started_ = true;
  elapsed_ += dt;
  // Lifts a sum just short of the end to the full duration, but keeps any overshoot, which
  // Sequence::step hands to the next part.
  if (elapsed_ >= duration_ - kEpsilon) elapsed_ = std::max(elapsed_, duration_);
  update(duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f);
}

Ref<MoveTo> MoveTo::create(float duration, Vec2 to) {
  return make<MoveTo>(duration, to);
}

void MoveTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Read at start, not at creation, so a move later in a sequence begins where the earlier parts
  // left the node.
  from_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (!target_) return;
  // Uses to_ itself at the end, so rounding cannot leave the node slightly off.
  target_->setPosition(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

Ref<Action> MoveTo::clone() const {
  return make<MoveTo>(duration_, to_);
}

EaseOut::EaseOut(Ref<FiniteTimeAction> inner, float rate)
    : FiniteTimeAction(inner ? inner->getDuration() : 0), inner_(std::move(inner)), rate_(rate) {}

Ref<EaseOut> EaseOut::create(Ref<FiniteTimeAction> inner, float rate) {
  return make<EaseOut>(std::move(inner), rate);
}

void EaseOut::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void EaseOut::update(float t) {
  // With rate 2, t = 0.25 becomes 0.5: a fast start and a slow finish. Rate 0 would divide by
  // zero, so it leaves t unchanged.
  if (inner_) inner_->update(rate_ != 0 ? std::pow(t, 1.0f / rate_) : t);
}

void EaseOut::stop() {
  if (inner_) inner_->stop();
  FiniteTimeAction::stop();
}

Ref<Action> EaseOut::clone() const {
  Ref<FiniteTimeAction> inner;
  if (inner_) inner = dynamicRef<FiniteTimeAction>(inner_->clone());
  return make<EaseOut>(std::move(inner), rate_);
}

Ref<CallFunc> CallFunc::create(std::function<void()> fn) {
  return make<CallFunc>(std::move(fn));
}

void CallFunc::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void CallFunc::update(float) {
  if (done_) return;
  // Set before the call, so a call-back that leads back here cannot run twice.
  done_ = true;
  if (fn_) fn_();
}

Ref<Action> CallFunc::clone() const {
  return make<CallFunc>(fn_);
}

namespace {
float totalDuration(const std::vector<Ref<FiniteTimeAction>>& actions) {
  float d = 0;
  for (const auto& a : actions)
    if (a) d += a->getDuration();
  return d;
}
}  // namespace

Sequence::Sequence(std::vector<Ref<FiniteTimeAction>> actions)
    : FiniteTimeAction(totalDuration(actions)), actions_(std::move(actions)) {
  // Later methods dereference the parts unchecked, so nulls must go here.
  std::erase_if(actions_, [](const Ref<FiniteTimeAction>& a) { return !a; });
}

Ref<Sequence> Sequence::create(std::vector<Ref<FiniteTimeAction>> actions) {
  return make<Sequence>(std::move(actions));
}

void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  current_ = 0;
  if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
  started_ = true;
  elapsed_ += dt;
  // The time left over when one part ends goes to the next, so a part of
  // length 0 (a CallFunc) runs in the same frame as the end of the one
  // before it.
  float slice = dt;
  while (current_ < actions_.size()) {
    // This Ref keeps the part alive while its own call-back runs.
    Ref<FiniteTimeAction> part = actions_[current_];
    part->step(slice);
    // A call-back stopped this sequence (or removed its node).
    if (!target_) return;
    if (!part->isDone()) return;
    // A 0.5 s part at 0.49 s given 0.03 s reaches 0.52, leaving 0.02 s for the next.
    slice = std::max(0.0f, part->getElapsed() - part->getDuration());
    part->stop();
    ++current_;
    if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
  }
}

bool Sequence::isDone() const {
  // An empty sequence counts as done only after its first step.
  return started_ && current_ >= actions_.size();
}

void Sequence::stop() {
  // Earlier parts were stopped as the sequence advanced, and later ones have not started.
  if (current_ < actions_.size()) actions_[current_]->stop();
  FiniteTimeAction::stop();
}

Ref<Action> Sequence::clone() const {
  std::vector<Ref<FiniteTimeAction>> copies;
  copies.reserve(actions_.size());
  for (const auto& a : actions_) copies.push_back(dynamicRef<FiniteTimeAction>(a->clone()));
  return make<Sequence>(std::move(copies));
}

}  // namespace engine
