// The touch input alone, fed SDL events by hand: what the application's own
// tests cannot reach without a touchscreen (SDL's mouse copies of fingers,
// more fingers than slots) and gestures that must not mix.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchInput.h"

namespace {

using engine::TouchInput;
using engine::TouchPhase;
using engine::Vec2;

// One touch out of one callback. The defaulted comparison lets a test match a whole run of
// touches, order included, and it compares coordinates exactly.
struct Seen {
  TouchPhase phase;
  int id;
  Vec2 at;
  bool operator==(const Seen&) const = default;
};

// GoogleTest prints mismatched entries through this, with the phase as its number.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << static_cast<int>(s.phase) << ":" << s.id << "@(" << s.at.x << "," << s.at.y << ")";
}

// Windows and fingers as in an 800 x 480 window whose points are pixels.
struct Fixture {
  std::vector<Seen> seen;
  // The first mapping flips window rows, which count downwards: (10, 20) becomes (10, 460). The
  // second scales a finger's 0 to 1 coordinates: (0.5, 0.5) becomes (400, 240). The third captures
  // `this`, so a Fixture must stay where it was built.
  TouchInput input{[](float x, float y) { return Vec2(x, 480 - y); },
                   [](float x, float y) { return Vec2(x * 800, (1 - y) * 480); },
                   [this](TouchPhase phase, const TouchInput::Touches& touches) {
                     for (const auto& [id, at] : touches) seen.push_back({phase, id, at});
                   }};
};

// SDL_Event is a union, so each type has to fill its own member. A `which` of 0 stands for an
// ordinary mouse; SDL_TOUCH_MOUSEID marks the copies SDL makes of fingers.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else if (type == SDL_MOUSEWHEEL) {
    e.wheel.which = which;
    e.wheel.y = 1;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Every finger sits at the window's centre, so only the ids tell them apart.
SDL_Event finger(Uint32 type, SDL_FingerID id) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;
  return e;
}

TEST(TouchInput, IgnoresWhatWouldDoubleAGesture) {
  struct Case {
    std::string what;
    std::vector<SDL_Event> events;
    std::vector<Seen> expected;
  };
  const Uint32 copy = SDL_TOUCH_MOUSEID;
  const Case cases[] = {
      {"SDL's mouse copies of a finger",
       {mouse(SDL_MOUSEBUTTONDOWN, 10, 20, copy), mouse(SDL_MOUSEMOTION, 30, 40, copy),
        mouse(SDL_MOUSEWHEEL, 30, 40, copy), mouse(SDL_MOUSEBUTTONUP, 30, 40, copy)},
       {}},
      {"a second press while the mouse is down",
       {mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEBUTTONDOWN, 50, 60),
        mouse(SDL_MOUSEBUTTONUP, 30, 40), mouse(SDL_MOUSEBUTTONUP, 30, 40)},
       {{TouchPhase::Began, 0, {10, 460}}, {TouchPhase::Ended, 0, {30, 440}}}},
      {"a lift without a press", {mouse(SDL_MOUSEBUTTONUP, 30, 40)}, {}},
      {"events that are not pointers",
       {SDL_Event{.type = SDL_KEYDOWN}, SDL_Event{.type = SDL_WINDOWEVENT}},
       {}},
  };
  for (const Case& c : cases) {
    // A fresh input for each case, so no press carries over. In the second case the first lift
    // ends the touch at (30, 440) and the second finds nothing left to end.
    Fixture f;
    for (const SDL_Event& e : c.events) f.input.handle(e);
    EXPECT_EQ(f.seen, c.expected) << c.what;
  }
}

TEST(TouchInput, WheelWaitsWhileCtrlDragPinches) {
  Fixture f;
  // The modifier state is global to SDL. Ctrl is held only for the press and cleared before the
  // wheel turns, so the pinch has to last without the key; clearing it also keeps it out of later
  // tests.
  SDL_SetModState(KMOD_LCTRL);
  f.input.handle(mouse(SDL_MOUSEBUTTONDOWN, 400, 240));
  SDL_SetModState(KMOD_NONE);
  f.input.handle(mouse(SDL_MOUSEWHEEL, 100, 100));
  f.input.handle(mouse(SDL_MOUSEBUTTONUP, 400, 240));
  // The pinch's two touches lie 30 points either side of the press at x 400. The wheel adds no
  // entry between their start and end.
  const std::vector<Seen> expected{
      {TouchPhase::Began, TouchInput::kPinchA, {430, 240}},
      {TouchPhase::Began, TouchInput::kPinchB, {370, 240}},
      {TouchPhase::Ended, TouchInput::kPinchA, {430, 240}},
      {TouchPhase::Ended, TouchInput::kPinchB, {370, 240}},
  };
  EXPECT_EQ(f.seen, expected);
}

// Ten fingers fit; the eleventh is not seen at all, not even its lift, and a
// freed slot takes the next new finger.
TEST(TouchInput, FingersBeyondTheSlotsAreLeftOut) {
  Fixture f;
  // Eleven fingers, 100 to 110. The tenth is reported as id 10, so touch ids follow the slots from
  // 1 and not SDL's ids.
  for (SDL_FingerID id = 100; id < 111; ++id) f.input.handle(finger(SDL_FINGERDOWN, id));
  ASSERT_EQ(f.seen.size(), 10u);
  EXPECT_EQ(f.seen.back().id, 10);
  f.seen.clear();
  f.input.handle(finger(SDL_FINGERMOTION, 110));
  f.input.handle(finger(SDL_FINGERUP, 110));
  EXPECT_TRUE(f.seen.empty());
  // Finger 103 was the fourth down, so it held id 4, which finger 111 then takes over.
  f.input.handle(finger(SDL_FINGERUP, 103));
  f.input.handle(finger(SDL_FINGERDOWN, 111));
  const std::vector<Seen> expected{{TouchPhase::Ended, 4, {400, 240}},
                                   {TouchPhase::Began, 4, {400, 240}}};
  EXPECT_EQ(f.seen, expected);
}

}  // namespace
