#pragma once
// Records "name:payload" for every event sent on the bus under the watched
// names (game tests only: it registers real receivers).

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "shell/EventManager.h"
#include "shell/SpriteContainer.h"

namespace testkit {

// Records "name:payload" for every event sent under the watched names.
class EventLog {
 public:
  explicit EventLog(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      auto probe = engine::make<Probe>(name, &entries_);
      EventManager::instance()->addReg(name, probe.get());
      probes_.push_back(probe);
    }
  }
  ~EventLog() {
    for (auto& probe : probes_) EventManager::instance()->removeReg(probe->name, probe.get());
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  const std::vector<std::string>& entries() const { return entries_; }
  int count(std::string_view entry) const {
    return static_cast<int>(std::count(entries_.begin(), entries_.end(), entry));
  }
  void clear() { entries_.clear(); }

 private:
  class Probe : public SpriteContainer {
   public:
    Probe(std::string n, std::vector<std::string>* log) : name(std::move(n)), log_(log) {}
    void get(const std::string& text) override { log_->push_back(name + ":" + text); }
    std::string name;

   private:
    std::vector<std::string>* log_;
  };
  std::vector<engine::Ref<Probe>> probes_;
  std::vector<std::string> entries_;
};

}  // namespace testkit
