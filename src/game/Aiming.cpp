#include "game/Aiming.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "actors/Baby.h"
#include "engine/PortableMath.h"
#include "pieces/Units.h"

namespace aiming {

engine::Vec2 clampAim(engine::Vec2 p) {
  return {std::clamp(p.x, kClampMinX, kClampMaxX), std::clamp(p.y, kClampMinY, kClampMaxY)};
}

ArmPose armPoseFor(engine::Vec2 aim) {
  const float degrees =
      90 - engine::pmath::atan2(kAimCentre.y - aim.y, kAimCentre.x - aim.x) * 180 / b2_pi;
  return {
      degrees,
      (kAimCentre / units::kPointsPerMetre).distance(aim / units::kPointsPerMetre) / 2.6f + 0.6f};
}

engine::Vec2 aimForPull(engine::Vec2 pull, engine::Vec2 shoulder) {
  const float length = pull.length();
  if (length <= 0) return clampAim(kAimCentre);
  const float reach = std::max(0.0f, (length - kPullStart) / (kPullFull - kPullStart));
  const engine::Vec2 held =
      kReleaseCentre + pull / length * (kHoldNear + (kHoldFar - kHoldNear) * reach);
  // The pose turns the arm toward the aim point and stretches it by the aim
  // point's distance from the aim centre; undo both.
  const engine::Vec2 arm = shoulder - held;
  const float r = arm.length();
  if (r <= 0) return clampAim(kAimCentre);
  // armPoseFor, solved for the aim point's distance from the aim centre.
  const float distance =
      std::max(0.0f, r / Baby::kArmLength - 0.6f) * 2.6f * units::kPointsPerMetre;
  return clampAim(kAimCentre - arm / r * distance);
}

engine::Vec2 tipForAim(engine::Vec2 aim, engine::Vec2 shoulder) {
  const ArmPose pose = armPoseFor(aim);
  const float a = pose.degrees * b2_pi / 180;
  // The arm hangs down from the shoulder and turns clockwise.
  return shoulder - engine::Vec2(engine::pmath::sin(a), engine::pmath::cos(a)) *
                        (Baby::kArmLength * pose.stretch);
}

engine::Vec2 pullForAim(engine::Vec2 aim, engine::Vec2 shoulder) {
  return pullForTip(tipForAim(aim, shoulder));
}

engine::Vec2 pullForTip(engine::Vec2 tip) {
  const engine::Vec2 held = tip - kReleaseCentre;
  const float length = held.length();
  if (length <= 0) return {};
  const float reach = std::max(0.0f, (length - kHoldNear) / (kHoldFar - kHoldNear));
  return held / length * (kPullStart + (kPullFull - kPullStart) * reach);
}

}  // namespace aiming
