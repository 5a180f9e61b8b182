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
  if (delivering == 0) {
    registrations.clear();
    return;
  }
  for (Registration& r : registrations) {
    r.holder.reset();
    r.receiver = nullptr;
  }
  hasRemoved = true;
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
  if (!receiver) return;
  for (auto it = registrations.begin(); it != registrations.end(); ++it) {
    if (it->receiver != receiver || it->name != name) continue;
    if (delivering == 0) {
      registrations.erase(it);
    } else {
      it->holder.reset();
      it->receiver = nullptr;
      hasRemoved = true;
    }
    return;
  }
}

void EventManager::removeAll(EventReceiver* receiver) {
  if (!receiver) return;
  for (Registration& r : registrations) {
    if (r.receiver != receiver) continue;
    // Cleared in place (a delivery may be walking the list); compacted below
    // or by the outermost delivery.
    r.holder.reset();
    r.receiver = nullptr;
    hasRemoved = true;
  }
  if (delivering == 0) compact();
}

void EventManager::send(std::string_view name, std::string_view text, int /*kind*/) {
  // The caller's name may live in a registration that a receiver removes.
  const std::string event(name);
  const std::string payload(text);
  // Nothing is erased while a delivery runs, so no receiver is skipped when
  // another leaves; additions go to the end and this delivery reaches them
  // too (the length is read again at every step).
  ++delivering;
  for (std::size_t i = 0; i < registrations.size(); ++i) {
    // Index, not reference: a receiver's addReg may move the list.
    if (!registrations[i].receiver || registrations[i].name != event) continue;
    // Keeps the receiver alive through its own get() even if it drops its
    // registration and leaves the tree there.
    engine::Ref<engine::Node> keep = registrations[i].holder;
    registrations[i].receiver->get(payload);
  }
  if (--delivering == 0) compact();
}

void EventManager::compact() {
  if (!hasRemoved) return;
  hasRemoved = false;
  std::erase_if(registrations, [](const Registration& r) { return r.receiver == nullptr; });
}

int EventManager::countRegistrations(std::string_view name) const {
  int n = 0;
  for (const auto& r : registrations) n += r.receiver && r.name == name ? 1 : 0;
  return n;
}
