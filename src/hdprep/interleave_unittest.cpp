/*
 * Checks the slot order of a track against written-out tables and as a property over many lengths
 * and factors, then the reading of typed answers case by case.
 */
#include "hdprep/interleave.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fdu::hdprep {
namespace {

// At factor 2, sector 9 takes slot 16 and the next step, 18 mod 17, puts sector 10 in slot 1.
TEST(InterleaveTest, PlacesTheSectorsOfA17SectorTrack) {
  EXPECT_EQ(InterleavePlacement(17, 1),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(InterleavePlacement(17, 2),
            (std::vector<uint8_t>{1, 10, 2, 11, 3, 12, 4, 13, 5, 14, 6, 15, 7, 16, 8, 17, 9}));
  EXPECT_EQ(InterleavePlacement(17, 3),
            (std::vector<uint8_t>{1, 7, 13, 2, 8, 14, 3, 9, 15, 4, 10, 16, 5, 11, 17, 6, 12}));
}

// Covers taken slots as well: with 4 sectors at factor 2, sector 3 comes back to slot 0 and moves
// on to slot 1.
TEST(InterleaveTest, EveryFactorOnEveryTrackLengthPlacesEachSectorOnce) {
  // Tracks shorter than the factor too: the slot wraps as often as it must.
  for (uint8_t sectors = 1; sectors <= 63; ++sectors) {
    for (uint8_t factor = 1; factor <= kLargestInterleave; ++factor) {
      std::vector<uint8_t> slots = InterleavePlacement(sectors, factor);
      ASSERT_EQ(slots.size(), sectors);
      EXPECT_EQ(slots[0], 1);
      // Once sorted, the slots must read 1, 2, 3 and so on, which rules out gaps and duplicates
      // alike.
      std::sort(slots.begin(), slots.end());
      for (uint8_t i = 0; i < sectors; ++i) ASSERT_EQ(slots[i], i + 1) << int(sectors) << "/" << int(factor);
    }
  }
}

TEST(InterleaveTest, ReadsTheTypedAnswer) {
  using A = InterleaveAnswer;
  struct Case {
    const char* typed;
    A answer;
    uint8_t factor;
  };
  // 65540 would wrap to 4 in 16 bits, so it shows that the value is held at its ceiling.
  const Case cases[] = {
      {"3", A::kAccepted, 3},          {" 1 6 ", A::kAccepted, 16},
      {"16", A::kAccepted, 16},        {"01", A::kAccepted, 1},
      {"0", A::kOutOfRange, 0},        {"17", A::kOutOfRange, 0},
      {"", A::kOutOfRange, 0},         {"   ", A::kOutOfRange, 0},
      {"65540", A::kOutOfRange, 0},    {"1234567890123456789", A::kOutOfRange, 0},
      {"3a", A::kInvalid, 0},          {"-3", A::kInvalid, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    InterleaveReading r = ReadInterleaveAnswer(c.typed);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.factor, c.factor);
  }
}

}  // namespace
}  // namespace fdu::hdprep
