#pragma once
// A small seedable generator (xoshiro256**) with our own range mapping, so a seed gives the
// same sequence on every standard library.
#include <array>
#include <cstdint>

namespace pf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next_u64();
  // Uniform integer in [low, high); returns low when the range is empty.
  int range(int low, int high);
  // Uniform float in [0, 1).
  float unit();

 private:
  std::array<uint64_t, 4> s_{};
};

}  // namespace pf
