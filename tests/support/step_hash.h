#pragma once
// Bit-for-bit hashes of a simulation, for tests that compare a seeded run against a value
// kept in the test: runs compared within one process cannot see drift between builds.
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/math.h"

namespace cptest {

// FNV-1a over 32-bit words.
struct Fnv {
  uint64_t value = 0xcbf29ce484222325ULL;
  void add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value ^= (word >> (8 * i)) & 0xffu;
      value *= 0x100000001b3ULL;
    }
  }
  void add(float f) { add(std::bit_cast<uint32_t>(f)); }
  void add(pf::Vec3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
};

inline std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
  return buf;
}

}  // namespace cptest
