#pragma once
// Scene (the root of the running tree) and Layer (a full-screen node that can
// receive sets of touches).

#include <vector>

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class Scene : public Node {
 public:
  Scene();
  static Ref<Scene> create();
};

// Anchor (0, 0), content size of the design area (the window size until the
// game sets another). Touch handlers are called only while touch input is
// enabled, the layer is running and every ancestor is visible, and only for
// touches that no menu took.
class Layer : public Node {
 public:
  Layer();
  static Ref<Layer> create();

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // Tilt sensor switch; the desktop has none, so this only records the state.
  void setAccelerometerEnabled(bool enabled) { accelerometerEnabled_ = enabled; }
  bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

  // Multi-touch delivery: the touches that began, moved or ended in this frame.
  virtual void ccTouchesBegan(const std::vector<Touch*>& touches);
  virtual void ccTouchesMoved(const std::vector<Touch*>& touches);
  virtual void ccTouchesEnded(const std::vector<Touch*>& touches);
  virtual void ccTouchesCancelled(const std::vector<Touch*>& touches);

 private:
  bool touchEnabled_ = false;
  bool accelerometerEnabled_ = false;
};

}  // namespace engine
