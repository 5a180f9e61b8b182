#pragma once
// Play-field points against Box2D metres and degrees against radians: the one
// scale every body, sprite and tool shares.

#include <box2d/box2d.h>

#include "engine/Geometry.h"

namespace units {

inline constexpr float kPointsPerMetre = 32.0f;
inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr float kRadiansPerDegree = 0.017453292f;

inline b2Vec2 toMeters(engine::Vec2 point) {
  return {point.x / kPointsPerMetre, point.y / kPointsPerMetre};
}
inline engine::Vec2 toPoints(b2Vec2 v) {
  return {v.x * kPointsPerMetre, v.y * kPointsPerMetre};
}

}  // namespace units
