#pragma once
// The aiming geometry as functions of plain values: a finger's pull, the
// thrower's shoulder and an aim point, all in play-field points. The game
// screen aims through them; tests and tools can call them with no screen.

#include "engine/Geometry.h"

namespace aiming {

// The fixed aiming geometry, in play-field points.
inline constexpr engine::Vec2 kAimCentre{186, 342};
inline constexpr engine::Vec2 kReleaseCentre{180, 340};
inline constexpr float kClampMinX = 130, kClampMaxX = 170;
inline constexpr float kClampMinY = 300, kClampMaxY = 360;
// Pulls of 20 to 150 points span the arm's reach: the bottle is held from
// 40 to 100 points beyond the release centre, opposite to the throw; longer
// pulls push the aim point to the edge of the box.
inline constexpr float kPullStart = 20, kPullFull = 150;
inline constexpr float kHoldNear = 40, kHoldFar = 100;

// The arm's turn (degrees, clockwise) and stretch for an aim point: it
// points at the aim point from the aim centre and grows with the distance.
struct ArmPose {
  float degrees, stretch;
};

engine::Vec2 clampAim(engine::Vec2 p);
ArmPose armPoseFor(engine::Vec2 aim);
// The aim point, in the clamp box, for a pull of the finger: the bottle goes
// the way the finger went, farther for a longer pull, and the arm pose that
// holds it there is read back into an aim point.
engine::Vec2 aimForPull(engine::Vec2 pull, engine::Vec2 shoulder);
// Where the arm's tip holds the bottle for aim point `aim`.
engine::Vec2 tipForAim(engine::Vec2 aim, engine::Vec2 shoulder);
// The other way round: the pull whose aim point is `aim` (exact inside the
// arm's reach), for tools that search the aim box.
engine::Vec2 pullForAim(engine::Vec2 aim, engine::Vec2 shoulder);
// The pull that holds the bottle with the arm's tip at `tip`.
engine::Vec2 pullForTip(engine::Vec2 tip);

}  // namespace aiming
