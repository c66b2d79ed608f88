/*
 * Small float vectors and a byte colour, passed by value; the vector operators work component by
 * component and return new values.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace pf {

struct Vec2 {
  float x = 0, y = 0;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Exact comparison: results a rounding error apart are unequal.
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr bool operator==(Vec3, Vec3) = default;
  // (3, 4, 0) gives 5; the squares are summed first, so very large components can overflow to
  // infinity.
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// 8-bit RGBA.
struct Color {
  // Opaque white unless set.
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace pf
