/*
 * Drives nodes once per frame: tick() runs updates, passes live timers to runTimer() and steps
 * actions, skipping dead entries and nodes that are not running. Finished entries are only
 * flagged, which raises dirty_, and sweep() later erases them from the three lists, so it must run
 * between ticks.
 */
#include "Scheduler.h"

#include <algorithm>
#include <charconv>

#include "engine/Numbers.h"

namespace engine {

namespace {
// Tolerance for frame sums that land a hair below the interval.
constexpr double kEpsilon = 1e-6;
}  // namespace

double Scheduler::toSeconds(float seconds) {
  char buf[32];
  // Going through text turns 0.1f into the double 0.1; widened directly it would be about
  // 0.1000000015.
  auto end = toChars(buf, buf + sizeof buf, seconds).ptr;
  double d = seconds;
  fromChars(buf, end, d);
  return d;
}

void Scheduler::addUpdate(Ref<TimerEntry> e) {
  updates_.push_back(std::move(e));
}
void Scheduler::addTimer(Ref<TimerEntry> e) {
  timers_.push_back(std::move(e));
}
void Scheduler::addAction(Ref<ActionEntry> e) {
  actions_.push_back(std::move(e));
}

void Scheduler::removeFromNode(std::vector<Ref<TimerEntry>>& list, const TimerEntry* e) {
  auto it =
      std::find_if(list.begin(), list.end(), [e](const Ref<TimerEntry>& r) { return r == e; });
  if (it != list.end()) list.erase(it);
}

void Scheduler::runTimer(const Ref<TimerEntry>& e, double dt) {
  Node* node = e->target;
  if (!node->isRunning()) return;
  e->elapsed += dt;
  if (e->elapsed < e->interval - kEpsilon) return;
  e->elapsed -= e->interval;
  // At most one call per tick: with interval 0.1 and elapsed 0.35, 0.25 is left over, so the
  // backlog is dropped to 0; a remainder below the interval carries into the next period.
  if (e->elapsed >= e->interval) e->elapsed = 0;

  Ref<Node> keep(node);
  if (e->once) {
    e->dead = true;
    dirty_ = true;
    removeFromNode(node->timers_, e.get());
  }
  // The call-back may replace or cancel its own timer; run a moved-out copy.
  Node::Callback fn = std::move(e->fn);
  e->firing = true;
  e->replaced = false;
  if (fn) fn();
  e->firing = false;
  if (!e->dead && !e->replaced) e->fn = std::move(fn);
}

void Scheduler::tick(double dt) {
  // Counts are fixed up front and entries are copied out by index, since a call-back may append
  // and so reallocate the vectors.
  const std::size_t nUpdates = updates_.size();
  const std::size_t nTimers = timers_.size();
  const float fdt = static_cast<float>(dt);

  for (std::size_t i = 0; i < nUpdates; ++i) {
    Ref<TimerEntry> e = updates_[i];
    if (e->dead || !e->target->isRunning()) continue;
    Ref<Node> keep(e->target);
    keep->update(fdt);
  }

  for (std::size_t i = 0; i < nTimers; ++i) {
    Ref<TimerEntry> e = timers_[i];
    if (!e->dead) runTimer(e, dt);
  }

  const std::size_t nActions = actions_.size();
  for (std::size_t i = 0; i < nActions; ++i) {
    Ref<ActionEntry> e = actions_[i];
    if (e->dead || !e->target->isRunning()) continue;
    Ref<Node> keep(e->target);
    Ref<Action> action = e->action;
    action->step(fdt);
    // The step may itself have cancelled the entry; the completion work below is then skipped.
    if (e->dead || !action->isDone()) continue;
    e->dead = true;
    dirty_ = true;
    auto& list = keep->actions_;
    auto it = std::find(list.begin(), list.end(), e);
    if (it != list.end()) list.erase(it);
    action->stop();
  }
}

void Scheduler::sweep() {
  if (!dirty_) return;
  dirty_ = false;
  auto dead = [](const auto& e) { return e->dead; };
  std::erase_if(updates_, dead);
  std::erase_if(timers_, dead);
  std::erase_if(actions_, dead);
}

}  // namespace engine
