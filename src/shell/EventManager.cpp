#include "shell/EventManager.h"

#include <memory>

#include "shell/LayerContainer.h"
#include "shell/SpriteContainer.h"

EventManager* EventManager::eventManagers = nullptr;

EventManager* EventManager::instance() {
  // Lives until the process ends, like the receivers registered for the run.
  static std::unique_ptr<EventManager> owner;
  if (!eventManagers) {
    owner.reset(new EventManager());
    eventManagers = owner.get();
  }
  return eventManagers;
}

EventManager::EventManager() {
  initArray();
}

void EventManager::initArray() {
  registrations.clear();
}

void EventManager::addReg(std::string_view name, LayerContainer* receiver) {
  if (!receiver) return;
  registrations.push_back({std::string(name), engine::Ref<engine::Node>(receiver), receiver});
}

void EventManager::addReg(std::string_view name, SpriteContainer* receiver) {
  if (!receiver) return;
  registrations.push_back({std::string(name), engine::Ref<engine::Node>(receiver), receiver});
}

void EventManager::removeReg(std::string_view name, EventReceiver* receiver) {
  for (auto it = registrations.begin(); it != registrations.end(); ++it) {
    if (it->receiver == receiver && it->name == name) {
      registrations.erase(it);
      return;
    }
  }
}

void EventManager::send(std::string_view name, std::string_view text, int /*kind*/) {
  // The caller's name may live in a registration that a receiver removes.
  const std::string event(name);
  const std::string payload(text);
  // The length is read again at every step: receivers add and remove
  // registrations while the delivery runs.
  for (std::size_t i = 0; i < registrations.size(); ++i) {
    if (registrations[i].name != event) continue;
    // Keeps the receiver alive through its own get() even if it drops its
    // registration and leaves the tree there.
    engine::Ref<engine::Node> keep = registrations[i].holder;
    EventReceiver* receiver = registrations[i].receiver;
    receiver->get(payload);
  }
}

int EventManager::countRegistrations(std::string_view name) const {
  int n = 0;
  for (const auto& r : registrations) n += r.name == name ? 1 : 0;
  return n;
}
