/*
 * Checks a seeded generator: equal seeds repeat a sequence, integer draws stay within a half-open
 * range and spread evenly, and unit draws stay below one.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/core/random.h"

namespace {

TEST(Random, SameSeedSameSequenceDifferentSeedDifferentSequence) {
  pf::Random a(42), b(42), c(43);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const int va = a.range(0, 1000);
    EXPECT_EQ(va, b.range(0, 1000));
    differ += va != c.range(0, 1000);
  }
  // Two unrelated sequences may agree by chance now and then, so a few matches in 100 draws are
  // allowed.
  EXPECT_GT(differ, 90);
}

TEST(Random, RangeIncludesLowExcludesHighAndIsRoughlyUniform) {
  struct Case { int low, high; };
  for (Case k : {Case{2, 8}, Case{0, 20}, Case{9, 15}, Case{-5, 5}}) {
    pf::Random r(7);
    std::array<int, 64> hist{};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      const int v = r.range(k.low, k.high);
      ASSERT_GE(v, k.low);
      ASSERT_LT(v, k.high);
      ++hist[v - k.low];
    }
    const int span = k.high - k.low;
    for (int v = 0; v < span; ++v) {
      // For {2, 8} the span is 6, so each value should come up about 20000 / 6 = 3333 times, give
      // or take 666.
      EXPECT_NEAR(hist[v], n / span, n / span / 5) << "value " << v + k.low;
    }
  }
}

TEST(Random, EmptyOrReversedRangeGivesLow) {
  pf::Random r(1);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, FullIntRangeDoesNotOverflow) {
  pf::Random r(3);
  // The width of this range is 2^32 - 1, more than an int can hold.
  for (int i = 0; i < 1000; ++i) {
    const int v = r.range(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
  }
}

TEST(Random, UnitIsInHalfOpenInterval) {
  pf::Random r(9);
  for (int i = 0; i < 10000; ++i) {
    const float u = r.unit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
}

}  // namespace
