#pragma once
// Programme loudness of a mono signal (ITU-R BS.1770: K-weighting, 400 ms
// blocks overlapping by 75 %, the absolute gate at -70 LUFS and the relative
// gate 10 LU under the ungated mean), shared by the sound generator, which
// levels the music with it, and the asset tests, which measure the files.

#include <cmath>
#include <cstddef>
#include <vector>

namespace loudness {

// One biquad section, direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The two K-weighting stages for any sample rate (the head's high shelf and
// the low cut), from their analogue prototypes.
inline std::vector<Biquad> kWeighting(double rate) {
  const double pi = 3.14159265358979323846;
  double k = std::tan(pi * 1681.974450955533 / rate);
  const double q1 = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q1 + k * k;
  const Biquad shelf{(vh + vb * k / q1 + k * k) / a0, 2.0 * (k * k - vh) / a0,
                     (vh - vb * k / q1 + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                     (1.0 - k / q1 + k * k) / a0};
  k = std::tan(pi * 38.13547087602444 / rate);
  const double q2 = 0.5003270373238773;
  a0 = 1.0 + k / q2 + k * k;
  const Biquad lowCut{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q2 + k * k) / a0};
  return {shelf, lowCut};
}

// Integrated loudness in LUFS of `n` samples in -1..1; -70 or less for
// silence or a signal shorter than one block.
inline double integrated(const float* x, std::size_t n, int rate) {
  auto stages = kWeighting(rate);
  std::vector<double> sq(n);
  for (std::size_t i = 0; i < n; ++i) {
    double v = x[i];
    for (auto& s : stages) v = s(v);
    sq[i] = v * v;
  }
  const std::size_t block = static_cast<std::size_t>(0.4 * rate), hop = block / 4;
  if (n < block) return -70.0;
  std::vector<double> blocks;
  double sum = 0;
  for (std::size_t i = 0; i < block; ++i) sum += sq[i];
  for (std::size_t start = 0;; start += hop) {
    blocks.push_back(sum / block);
    if (start + hop + block > n) break;
    for (std::size_t i = 0; i < hop; ++i) sum += sq[start + block + i] - sq[start + i];
  }
  auto lufs = [](double ms) { return -0.691 + 10.0 * std::log10(ms); };
  auto gatedMean = [&](double gate) {
    double s = 0;
    std::size_t c = 0;
    for (double b : blocks)
      if (b > 0 && lufs(b) > gate) s += b, ++c;
    return c ? s / c : 0.0;
  };
  const double ungated = gatedMean(-70.0);
  if (ungated <= 0) return -70.0;
  const double gated = gatedMean(lufs(ungated) - 10.0);
  return gated > 0 ? lufs(gated) : -70.0;
}

}  // namespace loudness
