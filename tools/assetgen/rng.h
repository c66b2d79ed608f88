#pragma once
// Fixed-seed integer generator (splitmix64): the same seed gives the same stream on every
// platform, so "random" texture and melody choices repeat exactly.
#include <cstdint>
#include <string_view>

namespace assetgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // Seeds from a name, so each asset's stream does not depend on generation order.
  static Rng for_name(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    return Rng(h);
  }
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1) from the top 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1).
  double signed_unit() { return unit() * 2.0 - 1.0; }
  // Uniform integer in [low, high); low when the range is empty.
  int range(int low, int high) {
    if (high <= low) return low;
    return low + static_cast<int>(next() % static_cast<uint64_t>(high - low));
  }

 private:
  uint64_t state_;
};

}  // namespace assetgen
