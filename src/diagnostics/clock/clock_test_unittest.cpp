/*
 * Checks the clock test at two levels. The rules for comparing clocks and for putting the clock
 * back are called directly with tables of readings. The other tests run the program on a simulated
 * machine described by a profile, drive it with a key script, and compare the screens that the
 * script stored by name. After a run, the test's counts are read through LookAt, while Capture
 * copies the clock, the alarm vector and the interrupt masks that the run left behind.
 */
#include "diagnostics/clock/clock_test.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "test_support/fake_tests.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;
using test_support::SnapSeconds;

// Seconds are compared as plain numbers within an equal minute, so 00:00:59 against 00:01:00 is
// refused although the two are one second apart.
TEST(ClockRulesTest, AccuracyAllowsOneSecondEitherWay) {
  struct Case {
    const char* what;
    ClockReading rtc;
    DosReading dos;
    bool agrees;
  };
  // Members are filled in declaration order: seconds, minutes, hours, day, month, year, century.
  // This is 00:00:08 on 1 January 1986; DosReading takes the same order without the century.
  const ClockReading rtc8{8, 0, 0, 1, 1, 86, 19};
  const Case cases[] = {
      {"DOS 00:00:07, clock 00:00:08", rtc8, {7, 0, 0, 1, 1, 86}, true},
      {"DOS 00:00:09, clock 00:00:08", rtc8, {9, 0, 0, 1, 1, 86}, true},
      {"DOS 00:00:08, clock 00:00:08", rtc8, {8, 0, 0, 1, 1, 86}, true},
      {"DOS 00:00:07, clock 00:00:09", {9, 0, 0, 1, 1, 86, 19}, {7, 0, 0, 1, 1, 86}, false},
      {"DOS 00:01:00, clock 00:00:59", {59, 0, 0, 1, 1, 86, 19}, {0, 1, 0, 1, 1, 86}, false},
      {"year not rolled over", rtc8, {8, 0, 0, 1, 1, 85}, false},
      {"day differs", rtc8, {8, 0, 0, 31, 12, 86}, false},
      {"month differs", rtc8, {8, 0, 0, 1, 2, 86}, false},
      {"hours differ", rtc8, {8, 0, 1, 1, 1, 86}, false},
      {"the century is not compared", {8, 0, 0, 1, 1, 86, 20}, {8, 0, 0, 1, 1, 86}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClockAgreesWithDos(c.rtc, c.dos), c.agrees);
  }
}

// The carries go from the seconds upwards, with the fixed 4 seconds included. For 10:20:50 and a
// reading of 00:00:30, 50 + 30 + 4 = 84 gives second 24 and carries 1, so minute 20 becomes 21.
TEST(ClockRulesTest, TheClockIsPutBackWithTheTimeTheTestTook) {
  struct Case {
    const char* what;
    ClockReading saved;
    uint8_t h1, m1, s1;
    ClockReading expected;
  };
  // Some rows pin down less obvious results. 9 + 23 hours is 32, yet the expected hour is 0 of the
  // next day, not 8. 59 + 59 + 4 seconds is 122, so 2 remains and 2 are carried; the minutes are
  // then 59 + 59 + 2 = 120, so 0 remains and hour 9 becomes 11. 28 February is followed by 1 March
  // in 1988 too.
  const Case cases[] = {
      {"10:20:50 and 00:00:30", {50, 20, 10, 6, 10, 87, 19}, 0, 0, 30, {24, 21, 10, 6, 10, 87, 19}},
      {"no carry", {0, 0, 9, 6, 10, 87, 19}, 0, 0, 26, {30, 0, 9, 6, 10, 87, 19}},
      {"minute carry into the hour",
       {58, 59, 9, 6, 10, 87, 19},
       0,
       0,
       0,
       {2, 0, 10, 6, 10, 87, 19}},
      {"28 February to 1 March", {50, 59, 23, 28, 2, 87, 19}, 0, 0, 30, {24, 0, 0, 1, 3, 87, 19}},
      {"28 February in a leap year too",
       {50, 59, 23, 28, 2, 88, 19},
       0,
       0,
       30,
       {24, 0, 0, 1, 3, 88, 19}},
      {"30 April to 1 May", {50, 59, 23, 30, 4, 87, 19}, 0, 0, 30, {24, 0, 0, 1, 5, 87, 19}},
      {"31 December to 1 January",
       {50, 59, 23, 31, 12, 87, 19},
       0,
       0,
       30,
       {24, 0, 0, 1, 1, 88, 19}},
      {"the year after 99 is 00 of the next century",
       {50, 59, 23, 31, 12, 99, 19},
       0,
       0,
       30,
       {24, 0, 0, 1, 1, 0, 20}},
      {"a clock reading with hours and minutes",
       {0, 30, 8, 6, 10, 87, 19},
       1,
       40,
       0,
       {4, 10, 10, 6, 10, 87, 19}},
      {"a stopped clock still reads 23:59:55: past midnight, hours start again at 0",
       {0, 0, 9, 6, 10, 87, 19},
       23,
       59,
       55,
       {59, 59, 0, 7, 10, 87, 19}},
      {"sums above 119 carry two, so the clock is never given second 62 or minute 60",
       {59, 59, 9, 6, 10, 87, 19},
       0,
       59,
       59,
       {2, 0, 11, 6, 10, 87, 19}},
      {"a month the clock cannot hold is not looked up",
       {50, 59, 23, 31, 13, 87, 19},
       0,
       0,
       30,
       {24, 0, 0, 1, 1, 88, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RestoredClock(c.saved, c.h1, c.m1, c.s1), c.expected);
  }
  // Values from one digit up to 99, the largest that two BCD digits can hold, must survive the way
  // there and back.
  for (uint8_t v : std::to_array<uint8_t>({0, 7, 10, 59, 85, 99})) {
    EXPECT_EQ(FromBcd(ToBcdByte(v)), v);
  }
  // Fixed results for each direction: the round trip above would also pass if both helpers were
  // wrong in ways that cancel out.
  EXPECT_EQ(ToBcdByte(59), 0x59);
  EXPECT_EQ(FromBcd(0x31), 31);
}

// Clock test on, F5.
constexpr std::string_view kRunClockTest = "key F2\nkey Y\nkey Space\nsnap before\nkey F5\n";

struct MachineAfter {
  platform::RtcTime time;
  platform::RtcDate date;
  platform::FarPtr vector_4a;
  uint8_t master_mask = 0;
  uint8_t slave_mask = 0;
};

// The returned function keeps a reference to out, so out must outlive the run that calls it.
std::function<void(platform::Platform&)> Capture(MachineAfter& out) {
  return [&out](platform::Platform& pc) {
    out.time = pc.bios().ReadRtcTime();
    out.date = pc.bios().ReadRtcDate();
    // A vector takes four bytes from address 0000:0000 on, offset word first. Vector 4Ah is at 4Ah
    // x 4 = 128h, so its segment is read from 12Ah and goes first into the far pointer.
    out.vector_4a = {pc.memory().ReadWord({0x0000, 0x4A * 4 + 2}),
                     pc.memory().ReadWord({0x0000, 0x4A * 4})};
    out.master_mask = pc.io().In(0x21);
    out.slave_mask = pc.io().In(0xA1);
  };
}

TEST(ClockTestRun, GoodClockPassesInAboutThirtySecondsAtAnySpeed) {
  struct Case {
    const char* what;
    std::string profile;
  };
  const Case cases[] = {
      {"standard speed", ""},
      {"high speed", "[vendor]\nstart_high_speed = true\nspeed_codes = 0x41\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MachineAfter after;
    const test_support::RunResult run =
        RunOnProfile(c.profile,
                     std::string(kRunClockTest) +
                         "snap result\nkey Space\nkey Shift+Y\nkey Enter\n"
                         "snap menu\n",
                     test_support::WholeProgram, true, Capture(after));
    const test_support::Snapshot& result = run.Snap("result");
    const double seconds = SnapSeconds(result) - SnapSeconds(run.Snap("before"));
    // The alarm comes 30 clock seconds after 23:59:55; where in its second
    // the clock was when the test set it moves that by up to a second.
    EXPECT_GT(seconds, 29.0);
    EXPECT_LT(seconds, 32.0);
    EXPECT_EQ(result.Text(1, 30, 22), " Real Time Clock Test ");
    EXPECT_EQ(result.Attribute(1, 31), 0x03);
    EXPECT_EQ(result.Text(4, 5, 39), "PASSED - Real Time Clock Accuracy Test ");
    EXPECT_EQ(result.Text(5, 5, 40), "PASSED - Real Time Clock Interrupt Test ");
    EXPECT_EQ(result.Attribute(4, 5), 0x0F);
    EXPECT_EQ(result.Attribute(5, 5), 0x0F);
    EXPECT_EQ(result.Text(20, 5, 38), "Press Enter to go on to the next test.");
    // Column 11 is the E of Enter: the key's name is brighter than the text around it.
    EXPECT_EQ(result.Attribute(20, 11), 0x0F);
    EXPECT_EQ(result.Attribute(20, 5), 0x07);
    EXPECT_EQ(result.Text(22, 5, 44), "Press Esc to return to the system test menu.");
    EXPECT_EQ(result.Text(24, 1, 1), "╚");
    // Row 9 holds the 19 characters of the progress notice during the test; the result screen must
    // have cleared them.
    EXPECT_EQ(result.Text(9, 5, 19), "                   ");
    // Enter, after keys that do nothing here: no errors, so no result dialog.
    const test_support::Snapshot& menu = run.Snap("menu");
    EXPECT_EQ(menu.Text(1, 32, 18), " System Test Menu ");
    EXPECT_EQ(menu.Text(3, 27, 8), " On     ");
    const test_support::LookAt look(run);  // the run's records as it left them
    EXPECT_EQ(ClockTestData().AccuracyErrors, 0);
    EXPECT_EQ(ClockTestData().InterruptErrors, 0);
    // The clock was put back to the start time plus about the test's length
    // (the headless clock starts at 1987-10-06 09:00:00).
    EXPECT_EQ(after.date.century_bcd, 0x19);
    EXPECT_EQ(after.date.year_bcd, 0x87);
    EXPECT_EQ(after.date.month_bcd, 0x10);
    EXPECT_EQ(after.date.day_bcd, 0x06);
    EXPECT_EQ(after.time.hours_bcd, 0x09);
    EXPECT_EQ(after.time.minutes_bcd, 0x00);
    // Valid BCD bytes keep the order of the numbers they stand for, so these limits mean second 28
    // to second 40.
    EXPECT_GE(after.time.seconds_bcd, 0x28);
    EXPECT_LE(after.time.seconds_bcd, 0x40);
    // The vector and the masks are as the test found them.
    EXPECT_EQ(after.vector_4a, ClockTestData().saved_vector);
    EXPECT_EQ(after.master_mask, ClockTestData().saved_master_mask);
    EXPECT_EQ(after.slave_mask, ClockTestData().saved_slave_mask);
  }
}

// Each fault shows which check depends on what. A stopped clock neither crosses midnight nor
// reaches the alarm, so both checks fail; a fast one drifts from the DOS clock but still raises
// its alarm; an unwired alarm leaves the time itself right.
TEST(ClockTestRun, EachFaultFailsItsCheck) {
  struct Case {
    const char* what;
    std::string faults;  // [faults.rtc]
    bool accuracy_fails, interrupt_fails;
  };
  const Case cases[] = {
      {"stopped", "stopped = true\n", true, true},
      {"fast", "fast = true\n", true, false},
      {"alarm not wired", "alarm_not_wired = true\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run = RunOnProfile("[faults.rtc]\n" + c.faults,
                                                 std::string(kRunClockTest) +
                                                     "snap result\nkey Enter\nsnap dialog\nkey Y\n"
                                                     "snap errors\nkey Esc\nsnap menu\n",
                                                 test_support::WholeProgram, true);
    const test_support::Snapshot& result = run.Snap("result");
    // The shorter PASSED text is padded to the length of the ERROR text, so the comparison also
    // covers the columns after it.
    EXPECT_EQ(result.Text(4, 5, 45), c.accuracy_fails
                                         ? "ERROR - Failed Real Time Clock Accuracy Test "
                                         : "PASSED - Real Time Clock Accuracy Test       ");
    EXPECT_EQ(result.Text(5, 5, 46), c.interrupt_fails
                                         ? "ERROR - Failed Real Time Clock Interrupt Test "
                                         : "PASSED - Real Time Clock Interrupt Test       ");
    EXPECT_EQ(result.Attribute(4, 5), 0x0F);
    // A missed alarm is waited for about 33 seconds after the accuracy check.
    const double seconds = SnapSeconds(result) - SnapSeconds(run.Snap("before"));
    // Only rows with a missed alarm are timed. With about 33 seconds spent waiting, the limits
    // leave 11 to 14 seconds for the part before.
    if (c.interrupt_fails) {
      EXPECT_GT(seconds, 44.0);
      EXPECT_LT(seconds, 47.0);
    }
    const test_support::LookAt look(run);  // the run's records as it left them
    // One failed pass counts once, even for the stopped clock, where two checks fail.
    EXPECT_EQ(ErrorCounters().ClockTestErrors, 1);

    const test_support::Snapshot& dialog = run.Snap("dialog");
    EXPECT_EQ(dialog.Text(4, 5, 34), "Test complete - errors were found.");

    const test_support::Snapshot& errors = run.Snap("errors");
    EXPECT_EQ(errors.Text(1, 31, 20), " Error History File ");
    EXPECT_EQ(errors.Text(4, 5, 29), "ERROR COUNT       TEST MODULE");
    // Count at column 5, the name at column 23; accuracy first.
    int row = 6;
    // The row moves down only for a line that is expected, so the blank check below falls on row 7
    // after one failure and on row 8 after two.
    if (c.accuracy_fails) {
      EXPECT_EQ(errors.Text(row++, 1, 52), "║       1             Real Time Clock accuracy test ");
    }
    if (c.interrupt_fails) {
      EXPECT_EQ(errors.Text(row++, 1, 52), "║       1             Real Time Clock interrupt test");
    }
    EXPECT_EQ(errors.Text(row, 2, 78), std::string(78, ' '));
    EXPECT_EQ(run.Snap("menu").Text(1, 32, 18), " System Test Menu ");
  }
}

// Each script also types Esc 5 seconds into the test, well before the result. The first row adds
// no further key: had that Esc been kept, it would have closed the result screen before the
// snapshot.
TEST(ClockTestRun, ResultScreenWaitsForEnterOrEscOnly) {
  struct Case {
    const char* what;
    std::string keys;  // after the test, with the script
    std::string title;
  };
  const Case cases[] = {
      {"Esc typed during the test is thrown away", "", " Real Time Clock Test "},
      {"other keys do nothing", "key Space\nkey Y\nkey F1\n", " Real Time Clock Test "},
      {"Esc ends the run", "key Esc\n", " System Test Menu "},
      {"Enter goes on", "key Enter\n", " System Test Menu "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run =
        RunOnProfile("", std::string(kRunClockTest) + "wait 5s\nnow key Esc\n" +
                                          c.keys + "snap after\n");
    EXPECT_TRUE(run.Snap("after").Contains(c.title));
  }
}

// The fast clock fails the accuracy check in each pass, so AccuracyErrors doubles as the number of
// passes. Entry 1 is a fake test that runs between the clock test's passes and idles once, which
// gives the script a moment to store the screen.
TEST(ClockTestRun, ContinuousModeRepeatsTheTestUntilEscAndAddsUpTheCounts) {
  test_support::FakeState fakes;
  fakes.continuous = true;
  fakes.behaviour[1].present = true;
  fakes.behaviour[1].idle_once = true;  // lets the script look at the clock test's screen
  const test_support::RunResult run =
      RunOnProfile("[faults.rtc]\nfast = true\n",
                   "key F2\nkey Y\nkey Space\nkey Down\nkey Space\nkey F5\nsnap pass1\nwait 40s\n"
                   "now key Esc\nsnap dialog\nkey Y\nsnap errors\n",
                   test_support::FakeTestProgram(fakes), true);
  // Between two passes: the clock test's screen, with no wait for Enter.
  const test_support::Snapshot& pass1 = run.Snap("pass1");
  EXPECT_EQ(pass1.Text(1, 30, 22), " Real Time Clock Test ");
  EXPECT_EQ(pass1.Text(4, 5, 68),
            "Warning:  The battery powered real time clock and the DOS clock will");
  EXPECT_EQ(pass1.Text(5, 5, 68),
            "both be changed during this test.  You will have to go to the \"Setup");
  EXPECT_EQ(pass1.Text(6, 5, 56), "System Configuration\" screen to set the real time clock.");
  EXPECT_EQ(pass1.Text(9, 5, 19), "Test in progress...");
  EXPECT_EQ(pass1.Text(10, 5, 42), "It will take about 30 seconds to complete.");
  // The row of the Enter prompt stays blank, as no key is waited for between passes.
  EXPECT_EQ(pass1.Text(20, 2, 78), std::string(78, ' '));
  EXPECT_EQ(pass1.Text(22, 5, 75),
            "Press Esc to return to the system test menu, after it is completed.        ");
  EXPECT_EQ(pass1.Attribute(22, 11), 0x0F);
  EXPECT_EQ(pass1.Attribute(22, 15), 0x07);

  const test_support::LookAt look(run);  // the run's records as it left them
  const uint16_t passes = ClockTestData().AccuracyErrors;
  EXPECT_GE(passes, 2);
  EXPECT_EQ(ClockTestData().InterruptErrors, 0);
  EXPECT_EQ(ErrorCounters().ClockTestErrors, passes);
  size_t runs = 0;
  for (size_t at = 0; (at = fakes.log.find("run1", at)) != std::string::npos; ++at) ++runs;
  // The Esc came during the last clock test pass and ended the run at the
  // poll after it, before entry 1 ran again.
  EXPECT_EQ(runs + 1, passes);
  EXPECT_EQ(run.Snap("dialog").Text(4, 5, 34), "Test complete - errors were found.");
  // The count is right-aligned in five columns: 2 passes give four blanks and a 2.
  const std::string count = std::to_string(passes);
  EXPECT_EQ(run.Snap("errors").Text(6, 5, 47), std::string(5 - count.size(), ' ') + count +
                                                   "             Real Time Clock accuracy test");
}

}  // namespace
}  // namespace fdu
