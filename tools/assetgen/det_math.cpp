/*
 * Each function first brings its argument into a small range, where a short polynomial is
 * accurate, and then undoes that step on the result. Only two base curves and the exponential are
 * computed: dcos goes through dsin, datan2 through datan, and dexp2 through dexp. The library
 * calls used, floor and ldexp, have exact results, so they add no rounding differences of their
 * own.
 */
#include "det_math.h"

#include <cmath>

namespace assetgen {
namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kLn2 = 0.69314718055994530942;

// Odd Taylor series of sin on [-pi/2, pi/2] in Horner form; the first dropped term is
// below 1e-9.
double sin_core(double x) {
  constexpr double c3 = -1.0 / 6.0;
  constexpr double c5 = 1.0 / 120.0;
  constexpr double c7 = -1.0 / 5040.0;
  constexpr double c9 = 1.0 / 362880.0;
  constexpr double c11 = -1.0 / 39916800.0;
  constexpr double c13 = 1.0 / 6227020800.0;
  constexpr double c15 = -1.0 / 1307674368000.0;
  const double x2 = x * x;
  return x * (1.0 + x2 * (c3 + x2 * (c5 + x2 * (c7 + x2 * (c9 + x2 * (c11 + x2 * (c13 + x2 * c15)))))));
}

// Series of atan on |t| <= tan(pi/12).
double atan_core(double t) {
  const double t2 = t * t;
  double power = t;
  double sum = t;
  for (int n = 1; n <= 9; ++n) {
    power = -power * t2;
    sum += power / static_cast<double>(2 * n + 1);
  }
  return sum;
}

double datan(double t) {
  bool negative = t < 0.0;
  if (negative) t = -t;
  bool inverted = t > 1.0;
  if (inverted) t = 1.0 / t;
  constexpr double kTan15 = 0.26794919243112270;  // tan(pi/12)
  constexpr double kInvSqrt3 = 0.57735026918962576;
  double r;
  // Uses atan(t) = pi/6 + atan((t - 1/sqrt3) / (1 + t/sqrt3)) to stay within the range of the
  // series. For t = 1 the inner argument is about 0.268, giving pi/6 + pi/12 = pi/4.
  if (t > kTan15) {
    r = kPi / 6.0 + atan_core((t - kInvSqrt3) / (1.0 + t * kInvSqrt3));
  } else {
    r = atan_core(t);
  }
  if (inverted) r = kHalfPi - r;
  return negative ? -r : r;
}

}  // namespace

double dsin(double x) {
  // k is the nearest whole number of turns, which leaves r in about [-pi, pi]. The two folds then
  // mirror it into the range of sin_core: r = 3 becomes pi - 3 = 0.1416, which has the same sine.
  const double k = std::floor(x / kTwoPi + 0.5);
  double r = x - k * kTwoPi;
  if (r > kHalfPi) r = kPi - r;
  if (r < -kHalfPi) r = -kPi - r;
  return sin_core(r);
}

double dcos(double x) { return dsin(x + kHalfPi); }

double dexp(double x) {
  if (x < -700.0) return 0.0;
  // Keeps the result finite, as a double overflows a little above e^709.
  if (x > 700.0) x = 700.0;
  // Splits e^x into 2^k * e^r. For x = 1, k = 1 and r = 0.3069; the series gives 1.3591, and ldexp
  // doubles it to 2.7183.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;
  // Taylor series to r^13 in Horner form; |r| <= ln2 / 2.
  double sum = 1.0 / 6227020800.0;
  static constexpr double kInvFactorial[] = {1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
                                             1.0 / 40320.0,     1.0 / 5040.0,     1.0 / 720.0,     1.0 / 120.0,
                                             1.0 / 24.0,        1.0 / 6.0,        1.0 / 2.0,       1.0,
                                             1.0};
  for (double c : kInvFactorial) sum = sum * r + c;
  return std::ldexp(sum, static_cast<int>(k));
}

double dexp2(double x) { return dexp(x * kLn2); }

double datan2(double y, double x) {
  if (x > 0.0) return datan(y / x);
  // datan covers only the right half plane, so half a turn is added or taken away. For y = 1, x =
  // -1 it gives -pi/4 + pi = 3pi/4.
  if (x < 0.0) return y >= 0.0 ? datan(y / x) + kPi : datan(y / x) - kPi;
  if (y > 0.0) return kHalfPi;
  if (y < 0.0) return -kHalfPi;
  return 0.0;
}

}  // namespace assetgen
