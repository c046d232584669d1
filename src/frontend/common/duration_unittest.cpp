/*
 * Runs the parser over tables of accepted and refused texts, and the formatter over lengths with
 * their expected wording. Each check in a table loop names its case by the text, either in its
 * message or as the expected value.
 */
#include "frontend/common/duration.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using machine::kMilli;
using machine::kSecond;
using machine::Nanos;

TEST(ParseDurationTest, ReadsNumbersWithUnits) {
  struct Case {
    const char* text;
    Nanos nanos;
  } cases[] = {
      {"12s", 12 * kSecond},         {"500ms", 500 * kMilli},
      {"2m", 120 * kSecond},         {"250us", 250'000},
      {"1.5s", 1500 * kMilli},       {"0.001s", kMilli},
      {"0.25m", 15 * kSecond},       {"0s", 0},
      {"1.000000001s", kSecond + 1},
      {"1h", 3600 * kSecond},        {"0.5h", 1800 * kSecond},
      {"12S", 12 * kSecond},         {"500MS", 500 * kMilli},
      {"2M", 120 * kSecond},         {"3Us", 3000},
  };
  for (const Case& c : cases) {
    DurationResult r = ParseDuration(c.text);
    // This has to end the test on failure, because the next check dereferences the value.
    ASSERT_TRUE(r.value.has_value()) << c.text << ": " << r.error;
    EXPECT_EQ(*r.value, c.nanos) << c.text;
  }
}

TEST(ParseDurationTest, RefusesWhatIsNotADuration) {
  // The 20 nines run over the limit while the digits are read; "200000000m" passes that loop and
  // is stopped at the unit, being 1.2e19 ns. "1.0000000001s" has ten decimals, one too many.
  for (const char* text :
       {"", "12", "s", "ms", "h", "12d", "-1s", "1.s", ".5s", "1..5s", "1e3s", "12 s", "12sec", "0x10s",
        "1.0000000001s", "99999999999999999999s", "200000000m"}) {
    DurationResult r = ParseDuration(text);
    EXPECT_FALSE(r.value.has_value()) << text;
    EXPECT_FALSE(r.error.empty()) << text;
  }
}

TEST(ParseDurationTest, QuotesTheTextShortAndEscaped) {
  DurationResult r = ParseDuration(std::string("1\x1b[2J") + std::string(200, 'x') + "s");
  ASSERT_FALSE(r.value.has_value());
  EXPECT_EQ(r.error.find('\x1b'), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("\\x1B[2J"), std::string::npos) << r.error;
  // The input alone is 206 bytes, so staying under 160 proves that the quote was cut.
  EXPECT_LT(r.error.size(), 80u + 80u) << r.error;
}

TEST(FormatDurationTest, ReadsBackAsTheSameLength) {
  struct Case {
    Nanos nanos;
    const char* text;
  } cases[] = {{600 * kSecond, "10m"}, {90 * kSecond, "90s"}, {1500 * kMilli, "1500ms"},
               {7200 * kSecond, "2h"}, {1, "1ns"},            {0, "0s"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDuration(c.nanos), c.text);
    // Only whole microseconds are read back, the smallest unit in the parser's table.
    if (c.nanos % 1000 == 0) {
      EXPECT_EQ(ParseDuration(c.text).value, c.nanos) << c.text;
    }
  }
}

}  // namespace
}  // namespace frontend
