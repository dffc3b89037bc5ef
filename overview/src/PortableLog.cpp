#include "PortableLog.h"

namespace kelvo_overview {

double PortableLog(double x) {
  if (!(x > 0)) return 0;
  // x = m * 2^e with m in [sqrt(1/2), sqrt(2)), by exact halvings and doublings.
  constexpr double kSqrt2 = 1.4142135623730951;
  constexpr double kLn2 = 0.69314718055994531;
  int e = 0;
  while (x >= kSqrt2) {
    x *= 0.5;
    ++e;
  }
  while (x < kSqrt2 * 0.5) {
    x *= 2;
    --e;
  }
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172: the odd series
  // converges by a factor of 34 per term.
  const double s = (x - 1) / (x + 1);
  const double s2 = s * s;
  double term = s;
  double sum = 0;
  for (int k = 1; k < 30; k += 2) {
    sum += term / k;
    term *= s2;
  }
  return 2 * sum + e * kLn2;
}

}  // namespace kelvo_overview
