#pragma once
// The named-event bus. Delivery is synchronous, in registration order; a
// registration holds a counted reference to its receiver, and the receiver
// is kept alive by the bus for the duration of its own get() call even when
// it removes its registration (or itself) there.
//
// A delivery reaches the registrations that exist when send() is called and
// are still there when their turn comes: one added during the delivery waits
// for the next send, one removed during it is not called, and removing one
// never makes the delivery skip another.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"

class EventReceiver;
class LayerContainer;
class SpriteContainer;

class EventManager {
 public:
  static EventManager* instance();

  virtual ~EventManager() = default;
  virtual void addReg(std::string_view name, LayerContainer* receiver);
  virtual void addReg(std::string_view name, SpriteContainer* receiver);
  virtual void removeReg(std::string_view name, EventReceiver* receiver);
  // Drops every registration of `receiver`; receivers call it as they leave
  // the tree, so no screen or overlay that is gone still hears the bus.
  void removeAll(EventReceiver* receiver);
  // kind 1: sprite receivers, other values: layer receivers. Both families
  // share EventReceiver::get, so delivery is right whatever the kind.
  virtual void send(std::string_view name, std::string_view text, int kind);
  virtual void initArray();

  // Number of registrations under a name (for tests and diagnostics).
  int countRegistrations(std::string_view name) const;

 private:
  EventManager();
  struct Registration {
    std::string name;
    engine::Ref<engine::Node> holder;  // keeps the receiver alive
    EventReceiver* receiver;           // null once removed during a delivery
  };
  // Removal during a delivery only clears the entry, so positions stay put
  // for every delivery in progress; the outermost one compacts the list.
  void compact();

  std::vector<Registration> registrations;
  int delivering = 0;  // nesting depth of send()
  bool hasRemoved = false;
  static EventManager* eventManagers;
};
