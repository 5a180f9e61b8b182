// The game's own sin, cos and atan2 against correctly rounded results (long
// double, 64 bits of mantissa, rounded once to float) over sweeps of floats,
// and their signed zeros, infinities and NaN as C defines them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/PortableMath.h"

namespace {

namespace pm = engine::pmath;

std::int32_t bitsOf(float f) {
  std::int32_t i = 0;
  std::memcpy(&i, &f, sizeof i);
  return i;
}

float floatOf(std::int32_t i) {
  float f = 0;
  std::memcpy(&f, &i, sizeof f);
  return f;
}

// Floats apart, counting across zero.
std::int64_t ulps(float a, float b) {
  auto ordered = [](float f) -> std::int64_t {
    const std::int32_t i = bitsOf(f);
    return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : i;
  };
  const std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

struct Tally {
  std::int64_t maxUlp = 0;
  long long wrong = 0, total = 0;
  float worst = 0;
  void add(float x, float got, float want) {
    const std::int64_t u = ulps(got, want);
    ++total;
    if (u == 0) return;
    ++wrong;
    if (u > maxUlp) {
      maxUlp = u;
      worst = x;
    }
  }
  void print(const char* what) const {
    std::printf("%s: %lld values, %lld not correctly rounded, max %lld ulp (at %a)\n", what, total,
                wrong, static_cast<long long>(maxUlp), static_cast<double>(worst));
  }
};

// Every `stride`-th float from `from` up to `to`, and its negative.
template <class F>
void sweep(float from, float to, std::int32_t stride, F&& f) {
  for (std::int32_t i = bitsOf(from); i < bitsOf(to); i += stride) {
    f(floatOf(i));
    f(-floatOf(i));
  }
}

// The sweep's bits as the functions gave them when the recorded solutions
// and digests were made: a faster path must not move a single one.
constexpr std::uint64_t kSweepBits = 0x8cb954f4dbcd9d08u;

TEST(PortableMath, SinAndCosAreWithinAnUlpOfCorrectlyRounded) {
  Tally sin, cos;
  std::uint64_t bits = 0xcbf29ce484222325u;  // FNV-1a over every result
  auto check = [&](float x) {
    const float s = pm::sin(x), c = pm::cos(x);
    float both[2] = {0, 0};
    pm::sincos(x, both[0], both[1]);
    ASSERT_EQ(bitsOf(both[0]), bitsOf(s)) << x;
    ASSERT_EQ(bitsOf(both[1]), bitsOf(c)) << x;
    for (float f : both) bits = (bits ^ static_cast<std::uint32_t>(bitsOf(f))) * 0x100000001b3u;
    sin.add(x, s, static_cast<float>(std::sin(static_cast<long double>(x))));
    cos.add(x, c, static_cast<float>(std::cos(static_cast<long double>(x))));
    // Odd and even to the bit, as the C library's are.
    ASSERT_EQ(bitsOf(pm::sin(-x)), bitsOf(-s)) << x;
    ASSERT_EQ(bitsOf(pm::cos(-x)), bitsOf(c)) << x;
  };
  // Subnormals to 8 radians densely (the angles bodies turn through), then
  // out to where the reduction stays exact.
  sweep(std::numeric_limits<float>::denorm_min(), 8.0f, 97, check);
  sweep(8.0f, 0x1p24f * 1.5f, 9973, check);
  // Right beside the multiples of pi/2, where the reduction cancels most.
  for (int k = 1; k < 200000; ++k) {
    const float near = static_cast<float>(k * 1.5707963267948966);
    for (int d = -2; d <= 2; ++d) check(floatOf(bitsOf(near) + d));
  }
  // Out where the reduction takes fmod: far from the true values, but the
  // same bits still.
  auto far = [&](float x) {
    float both[2] = {0, 0};
    pm::sincos(x, both[0], both[1]);
    ASSERT_EQ(bitsOf(both[0]), bitsOf(pm::sin(x))) << x;
    ASSERT_EQ(bitsOf(both[1]), bitsOf(pm::cos(x))) << x;
    for (float f : both) bits = (bits ^ static_cast<std::uint32_t>(bitsOf(f))) * 0x100000001b3u;
  };
  sweep(0x1p24f * 1.5f, std::numeric_limits<float>::max(), 99991, far);
  sin.print("sin");
  cos.print("cos");
  EXPECT_EQ(bits, kSweepBits) << std::hex << bits;
  EXPECT_LE(sin.maxUlp, 1);
  EXPECT_LE(cos.maxUlp, 1);
  // Rounded once from double: all but a handful land on the nearest float.
  EXPECT_LT(sin.wrong, sin.total / 100000);
  EXPECT_LT(cos.wrong, cos.total / 100000);
}

TEST(PortableMath, Atan2IsWithinAnUlpOfCorrectlyRounded) {
  Tally t;
  // Magnitudes from 2^-140 to 2^120 against each other, all four quadrants:
  // ratios that underflow, ones near 1, and either side of the diagonal.
  const std::int32_t lo = bitsOf(0x1p-140f), hi = bitsOf(0x1p120f);
  const std::int32_t step = (hi - lo) / 1500;
  for (std::int32_t i = lo; i < hi; i += step)
    for (std::int32_t j = lo + 12345; j < hi; j += step + 7) {
      const float y = floatOf(i), x = floatOf(j);
      for (float sy : {1.0f, -1.0f})
        for (float sx : {1.0f, -1.0f}) {
          const float want = static_cast<float>(
              std::atan2(static_cast<long double>(sy * y), static_cast<long double>(sx * x)));
          t.add(sy * y, pm::atan2(sy * y, sx * x), want);
        }
    }
  // Near the diagonal and the axes, densely.
  for (std::int32_t i = bitsOf(0.5f); i < bitsOf(2.0f); i += 61) {
    const float y = floatOf(i);
    t.add(y, pm::atan2(y, 1.0f), static_cast<float>(std::atan2(static_cast<long double>(y), 1.0L)));
    t.add(y, pm::atan2(1.0f, y), static_cast<float>(std::atan2(1.0L, static_cast<long double>(y))));
  }
  t.print("atan2");
  EXPECT_LE(t.maxUlp, 1);
  EXPECT_LT(t.wrong, t.total / 100000);
}

TEST(PortableMath, EdgesFollowC) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float pi = 3.14159274f, halfPi = 1.57079637f, quarterPi = 0.785398185f;
  struct Case {
    float y, x, want;
  };
  const Case atan2Cases[] = {
      {0.0f, 0.0f, 0.0f},         {-0.0f, 0.0f, -0.0f},
      {0.0f, -0.0f, pi},          {-0.0f, -0.0f, -pi},
      {0.0f, -1.0f, pi},          {-0.0f, -1.0f, -pi},
      {0.0f, 1.0f, 0.0f},         {-0.0f, 1.0f, -0.0f},
      {1.0f, 0.0f, halfPi},       {-1.0f, -0.0f, -halfPi},
      {inf, inf, quarterPi},      {-inf, inf, -quarterPi},
      {inf, -inf, 3 * quarterPi}, {-inf, -inf, -3 * quarterPi},
      {1.0f, inf, 0.0f},          {-1.0f, inf, -0.0f},
      {1.0f, -inf, pi},           {-1.0f, -inf, -pi},
      {inf, 1.0f, halfPi},        {-inf, -5.0f, -halfPi},
      {1.0f, 1.0f, quarterPi},    {1e-45f, 3e38f, 0.0f},
      {3e38f, 1e-45f, halfPi},    {-3e38f, -1e-45f, -halfPi},
  };
  for (const Case& c : atan2Cases)
    EXPECT_EQ(bitsOf(pm::atan2(c.y, c.x)), bitsOf(c.want)) << "atan2(" << c.y << ", " << c.x << ")";
  EXPECT_TRUE(std::isnan(pm::atan2(nan, 1.0f)));
  EXPECT_TRUE(std::isnan(pm::atan2(1.0f, nan)));

  EXPECT_EQ(bitsOf(pm::sin(0.0f)), bitsOf(0.0f));
  EXPECT_EQ(bitsOf(pm::sin(-0.0f)), bitsOf(-0.0f));
  EXPECT_EQ(pm::cos(0.0f), 1.0f);
  EXPECT_EQ(pm::cos(-0.0f), 1.0f);
  EXPECT_EQ(pm::sin(1e-30f), 1e-30f);
  for (float x : {inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(pm::sin(x))) << x;
    EXPECT_TRUE(std::isnan(pm::cos(x))) << x;
    float s = 0, c = 0;
    pm::sincos(x, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
  }
  float s0 = 1, c0 = 0;
  pm::sincos(-0.0f, s0, c0);
  EXPECT_EQ(bitsOf(s0), bitsOf(-0.0f));
  EXPECT_EQ(c0, 1.0f);
  // Far out the values drift, but stay bounded and defined.
  for (float x : {3e38f, -3e38f, 1e30f, 0x1p100f}) {
    EXPECT_LE(std::fabs(pm::sin(x)), 1.0f) << x;
    EXPECT_LE(std::fabs(pm::cos(x)), 1.0f) << x;
  }
}

}  // namespace
