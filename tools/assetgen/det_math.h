#pragma once
// Elementary functions built only from +, -, *, / and sqrt, so every build and every C
// library gives the same bits: the generated files must not change with the toolchain.
#include <cstdint>

namespace assetgen {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.28318530717958647692;

double dsin(double x);
double dcos(double x);
double dexp(double x);
double datan2(double y, double x);
// 2^(x), for note frequencies.
double dexp2(double x);

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
inline double clampd(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double smoothstep(double e0, double e1, double x) {
  const double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}
inline double absd(double v) { return v < 0.0 ? -v : v; }
inline double mind(double a, double b) { return a < b ? a : b; }
inline double maxd(double a, double b) { return a > b ? a : b; }

}  // namespace assetgen
