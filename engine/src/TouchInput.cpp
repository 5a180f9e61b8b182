#include "TouchInput.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

constexpr float kPinchHalfGap = 30;       // fingers begin 60 px apart
constexpr float kPinchNotchStep = 5;      // each finger moves 5 px: 10 px per notch
constexpr int kPinchMaxNotches = 5;       // keeps the fingers from crossing
constexpr float kPinchDoublingDrag = 60;  // ctrl + drag: pixels that double the gap

}  // namespace

TouchInput::TouchInput(ToScene fromWindow, ToScene fromFinger, Sink sink)
    : fromWindow_(std::move(fromWindow)),
      fromFinger_(std::move(fromFinger)),
      sink_(std::move(sink)) {
  touches_.reserve(4);
}

Uint32 TouchInput::cancelEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void TouchInput::cancelFinger(long long fingerId) {
  // Queued behind the finger's own events, which are handled first.
  SDL_Event e{};
  e.type = cancelEvent();
  e.user.code = static_cast<Sint32>(fingerId);
  SDL_PushEvent(&e);
}

void TouchInput::dispatch(TouchPhase phase) {
  sink_(phase, touches_);
}

void TouchInput::setPinch(Vec2 centre, float halfGap) {
  pinchA_ = centre + Vec2(halfGap, 0);
  pinchB_ = centre - Vec2(halfGap, 0);
  touches_.clear();
  touches_.emplace_back(kPinchA, pinchA_);
  touches_.emplace_back(kPinchB, pinchB_);
}

// One wheel event: both fingers go down around the cursor, move one step per
// notch (apart for wheel up, together for wheel down) and lift.
void TouchInput::wheelPinch(int notches, Vec2 centre) {
  const int steps = std::min(std::abs(notches), kPinchMaxNotches);
  const float direction = notches > 0 ? 1.0f : -1.0f;
  setPinch(centre, kPinchHalfGap);
  dispatch(TouchPhase::Began);
  for (int i = 1; i <= steps; ++i) {
    setPinch(centre, kPinchHalfGap + direction * kPinchNotchStep * static_cast<float>(i));
    dispatch(TouchPhase::Moved);
  }
  dispatch(TouchPhase::Ended);
}

int TouchInput::fingerSlot(SDL_FingerID id, bool allocate) {
  for (int i = 0; i < kFingerSlots; ++i) {
    if (fingerUsed_[i] && fingerIds_[i] == id) return i;
  }
  if (!allocate) return -1;
  for (int i = 0; i < kFingerSlots; ++i) {
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingerIds_[i] = id;
      return i;
    }
  }
  return -1;
}

void TouchInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouseDown_ || pinchDrag_) break;
      Vec2 p = fromWindow_(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (SDL_GetModState() & KMOD_CTRL) {
        pinchDrag_ = true;
        pressPoint_ = p;
        setPinch(p, kPinchHalfGap);
        dispatch(TouchPhase::Began);
      } else {
        mouseDown_ = true;
        touches_.clear();
        touches_.emplace_back(0, p);
        dispatch(TouchPhase::Began);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID || (!mouseDown_ && !pinchDrag_)) break;
      Vec2 p = fromWindow_(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (pinchDrag_) {
        // The fingers stay mirrored about the press point. A gap that moved
        // with the cursor would close after kPinchHalfGap pixels to the left
        // and open again as the fingers crossed; one that halves or doubles
        // every kPinchDoublingDrag pixels never closes, so the way of the
        // drag alone says the way of the zoom.
        setPinch(pressPoint_,
                 kPinchHalfGap * std::exp2((p.x - pressPoint_.x) / kPinchDoublingDrag));
      } else {
        touches_.clear();
        touches_.emplace_back(0, p);
      }
      dispatch(TouchPhase::Moved);
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      touches_.clear();
      if (pinchDrag_) {
        pinchDrag_ = false;
        touches_.emplace_back(kPinchA, pinchA_);
        touches_.emplace_back(kPinchB, pinchB_);
      } else if (mouseDown_) {
        mouseDown_ = false;
        touches_.emplace_back(
            0, fromWindow_(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      } else {
        break;
      }
      dispatch(TouchPhase::Ended);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || pinchDrag_) break;
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) break;
      wheelPinch(notches, fromWindow_(static_cast<float>(e.wheel.mouseX),
                                      static_cast<float>(e.wheel.mouseY)));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A finger that is already down does not begin twice.
      if (e.type == SDL_FINGERDOWN && fingerSlot(e.tfinger.fingerId, false) >= 0) break;
      int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      const Vec2 p = fromFinger_(e.tfinger.x, e.tfinger.y);
      touches_.clear();
      touches_.emplace_back(slot + 1, p);
      if (e.type == SDL_FINGERDOWN) {
        dispatch(TouchPhase::Began);
      } else if (e.type == SDL_FINGERMOTION) {
        dispatch(TouchPhase::Moved);
      } else {
        fingerUsed_[slot] = false;
        dispatch(TouchPhase::Ended);
      }
      break;
    }
    default:
      if (e.type == cancelEvent()) {
        const int slot = fingerSlot(static_cast<SDL_FingerID>(e.user.code), false);
        if (slot < 0) break;
        fingerUsed_[slot] = false;
        touches_.clear();
        // A cancel keeps the finger's last place.
        touches_.emplace_back(slot + 1, Vec2{});
        dispatch(TouchPhase::Cancelled);
      }
      break;
  }
}

}  // namespace engine
