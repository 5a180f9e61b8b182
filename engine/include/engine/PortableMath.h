// sin, cos and atan2 of floats that give the same bits on every build.
//
// Each C library rounds sinf, cosf and atan2f its own way, so a game that
// calls them plays differently on the desktop and in the browser. These are
// made of + - * / and sqrt alone, which IEEE 754 rounds exactly, evaluated in
// double and rounded once to float: almost always the correctly rounded
// result, never more than an ulp from it. Trees must build them without
// fused multiply-add contraction and without fast-math (the build sets both).
#pragma once

namespace engine::pmath {

// Radians. Accurate for |x| below 2^24 * pi/2; beyond that still the same on
// every build, but no longer close to the true value.
float sin(float x);
float cos(float x);
// Both of one angle with one reduction: the bits of sin and cos, in little
// more than the time of one.
void sincos(float x, float& s, float& c);
// The angle of (x, y) in radians, in [-pi, pi], with C's signed zeros,
// infinities and NaN.
float atan2(float y, float x);

}  // namespace engine::pmath
