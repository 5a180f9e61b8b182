#pragma once
#include <string>

// The one entry point by which the event bus hands a payload to a receiver.
class EventReceiver {
 public:
  virtual ~EventReceiver() = default;
  // Called by EventManager::send with the payload text. Does nothing unless
  // overridden.
  virtual void get(const std::string& text);
};
