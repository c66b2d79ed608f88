/*
 * A xoshiro256** generator whose four state words are filled by splitmix, so one seed fixes the
 * whole sequence.
 */
#include "platform/core/random.h"

namespace pf {
namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
  for (auto& word : s_) word = splitmix(seed);
}

uint64_t Random::next_u64() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int low, int high) {
  // high is exclusive: range(3, 6) has span 3 and gives 3, 4 or 5. An empty range returns low
  // without drawing a number.
  if (high <= low) return low;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t v;
  do v = next_u64();
  while (v >= limit);
  return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(v % span));
}

// The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, below 1.
float Random::unit() { return static_cast<float>(next_u64() >> 40) * (1.0f / 16777216.0f); }

}  // namespace pf
