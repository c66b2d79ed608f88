#pragma once
// FNV-1a, 64 bits: the one hash of simulation state, for recordings, their rules and the
// tests that keep a run's hash. Every value goes in as its own bytes, little end first, so
// the same values give the same hash on every build. Only the listed types are taken: a
// value of another type must say which width it means.
#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/core/math.h"

namespace pf {

struct Fnv1a {
  uint64_t value = 0xcbf29ce484222325ULL;

  void byte(uint8_t b) {
    value ^= b;
    value *= 0x100000001b3ULL;
  }
  void add(uint32_t word) {
    for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(word >> (8 * i)));
  }
  void add(uint64_t word) {
    for (int i = 0; i < 8; ++i) byte(static_cast<uint8_t>(word >> (8 * i)));
  }
  void add(int32_t n) { add(static_cast<uint32_t>(n)); }
  void add(float f) { add(std::bit_cast<uint32_t>(f)); }
  void add(double d) { add(std::bit_cast<uint64_t>(d)); }
  void add(bool b) { byte(b ? 1 : 0); }
  // Its length first, so "ab" + "c" and "a" + "bc" differ.
  void add(std::string_view s) {
    add(static_cast<uint64_t>(s.size()));
    for (char c : s) byte(static_cast<uint8_t>(c));
  }
  void add(Vec2 v) {
    add(v.x);
    add(v.y);
  }
  void add(Vec3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  // size_t, char, long and the like: widths that differ between builds.
  template <class T>
  void add(T) = delete;
};

}  // namespace pf
