#include "hunt/random.h"

#include <gtest/gtest.h>

#include <array>

namespace hunt {
namespace {

// The published SplitMix64 outputs for seed 0 and 1234567: a seed must draw
// the same machine with every build, so the numbers themselves are the test.
TEST(HuntRandom, GivesTheReferenceSequence) {
  HuntRandom zero(0);
  EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(zero.Next(), 0x06C45D188009454Full);
  HuntRandom other(1234567);
  EXPECT_EQ(other.Next(), 6457827717110365317ull);
  EXPECT_EQ(other.Next(), 3203168211198807973ull);
}

TEST(HuntRandom, BelowStaysInRangeAndReachesEveryValue) {
  HuntRandom r(42);
  std::array<int, 7> seen{};
  for (int i = 0; i < 7000; ++i) {
    const uint64_t v = r.Below(7);
    ASSERT_LT(v, 7u);
    ++seen[v];
  }
  for (int count : seen) EXPECT_GT(count, 800) << "each of seven values about 1000 times";
  EXPECT_EQ(r.Below(1), 0u);
  for (int i = 0; i < 100; ++i) {
    const uint64_t v = r.Between(10, 12);
    EXPECT_GE(v, 10u);
    EXPECT_LE(v, 12u);
  }
}

}  // namespace
}  // namespace hunt
