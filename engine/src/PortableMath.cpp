#include "engine/PortableMath.h"

#include <cmath>

namespace engine::pmath {

namespace {
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
// pi/2 in three parts. The first two carry 29 significant bits, so their
// products with a quadrant count below 2^24 are exact.
constexpr double kHalfPi1 = 0x1.921fb54p+0;
constexpr double kHalfPi2 = 0x1.10b4611p-30;
constexpr double kHalfPi3 = 0x1.4c4c6628b80dcp-59;
constexpr double kExactLimit = 0x1p24 * kHalfPi1;

// Taylor series on |r| <= pi/4 (and a hair more): the first term left out
// is below 2^-55 of the result.
double sinNear(double r) {
  const double z = r * r;
  const double p =
      -1.0 / 6 +
      z * (1.0 / 120 +
           z * (-1.0 / 5040 +
                z * (1.0 / 362880 +
                     z * (-1.0 / 39916800 + z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000))))));
  return r + r * z * p;
}

double cosNear(double r) {
  const double z = r * r;
  const double p =
      -1.0 / 2 +
      z * (1.0 / 24 +
           z * (-1.0 / 720 +
                z * (1.0 / 40320 + z * (-1.0 / 3628800 + z * (1.0 / 479001600 +
                                                              z * (-1.0 / 87178291200 +
                                                                   z * (1.0 / 20922789888000)))))));
  return 1 + z * p;
}

// The same series by Estrin's scheme: a third of the chain of dependent
// steps, rounded otherwise in the double's last bits. On |r| <= pi/4 the
// terms after the first shrink fast, so either way the result is within a
// few units of 2^-53 of it from the other.
double sinQuick(double r) {
  const double z = r * r, z2 = z * z, z4 = z2 * z2;
  const double p = (-1.0 / 6 + z * (1.0 / 120)) + z2 * (-1.0 / 5040 + z * (1.0 / 362880)) +
                   z4 * ((-1.0 / 39916800 + z * (1.0 / 6227020800)) + z2 * (-1.0 / 1307674368000));
  return r + r * z * p;
}

double cosQuick(double r) {
  const double z = r * r, z2 = z * z, z4 = z2 * z2;
  const double p = (-1.0 / 2 + z * (1.0 / 24)) + z2 * (-1.0 / 720 + z * (1.0 / 40320)) +
                   z4 * ((-1.0 / 3628800 + z * (1.0 / 479001600)) +
                         z2 * (-1.0 / 87178291200 + z * (1.0 / 20922789888000)));
  return 1 + z * p;
}

// Whether every double within 2^-45 of d (relative) rounds to one float:
// then Horner's result, closer than that, rounds to the same one, rounding
// being monotonic.
bool roundsAlike(double d) {
  const double e = std::fabs(d) * 0x1p-45;
  return static_cast<float>(d - e) == static_cast<float>(d + e);
}

// x less the nearest multiple of pi/2, and that multiple's quadrant (0 to 3).
double reduce(float x, int& quadrant) {
  double xd = x;
  // Most angles a body or a node holds need no reduction: below pi/4 the
  // steps below give k = 0 and leave x as it is.
  if (std::fabs(xd) <= 0.78) {
    quadrant = 0;
    return xd;
  }
  // Past 2^24 quadrants the parts of pi/2 no longer multiply exactly. fmod
  // is exact in every C library; against a rounded 2 pi the result is far
  // from the true one, but bounded and the same everywhere.
  if (std::fabs(xd) >= kExactLimit) xd = std::fmod(xd, 2 * kPi);
  const double k = std::floor(xd * kTwoOverPi + 0.5);
  // k - 4 floor(k/4) is exact at any size, where a cast of k could overflow.
  quadrant = static_cast<int>(k - 4 * std::floor(k * 0.25));
  return ((xd - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// atan(t) for t in [0, 1]: two half-angle steps bring t below tan(pi/16),
// where eleven terms of the series leave an error below 2^-55.
constexpr double kAtanTerms[] = {1.0,      -1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9, -1.0 / 11,
                                 1.0 / 13, -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21};

double atanUnit(double t) {
  double u = t / (1 + std::sqrt(1 + t * t));
  u = u / (1 + std::sqrt(1 + u * u));
  const double w = u * u;
  double p = 0;
  for (int k = 10; k >= 0; --k) p = kAtanTerms[k] + w * p;
  return 4 * (u * p);
}
}  // namespace

float sin(float x) {
  if (!std::isfinite(x)) return x - x;
  if (x == 0) return x;  // the series would lose the sign of -0
  int q = 0;
  const double r = reduce(x, q);
  switch (q) {
    case 0:
      return static_cast<float>(sinNear(r));
    case 1:
      return static_cast<float>(cosNear(r));
    case 2:
      return static_cast<float>(-sinNear(r));
    default:
      return static_cast<float>(-cosNear(r));
  }
}

float cos(float x) {
  if (!std::isfinite(x)) return x - x;
  int q = 0;
  const double r = reduce(x, q);
  switch (q) {
    case 0:
      return static_cast<float>(cosNear(r));
    case 1:
      return static_cast<float>(-sinNear(r));
    case 2:
      return static_cast<float>(-cosNear(r));
    default:
      return static_cast<float>(sinNear(r));
  }
}

void sincos(float x, float& s, float& c) {
  if (!std::isfinite(x)) {
    s = c = x - x;
    return;
  }
  if (x == 0) {
    s = x;  // the series would lose the sign of -0
    c = 1;
    return;
  }
  int q = 0;
  const double r = reduce(x, q);
  double sr = sinQuick(r), cr = cosQuick(r);
  // About one angle in a million lies that close to a float's rounding
  // boundary; it takes the series as sin and cos evaluate it.
  if (!roundsAlike(sr) || !roundsAlike(cr)) {
    sr = sinNear(r);
    cr = cosNear(r);
  }
  switch (q) {
    case 0:
      s = static_cast<float>(sr);
      c = static_cast<float>(cr);
      break;
    case 1:
      s = static_cast<float>(cr);
      c = static_cast<float>(-sr);
      break;
    case 2:
      s = static_cast<float>(-sr);
      c = static_cast<float>(-cr);
      break;
    default:
      s = static_cast<float>(-cr);
      c = static_cast<float>(sr);
      break;
  }
}

float atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ay = std::fabs(static_cast<double>(y));
  const double ax = std::fabs(static_cast<double>(x));
  const bool left = std::signbit(x);
  double a;  // the angle of (x, |y|), in [0, pi]
  if (ay == 0) {
    a = left ? kPi : 0;
  } else if (std::isinf(ax) && std::isinf(ay)) {
    a = left ? kThreeQuarterPi : kQuarterPi;
  } else if (std::isinf(ax)) {
    a = left ? kPi : 0;
  } else if (std::isinf(ay) || ax == 0) {
    a = kHalfPi;
  } else {
    a = ay <= ax ? atanUnit(ay / ax) : kHalfPi - atanUnit(ax / ay);
    if (left) a = kPi - a;
  }
  return static_cast<float>(std::signbit(y) ? -a : a);
}

}  // namespace engine::pmath
