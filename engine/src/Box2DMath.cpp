// The trigonometry Box2D calls (its b2_math.h is patched to declare these,
// see tools/box2d/), so the physics steps the same bits on every build.

#include "engine/PortableMath.h"

float b2Sin(float angle) {
  return engine::pmath::sin(angle);
}
float b2Cos(float angle) {
  return engine::pmath::cos(angle);
}
float b2Atan2(float y, float x) {
  return engine::pmath::atan2(y, x);
}
