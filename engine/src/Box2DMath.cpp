// The trigonometry Box2D calls (its b2_math.h is patched to declare these,
// see tools/box2d/), so the physics steps the same bits on every build.

#include "engine/PortableMath.h"

void b2SinCos(float angle, float* s, float* c) {
  engine::pmath::sincos(angle, *s, *c);
}
float b2Atan2(float y, float x) {
  return engine::pmath::atan2(y, x);
}
