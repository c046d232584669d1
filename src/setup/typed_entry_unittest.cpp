// Typed dates, times and drive types, and the setup clock's rollover.
#include "setup/typed_entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console_state.h"
#include "console/pc.h"
#include "console/print.h"
#include "setup/setup_clock_tick.h"
#include "setup/setup_config.h"
#include "test_support/fresh_records.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// The span points into `text`, so the string has to live until the commit call returns.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Runs `body` in a run of its own on a fresh machine.
void OnMachine(const std::function<void()>& body) {
  // Each call builds a new fixture. The tests loop over their cases inside one call, so they share
  // its machine and must reset the clock, flags and message line themselves.
  test_support::MachineFixture fixture;
  fixture.RunCode([&](int) { body(); });
}

// The message line as the screen shows it, from column 2, blanks trimmed.
std::string MessageLine() {
  std::string text;
  for (uint16_t column = 1; column < 80; ++column) {
    // A text cell takes two bytes with the character first, so cells are addressed by twice their
    // index: row 24, column 1 is at (24 * 80 + 1) * 2 = 3842. Column 0 is left out.
    text += static_cast<char>(
        Pc().memory().ReadByte({0xB800, static_cast<uint16_t>((24 * 80 + column) * 2)}));
  }
  // On an all-blank line find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is
  // an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Writes the record directly, without the checks of CommitDate and CommitTime and without touching
// ClockChanged.
void SetClock(uint8_t year, uint8_t month, uint8_t day, uint8_t h, uint8_t m, uint8_t s) {
  SetupConfig& c = Config();
  c.Year = year;
  c.Month = month;
  c.Day = day;
  c.Hours = h;
  c.Minutes = m;
  c.Seconds = s;
}

// The expected wording is spelled out here because the program's own constants are local to their
// source file.
constexpr const char* kDateFormat =
    "The date must be entered in the following numeric format:  MM/DD/YY";
constexpr const char* kTimeFormat =
    "The time must be entered in 24-hour format:  HH:MM:SS or HH:MM";

// For a refused entry the three numbers are not looked at; the test compares the clock with its
// starting date instead.
struct DateCase {
  std::string typed;
  const char* message;  // nullptr: accepted
  uint8_t month, day, year;
};

// The two messages separate form from value: "1/1/100" scans as three numbers and is an invalid
// date, while "1/256/8" has a number beyond a byte and fails as a format error.
TEST(CommitDateTest, AcceptsTheNumericFormsAndRefusesTheRest) {
  // The clock stands at 3/15/87 before each entry.
  const DateCase cases[] = {
      {"10-6", nullptr, 10, 6, 87},
      {"10/6/87", nullptr, 10, 6, 87},
      {"10 /6/87", nullptr, 10, 6, 87},
      {" 1- 5-88", nullptr, 1, 5, 88},
      {"2/29/88", nullptr, 2, 29, 88},
      {"12/31/99", nullptr, 12, 31, 99},
      {"1/1/0", nullptr, 1, 1, 0},
      {"2/29", "Invalid date.", 0, 0, 0},  // the year stays 87: no leap year
      {"2/29/87", "Invalid date.", 0, 0, 0},
      {"2/30/88", "Invalid date.", 0, 0, 0},
      {"13/1/88", "Invalid date.", 0, 0, 0},
      {"0/10/88", "Invalid date.", 0, 0, 0},
      {"4/31/88", "Invalid date.", 0, 0, 0},
      {"4/0/88", "Invalid date.", 0, 0, 0},
      {"1/1/100", "Invalid date.", 0, 0, 0},
      {"10/6/", kDateFormat, 0, 0, 0},
      {"10.6.87", kDateFormat, 0, 0, 0},
      {"10", kDateFormat, 0, 0, 0},
      {"10/", kDateFormat, 0, 0, 0},
      {"/6/87", kDateFormat, 0, 0, 0},
      {"10/6/87x", kDateFormat, 0, 0, 0},
      {"1/256/8", kDateFormat, 0, 0, 0},
      {"10/6\x1b", kDateFormat, 0, 0, 0},
  };
  OnMachine([&] {
    for (const DateCase& c : cases) {
      SCOPED_TRACE(c.typed);
      SetClock(87, 3, 15, 12, 0, 0);
      SetupFlags() = SetupStatus{};
      // Clears the line, so a message left by the previous case cannot pass for this one's.
      ShowMessage("");
      CommitDate(Bytes(c.typed));
      const bool refused = c.message != nullptr;
      if (refused) {
        EXPECT_EQ(MessageLine(), c.message);
      } else {
        EXPECT_EQ(Config().Month, c.month);
        EXPECT_EQ(Config().Day, c.day);
        EXPECT_EQ(Config().Year, c.year);
      }
      EXPECT_EQ(SetupFlags().EntryRejected, refused);
      // Exactly one of the two flags is set after an entry: EntryRejected when refused,
      // ClockChanged when accepted.
      EXPECT_EQ(SetupFlags().ClockChanged, !refused);
      if (refused) {
        EXPECT_EQ(Config().Month, 3);
        EXPECT_EQ(Config().Day, 15);
        EXPECT_EQ(Config().Year, 87);
      }
    }
  });
}

// As in DateCase, a null message marks an accepted entry, and the numbers count only then.
struct TimeCase {
  std::string typed;
  const char* message;
  uint8_t hours, minutes, seconds;
};

// "24:00" has the right form and fails on its value, but "300:00" does not fit in a byte and so
// gets the format message.
TEST(CommitTimeTest, AcceptsHoursMinutesAndOptionalSeconds) {
  const TimeCase cases[] = {
      {"16:45", nullptr, 16, 45, 0},          {"16:45:30", nullptr, 16, 45, 30},
      {" 0: 0: 0", nullptr, 0, 0, 0},         {"23:59:59", nullptr, 23, 59, 59},
      {"24:00", "Invalid time.", 0, 0, 0},    {"12:60", "Invalid time.", 0, 0, 0},
      {"12:00:60", "Invalid time.", 0, 0, 0}, {"16:45:", kTimeFormat, 0, 0, 0},
      {"16", kTimeFormat, 0, 0, 0},           {"16-45", kTimeFormat, 0, 0, 0},
      {"16:45:0:", kTimeFormat, 0, 0, 0},     {"300:00", kTimeFormat, 0, 0, 0},
  };
  OnMachine([&] {
    for (const TimeCase& c : cases) {
      SCOPED_TRACE(c.typed);
      // The starting seconds are 2, so "16:45" ending with 0 shows that missing seconds are
      // zeroed, not kept from the clock.
      SetClock(87, 10, 6, 9, 1, 2);
      SetupFlags() = SetupStatus{};
      ShowMessage("");
      CommitTime(Bytes(c.typed));
      if (c.message != nullptr) {
        EXPECT_EQ(MessageLine(), c.message);
        EXPECT_TRUE(SetupFlags().EntryRejected);
        EXPECT_FALSE(SetupFlags().ClockChanged);
        EXPECT_EQ(Config().Hours, 9);
        EXPECT_EQ(Config().Minutes, 1);
        EXPECT_EQ(Config().Seconds, 2);
      } else {
        EXPECT_FALSE(SetupFlags().EntryRejected);
        EXPECT_TRUE(SetupFlags().ClockChanged);
        EXPECT_EQ(Config().Hours, c.hours);
        EXPECT_EQ(Config().Minutes, c.minutes);
        EXPECT_EQ(Config().Seconds, c.seconds);
      }
    }
  });
}

TEST(CommitDriveTypeTest, TakesZeroOrATypeWithARecord) {
  struct Case {
    std::string typed;
    bool accepted;
    uint8_t type;
  };
  // The refusals differ in cause: 15 and 24 have no record, 256 does not fit in a byte, "2 3" has
  // text after the number, and the last three contain no digit.
  const Case cases[] = {
      {"0", true, 0},   {"23", true, 23},   {" 16 ", true, 16}, {"1", true, 1},
      {"15", false, 0}, {"24", false, 0},   {"256", false, 0},  {"2 3", false, 0},
      {"x", false, 0},  {"\x1b", false, 0}, {"   ", false, 0},
  };
  OnMachine([&] {
    for (const Case& c : cases) {
      for (bool drive_d : {false, true}) {
        SCOPED_TRACE(c.typed + (drive_d ? " on D" : " on C"));
        // Both drives start at 7, a type that no accepted case uses, so a missing write or a write
        // to the wrong drive shows up below.
        Config().HardDiskTypeC = 7;
        Config().HardDiskTypeD = 7;
        SetupFlags() = SetupStatus{};
        ShowMessage("");
        CommitDriveType(drive_d, Bytes(c.typed));
        const uint8_t expected = c.accepted ? c.type : 7;
        EXPECT_EQ(drive_d ? Config().HardDiskTypeD : Config().HardDiskTypeC, expected);
        // The drive that was not addressed must keep its type whether the entry was accepted or
        // refused.
        EXPECT_EQ(drive_d ? Config().HardDiskTypeC : Config().HardDiskTypeD, 7);
        EXPECT_EQ(MessageLine(),
                  c.accepted
                      ? ""
                      : "Invalid drive type.  Press the \"Help\" key for a list of valid types.");
        // The key that ended the typing still runs after a refused type.
        EXPECT_FALSE(SetupFlags().EntryRejected);
      }
    }
  });
}

// Sets a time, advances it by one second and compares all six parts. The February cases cover both
// kinds of year: 2/28/87 goes on to 3/1, but 2/28/88 to 2/29. The year wraps from 99 to 0.
TEST(SetupClockTest, OneSecondRollsOverIntoTheNextDayMonthAndYear) {
  const test_support::FreshRecords run;
  struct Case {
    uint8_t from[6];  // year, month, day, hours, minutes, seconds
    uint8_t to[6];
  };
  const Case cases[] = {
      {{87, 10, 6, 9, 5, 7}, {87, 10, 6, 9, 5, 8}},
      {{87, 10, 6, 9, 5, 59}, {87, 10, 6, 9, 6, 0}},
      {{87, 10, 6, 9, 59, 59}, {87, 10, 6, 10, 0, 0}},
      {{87, 10, 6, 23, 59, 59}, {87, 10, 7, 0, 0, 0}},
      {{87, 4, 30, 23, 59, 59}, {87, 5, 1, 0, 0, 0}},
      {{88, 2, 28, 23, 59, 59}, {88, 2, 29, 0, 0, 0}},
      {{88, 2, 29, 23, 59, 59}, {88, 3, 1, 0, 0, 0}},
      {{87, 2, 28, 23, 59, 59}, {87, 3, 1, 0, 0, 0}},
      {{87, 12, 31, 23, 59, 59}, {88, 1, 1, 0, 0, 0}},
      {{99, 12, 31, 23, 59, 59}, {0, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetClock(c.from[0], c.from[1], c.from[2], c.from[3], c.from[4], c.from[5]);
    AdvanceSetupClock();
    const SetupConfig& k = Config();
    const uint8_t got[6] = {k.Year, k.Month, k.Day, k.Hours, k.Minutes, k.Seconds};
    for (int i = 0; i < 6; ++i) {
      // The parts are bytes, which a stream would print as characters; the casts to int make the
      // failure text readable.
      EXPECT_EQ(got[i], c.to[i]) << "from " << int(c.from[1]) << "/" << int(c.from[2]) << "/"
                                 << int(c.from[0]) << " part " << i;
    }
  }
  // A one-digit month or hour is padded with a blank, the later parts with a zero: month 1, day 5
  // reads " 1/05/88".
  SetClock(88, 1, 5, 9, 5, 7);
  EXPECT_EQ(SetupDateText(), " 1/05/88");
  EXPECT_EQ(SetupTimeText(), " 9:05:07");
  SetClock(87, 10, 6, 16, 45, 0);
  EXPECT_EQ(SetupDateText(), "10/06/87");
  EXPECT_EQ(SetupTimeText(), "16:45:00");
}

}  // namespace
}  // namespace fdu
