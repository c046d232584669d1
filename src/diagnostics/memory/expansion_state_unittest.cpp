/*
 * Checks the expansion memory test's pattern list, marching values, bank range, dialogue rules and
 * error history through their public functions. The tests that touch the shared record returned by
 * ExpansionData() first create a FreshRecords, then set fields directly and call the functions
 * under test. The history tests depend on call order, because recording, emptying and recording
 * again act on the same bytes and the same running count.
 */
#include "diagnostics/memory/expansion_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "diagnostics/memory/expansion_dialogue.h"
#include "diagnostics/memory/expansion_patterns.h"
#include "test_support/fresh_records.h"

namespace fdu {
namespace {

// Copies up to and including the first sentinel, so whatever lies behind it in the fixed array of
// six is not compared. With a user pattern of 2424h the array holds 2424h twice, and the copy
// stops at the first.
std::vector<uint16_t> ListUpToSentinel() {
  std::vector<uint16_t> list;
  for (uint16_t p : ExpansionData().PatternList) {
    list.push_back(p);
    if (p == kPatternSentinel) break;
  }
  return list;
}

TEST(PatternListTest, HoldsTheChosenPatternsInOrderAndEndsWithTheSentinel) {
  struct Case {
    bool zero_ones, five_a, user;
    uint16_t pattern;
    std::vector<uint16_t> list;
  };
  const Case cases[] = {
      {false, false, false, 0, {0x2424}},
      {true, false, false, 0, {0x0000, 0xFFFF, 0x2424}},
      {false, true, false, 0, {0x5555, 0xAAAA, 0x2424}},
      {true, true, true, 0x1234, {0x0000, 0xFFFF, 0x5555, 0xAAAA, 0x1234, 0x2424}},
      {false, false, true, 0xBEEF, {0xBEEF, 0x2424}},
      // The user's 2424h is the sentinel itself: the list ends before it.
      {true, false, true, 0x2424, {0x0000, 0xFFFF, 0x2424}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so a new one is made for each case before its options are set.
    const test_support::FreshRecords run;
    ExpansionTestOptions& o = ExpansionData().options;
    o.RunZeroOnes = c.zero_ones;
    o.RunFiveA = c.five_a;
    o.RunUserPattern = c.user;
    o.UserPattern = c.pattern;
    BuildPatternList();
    EXPECT_EQ(ListUpToSentinel(), c.list);
  }
}

TEST(PatternListTest, MarchingValuesFillInOnesThenZerosFromBitZero) {
  std::vector<uint16_t> values;
  for (int step = 0; step < kMarchingValues; ++step) values.push_back(MarchingValue(step));
  ASSERT_EQ(values.size(), 31u);
  EXPECT_EQ(values[0], 0x0001);
  EXPECT_EQ(values[1], 0x0003);
  // Step 14 has fifteen ones and step 15 all sixteen. Fifteen more steps then clear bits from the
  // bottom, which makes 31 values and ends at 8000h, so 0000h is not among them.
  EXPECT_EQ(values[14], 0x7FFF);
  EXPECT_EQ(values[15], 0xFFFF);
  EXPECT_EQ(values[16], 0xFFFE);
  EXPECT_EQ(values[17], 0xFFFC);
  EXPECT_EQ(values[29], 0xC000);
  EXPECT_EQ(values[30], 0x8000);
}

TEST(BankRangeTest, LastBankFollowsTheSizeInWholeBanks) {
  struct Case {
    uint16_t kb;
    uint8_t last;
  };
  // Part banks are dropped: 1000 / 64 gives 15, and 0Fh + 15 is 1Eh. Sizes under 64 give 0Fh, one
  // below the first bank, so there is no bank to test. 15360 reaches FFh exactly, while FFFFh
  // would give 1038 and is capped.
  for (const Case& c : {Case{1024, 0x1F}, Case{1000, 0x1E}, Case{0, 0x0F}, Case{63, 0x0F},
                        Case{64, 0x10}, Case{7232, 0x80}, Case{15232, 0xFD}, Case{15360, 0xFF},
                        Case{0xFFFF, 0xFF}}) {
    EXPECT_EQ(LastBankFor(c.kb), c.last) << c.kb;
  }
}

TEST(DialogueRulesTest, SizesOfferedAfterEachNo) {
  // From the BIOS's 1024: 0, then 64 more each time, 0 again past 15232.
  EXPECT_EQ(NextOfferedSize(1024, true), 0);
  EXPECT_EQ(NextOfferedSize(0, false), 64);
  EXPECT_EQ(NextOfferedSize(64, false), 128);
  EXPECT_EQ(NextOfferedSize(15168, false), 15232);
  EXPECT_EQ(NextOfferedSize(15232, false), 0);
  EXPECT_EQ(NextOfferedSize(15360, true), 0);
}

TEST(DialogueRulesTest, KeysEachQuestionTakes) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    const auto k = static_cast<uint8_t>(c);
    EXPECT_EQ(IsYesNo(k), k == 'Y' || k == 'y' || k == 'N' || k == 'n') << c;
    EXPECT_EQ(IsHexDigit(k), (k >= '0' && k <= '9') || (k >= 'A' && k <= 'F') ||
                                 (k >= 'a' && k <= 'f'))
        << c;
  }
  // The key comes first, then the lowest and highest digit accepted; the highest itself counts as
  // inside.
  EXPECT_TRUE(IsDigitIn('2', '1', '2'));
  EXPECT_FALSE(IsDigitIn('3', '1', '2'));
  EXPECT_TRUE(IsDigitIn('3', '1', '3'));
  EXPECT_FALSE(IsDigitIn('0', '1', '3'));
  EXPECT_FALSE(IsDigitIn('1', '2', '3'));
  EXPECT_EQ(HexValue('a'), 10);
  EXPECT_EQ(HexValue('F'), 15);
  EXPECT_EQ(HexValue('7'), 7);
}

TEST(ErrorHistoryTest, KeepsTheFirstSixteenAsEightByteEntriesAndCountsOn) {
  const test_support::FreshRecords run;
  ExpansionMemoryState& s = ExpansionData();
  // Twenty errors overrun the sixteen places: the last four return false but still raise the
  // count. Each field gets its own range of values, so swapped fields would show up.
  for (uint16_t i = 0; i < 20; ++i) {
    EXPECT_EQ(RecordExpansionError(static_cast<uint8_t>(0x10 + i), static_cast<uint16_t>(2 * i),
                                   static_cast<uint16_t>(0xA000 + i), static_cast<uint16_t>(0xB000 + i)),
              i < 16);
  }
  EXPECT_EQ(s.ExpansionErrorCount, 20);
  ASSERT_EQ(HistoryEntryCount(), 16u);
  EXPECT_EQ(HistoryEntry(3), (ExpansionError{0x13, 6, 0xA003, 0xB003}));
  // The bytes: marker 0, bank, offset, read, expected (low byte first), and
  // the end marker behind the last entry.
  const std::vector<uint8_t> first(s.ExpansionErrorHistory.begin(),
                                   s.ExpansionErrorHistory.begin() + 8);
  EXPECT_EQ(first, (std::vector<uint8_t>{0x00, 0x10, 0x00, 0x00, 0x00, 0xA0, 0x00, 0xB0}));
  EXPECT_EQ(s.ExpansionErrorHistory[16 * 8], 0xFF);

  // Emptied, the count stays and the next error is the first entry.
  EmptyErrorHistory();
  EXPECT_EQ(HistoryEntryCount(), 0u);
  EXPECT_EQ(s.ExpansionErrorCount, 20);
  EXPECT_TRUE(RecordExpansionError(0x1F, 0x1234, 0x0928, 0x0929));
  EXPECT_EQ(HistoryEntryCount(), 1u);
  EXPECT_EQ(HistoryEntry(0), (ExpansionError{0x1F, 0x1234, 0x0928, 0x0929}));
  // Byte 8 still held the 00h marker of the old second entry. Recording puts the end marker there,
  // which keeps the fifteen stale entries behind it from being counted again.
  EXPECT_EQ(s.ExpansionErrorHistory[8], 0xFF);
}

TEST(ErrorHistoryTest, TheCountStopsAtFFFFh) {
  const test_support::FreshRecords run;
  ExpansionMemoryState& s = ExpansionData();
  s.ExpansionErrorCount = 0xFFFE;
  EXPECT_TRUE(RecordExpansionError(0x10, 0, 1, 2));
  EXPECT_EQ(s.ExpansionErrorCount, 0xFFFF);
  // Saturated: neither counted nor recorded.
  EXPECT_FALSE(RecordExpansionError(0x11, 0, 1, 2));
  EXPECT_EQ(s.ExpansionErrorCount, 0xFFFF);
  // The full count returns before the history is touched, although fifteen places are still free.
  EXPECT_EQ(HistoryEntryCount(), 1u);
}

TEST(ErrorHistoryTest, TheFirstEntrysBankOutlivesEmptyingTheHistory) {
  const test_support::FreshRecords run;
  ExpansionMemoryState& s = ExpansionData();
  EXPECT_EQ(FirstEntryBank(), kFirstBank);
  // Leaves room for exactly two more errors before the count stops at FFFFh.
  s.ExpansionErrorCount = 0xFFFD;
  EXPECT_TRUE(RecordExpansionError(0x13, 0x0010, 1, 2));
  EXPECT_TRUE(RecordExpansionError(0x14, 0x0020, 1, 2));
  // The next pass of continuous testing: emptied, and the count has stopped.
  EmptyErrorHistory();
  EXPECT_FALSE(RecordExpansionError(0x17, 0, 1, 2));
  EXPECT_EQ(HistoryEntryCount(), 0u);
  // Emptying overwrites only byte 0 and the refused error writes nothing, so byte 1 keeps 13h
  // rather than 17h.
  EXPECT_EQ(FirstEntryBank(), 0x13);
  // A pass that records again names its own first entry.
  EmptyErrorHistory();
  s.ExpansionErrorCount = 5;
  EXPECT_TRUE(RecordExpansionError(0x1A, 0, 1, 2));
  EXPECT_EQ(FirstEntryBank(), 0x1A);
}

}  // namespace
}  // namespace fdu
