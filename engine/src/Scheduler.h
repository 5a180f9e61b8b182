#pragma once
// Internal: the per-frame lists of updates, timers and actions of all nodes.
//
// Entries are appended in scheduling order and only ever marked dead while a
// frame runs; the lists are compacted after the frame's passes. Call-backs can
// therefore add, cancel or re-schedule anything, including their own entry,
// without invalidating the walk.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

struct TimerEntry : RefCounted {
  Node* target = nullptr;  // not owned: the node cancels its entries before it dies
  std::string key;
  Node::Callback fn;
  double interval = 0;
  double elapsed = 0;
  bool once = false;
  bool dead = false;
  // Set when the call-back is replaced while it runs, so the running copy is
  // not put back afterwards.
  bool firing = false;
  bool replaced = false;
};

struct ActionEntry : RefCounted {
  Node* target = nullptr;
  Ref<Action> action;
  bool dead = false;
};

class Scheduler {
 public:
  // Float intervals such as 0.1f are read as the decimal the caller wrote, so
  // a repeating timer does not drift against the frame clock over minutes.
  static double toSeconds(float seconds);

  void addUpdate(Ref<TimerEntry> e);
  void addTimer(Ref<TimerEntry> e);
  void addAction(Ref<ActionEntry> e);
  void markDirty() { dirty_ = true; }

  // One frame: updates, then timers, then actions. Entries added during the
  // frame wait for the next one, except actions started before the action
  // pass, which take their first step in this frame.
  void tick(double dt);
  // Drops dead entries; never called while a pass is walking the lists.
  void sweep();

  std::size_t timerCount() const { return timers_.size(); }
  std::size_t actionCount() const { return actions_.size(); }

 private:
  void runTimer(const Ref<TimerEntry>& e, double dt);
  static void removeFromNode(std::vector<Ref<TimerEntry>>& list, const TimerEntry* e);

  std::vector<Ref<TimerEntry>> updates_;
  std::vector<Ref<TimerEntry>> timers_;
  std::vector<Ref<ActionEntry>> actions_;
  bool dirty_ = false;
};

}  // namespace engine
