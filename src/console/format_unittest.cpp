/*
 * Checks the decimal and hexadecimal formatters. The decimal cases start from buffers filled with
 * marker characters, so the comparison covers the positions left alone as well as those written.
 * Both decimal routines get the same input through one helper, which sets the blank padding of one
 * against the other's keeping of old characters.
 */
#include "console/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fdu {
namespace {

std::string Formatted(void (*format)(uint16_t, std::span<uint8_t>, size_t), uint16_t value,
                      std::string buffer, size_t end) {
  std::vector<uint8_t> bytes(buffer.begin(), buffer.end());
  format(value, bytes, end);
  return std::string(bytes.begin(), bytes.end());
}

struct FormatCase {
  uint16_t value;
  std::string before;
  size_t end;
  std::string field;   // after FormatDecimalField
  std::string digits;  // after FormatDecimal
};

TEST(FormatDecimalTest, RightAlignsIntoTheGivenEnd) {
  // For 10 with end 4, the field routine blanks positions 0 to 4 and then puts the digits at 3 and
  // 4, while FormatDecimal leaves the three x before them.
  const FormatCase cases[] = {
      {0, "########", 6, "##    0#", "######0#"},     {7, "########", 6, "##    7#", "######7#"},
      {65535, "########", 6, "##65535#", "##65535#"}, {10, "xxxxxxx", 4, "   10xx", "xxx10xx"},
      {1234, "abcdefgh", 7, "abc 1234", "abcd1234"},  {99, "--------", 4, "   99---", "---99---"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Formatted(FormatDecimalField, c.value, c.before, c.end), c.field);
    EXPECT_EQ(Formatted(FormatDecimal, c.value, c.before, c.end), c.digits);
  }
}

TEST(FormatDecimalTest, NeverWritesOutsideTheBuffer) {
  // An end near the start or past the end of the buffer must not write
  // outside it: only the positions that exist take their part.
  EXPECT_EQ(Formatted(FormatDecimalField, 12345, "......", 2), "345...");
  EXPECT_EQ(Formatted(FormatDecimal, 12345, "......", 1), "45....");
  // Positions 7 and 6 lie past the six characters, so 5 and 4 are lost and 3, 2 and 1 land at 5, 4
  // and 3.
  EXPECT_EQ(Formatted(FormatDecimalField, 12345, "......", 7), "...123");
  EXPECT_EQ(Formatted(FormatDecimal, 9, "...", 40), "...");
}

TEST(FormatHexTest, KeepsTheLastDigitsWithLeadingZeros) {
  struct Case {
    uint32_t value;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {0x0, 1, "0"},       {0xF, 1, "F"},         {0x1A, 1, "A"},  // only the last digit
      {0x5, 2, "05"},      {0x1F1234, 6, "1F1234"}, {0xABCD, 4, "ABCD"},
      {0x12345, 4, "2345"}, {0x80, 2, "80"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatHex(c.value, c.digits), c.text) << c.value;
}

}  // namespace
}  // namespace fdu
