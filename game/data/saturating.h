#pragma once
// Sums and products of saved and shown values (credit, candies, scores, tallies) stop at the
// limits of a signed 32-bit value instead of wrapping: a player at the top stays at the top.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace sat {

inline constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Any sum or product of two 32-bit values fits in 64 bits.
constexpr int32_t Clamp(int64_t wide) { return static_cast<int32_t>(std::clamp<int64_t>(wide, kMin, kMax)); }
constexpr int32_t Add(int32_t a, int32_t b) { return Clamp(int64_t{a} + int64_t{b}); }
constexpr int32_t Mul(int32_t a, int32_t b) { return Clamp(int64_t{a} * int64_t{b}); }

}  // namespace sat
