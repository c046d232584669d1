/*
 * Two tables pin down ParseDuration: accepted spellings must give an exact nanosecond count, and
 * refused ones must give no value together with a non-empty error.
 */
#include "frontend/headless/duration.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using machine::kMilli;
using machine::kSecond;
using machine::Nanos;

TEST(ParseDurationTest, ReadsNumbersWithUnits) {
  // The last row uses all nine allowed decimals, so rounding to a coarser unit would lose its one
  // extra nanosecond.
  struct Case {
    const char* text;
    Nanos nanos;
  } cases[] = {
      {"12s", 12 * kSecond},         {"500ms", 500 * kMilli},
      {"2m", 120 * kSecond},         {"250us", 250'000},
      {"1.5s", 1500 * kMilli},       {"0.001s", kMilli},
      {"0.25m", 15 * kSecond},       {"0s", 0},
      {"1.000000001s", kSecond + 1},
  };
  for (const Case& c : cases) {
    DurationResult r = ParseDuration(c.text);
    ASSERT_TRUE(r.value.has_value()) << c.text << ": " << r.error;
    EXPECT_EQ(*r.value, c.nanos) << c.text;
  }
}

TEST(ParseDurationTest, RefusesWhatIsNotADuration) {
  // The last row is well formed but too long: 200000000 minutes make 1.2e19 ns, more than a signed
  // 64-bit count holds.
  for (const char* text :
       {"", "12", "s", "ms", "12h", "-1s", "1.s", ".5s", "1..5s", "1e3s", "12 s", "12sec", "0x10s",
        "1.0000000001s", "99999999999999999999s", "200000000m"}) {
    DurationResult r = ParseDuration(text);
    EXPECT_FALSE(r.value.has_value()) << text;
    EXPECT_FALSE(r.error.empty()) << text;
  }
}

}  // namespace
}  // namespace frontend
