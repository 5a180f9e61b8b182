#pragma once
// Internal: turns SDL's pointer events into the scene's touches. The mouse
// is finger 0, real fingers take slots from 1, and the mouse wheel and
// ctrl + drag play a two-finger pinch, as a desktop has no second finger.

#include <SDL_events.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Touch.h"

namespace engine {

class TouchInput {
 public:
  using Touches = std::vector<std::pair<int, Vec2>>;
  // A window point (pixels of the window, y down) and a finger (fractions
  // of the window, y down), each as a scene point.
  using ToScene = std::function<Vec2(float x, float y)>;
  // Gets every batch of touches; the list is reused, so it is read at once.
  using Sink = std::function<void(TouchPhase, const Touches&)>;

  // Synthetic pinch fingers: far from the finger slots and the mouse's 0.
  static constexpr int kPinchA = 1001;
  static constexpr int kPinchB = 1002;

  TouchInput(ToScene fromWindow, ToScene fromFinger, Sink sink);

  // Any event may come: what is not a pointer event is left alone, and so
  // are the mouse copies SDL makes of fingers.
  void handle(const SDL_Event& e);

  // The event that cancelFinger() pushes, numbered by SDL once.
  static Uint32 cancelEvent();
  // Queues the cancel of a platform finger behind its own events.
  static void cancelFinger(long long fingerId);

 private:
  static constexpr int kFingerSlots = 10;

  void dispatch(TouchPhase phase);
  void setPinch(Vec2 centre, float halfGap);
  void wheelPinch(int notches, Vec2 centre);
  int fingerSlot(SDL_FingerID id, bool allocate);

  ToScene fromWindow_;
  ToScene fromFinger_;
  Sink sink_;
  bool mouseDown_ = false;
  bool pinchDrag_ = false;
  Vec2 pressPoint_;
  Vec2 pinchA_, pinchB_;
  std::array<SDL_FingerID, kFingerSlots> fingerIds_{};
  std::array<bool, kFingerSlots> fingerUsed_{};
  Touches touches_;
};

}  // namespace engine
