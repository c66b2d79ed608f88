// Sums and products that stop at the 32-bit limits instead of wrapping.
#include "game/data/saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
constexpr int32_t kBottom = std::numeric_limits<int32_t>::min();

// The two inputs with the results expected after limiting; sum and product are written out by
// hand, not computed in the test.
struct SatCase {
  int32_t a, b, sum, product;
};

class SaturatingLimits : public ::testing::TestWithParam<SatCase> {};

// Each pair is tried in both orders, so a limit check that looks at only one operand's sign would
// be caught.
TEST_P(SaturatingLimits, StopsAtTheLimitOnTheSideItRunsPast) {
  const SatCase& c = GetParam();
  EXPECT_EQ(sat::Add(c.a, c.b), c.sum);
  EXPECT_EQ(sat::Add(c.b, c.a), c.sum);
  EXPECT_EQ(sat::Mul(c.a, c.b), c.product);
  EXPECT_EQ(sat::Mul(c.b, c.a), c.product);
}

// For example, kTop / 2 + 1 is 1073741824: doubled it is 2147483648, one past the top, so the
// product stops at kTop while the sum still fits. kBottom times -1 is that same number, so it
// stops at the top too. kTop plus kBottom is exactly -1 and needs no limit.
INSTANTIATE_TEST_SUITE_P(Values, SaturatingLimits,
                         ::testing::Values(SatCase{2, 3, 5, 6}, SatCase{-50, 51, 1, -2550},
                                           SatCase{kTop, 1, kTop, kTop}, SatCase{kTop - 1, 1, kTop, kTop - 1},
                                           SatCase{kTop, kTop, kTop, kTop},
                                           SatCase{kBottom, -1, kBottom, kTop},
                                           SatCase{kBottom, kBottom, kBottom, kTop},
                                           SatCase{kTop, kBottom, -1, kBottom}, SatCase{kTop, 0, kTop, 0},
                                           SatCase{kTop / 2 + 1, 2, kTop / 2 + 3, kTop},
                                           SatCase{-(kTop / 2) - 2, 2, -(kTop / 2), kBottom}));

}  // namespace
