#pragma once
// Bit-for-bit hashes of a simulation, for tests that compare a seeded run against a value
// kept in the test: runs compared within one process cannot see drift between builds.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/hash.h"

namespace cptest {

using Fnv = pf::Fnv1a;

inline std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016" PRIx64, v);
  return buf;
}

}  // namespace cptest
