/*
 * Checks the clock speed tests at two levels. Tables of values go straight to the judging
 * functions first; then scripted runs start the test program on a machine profile, press keys,
 * turn the speed switch and take named snapshots of the screen. A run is judged from the text and
 * attributes in its snapshots and, in many cases, from the counters it left. Those counters come
 * through the program's own accessors, so a LookAt on the run has to exist before they are read.
 * The profile's speed codes, clock rates and faults decide which path the program takes and which
 * verdict is due.
 */
#include "diagnostics/frontpanel/speed_switch_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support/fake_tests.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;
using test_support::SnapSeconds;

// Holds the three verdict functions to their limits without running a machine. The values sit on
// both sides of each boundary, so a changed mask, comparison or tolerance shows up here before it
// blurs a scripted run.
TEST(SpeedRulesTest, CodesAndTimings) {
  struct CodeCase {
    uint8_t codes;
    bool above;
  };
  // The codes carry the high speed in the upper nibble and the standard speed in the lower. 0x31
  // gives 1 < 3 and passes, 0x13 gives 3 < 1 and fails, and equal nibbles as in 0x11 fail too
  // because the comparison is strict. The first element has to name its type: the loop takes the
  // list's element type from it, and the bare pairs convert to that.
  for (const CodeCase& c : {CodeCase{0x31, true}, {0x20, true}, {0x40, true}, {0x11, false},
                            {0x13, false}, {0x00, false}}) {
    SCOPED_TRACE(c.codes);
    EXPECT_EQ(HighCodeAboveStandard(c.codes), c.above);
  }

  struct MatchCase {
    uint8_t state;
    uint8_t codes;
    bool match;
  };
  // State 0x88 is judged by the upper nibble, which must be at least 2, with the whole code 0x10
  // as the one exception: 0x10 passes while 0x12 and 0x11 fail. State 0x86 is judged by the lower
  // nibble, which must be below 2: 0x41 passes, 0x42 fails. The states 0x08 and 0x06 show that the
  // switch-enabled bit has no say in the verdict.
  for (const MatchCase& c : {MatchCase{0x88, 0x10, true}, {0x88, 0x12, false}, {0x88, 0x21, true},
                             {0x08, 0x31, true}, {0x88, 0x11, false}, {0x86, 0x41, true},
                             {0x86, 0x42, false}, {0x06, 0x40, true},
                             // A state that is neither 6 nor 8 is judged as standard.
                             {0x87, 0x41, true}, {0x87, 0x32, false}}) {
    SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.codes));
    EXPECT_EQ(SpeedCodesMatch(c.state, c.codes), c.match);
  }

  struct TimingCase {
    uint8_t state;
    uint8_t second;
    bool pass;
  };
  // Three windows of one second either way: 30 to 32 for the standard speed, 18 to 20 and 14 to 16
  // for the high ones. 17 lies in the gap between the two high windows and fails. State 0x87 is
  // neither standard nor high, so it passes at 31 as well as at 19: the first test refuses only
  // the high state, the second only the standard one.
  const TimingCase timings[] = {
      {0x86, 30, true}, {0x86, 31, true},  {0x86, 32, true},  {0x86, 29, false},
      {0x86, 33, false}, {0x86, 19, false}, {0x86, 15, false}, {0x88, 14, true},
      {0x88, 15, true},  {0x88, 16, true},  {0x88, 18, true},  {0x88, 19, true},
      {0x88, 20, true},  {0x88, 17, false}, {0x88, 31, false}, {0x88, 21, false},
      {0x88, 13, false}, {0x87, 31, true},  {0x87, 19, true},
  };
  // The weekday is 2 here and 0 in the date the check sets, and the times below carry 50
  // hundredths. Neither field is compared, so a clock that fills them in must still pass.
  const platform::DosDate start_date = {1985, 1, 1, 2};
  for (const TimingCase& c : timings) {
    SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.second));
    EXPECT_EQ(TimingMatchesSpeed(c.state, start_date, {0, 0, c.second, 50}), c.pass);
  }
  // A DOS clock that went on past the minute, or to another day, fails.
  EXPECT_FALSE(TimingMatchesSpeed(0x86, start_date, {0, 1, 31, 0}));
  // The seconds stay at 31, which state 0x86 accepts, so these refusals can come only from the
  // hour, the day and the year.
  EXPECT_FALSE(TimingMatchesSpeed(0x86, start_date, {1, 0, 31, 0}));
  EXPECT_FALSE(TimingMatchesSpeed(0x86, {1985, 1, 2, 3}, {0, 0, 31, 0}));
  EXPECT_FALSE(TimingMatchesSpeed(0x86, {1986, 1, 1, 3}, {0, 0, 31, 0}));
}

// The speed switch test on (the front panel variant, row 15), F5.
constexpr std::string_view kRunSwitchTest = "key F2\nkey Y\nkey End\nkey Space\nkey F5\n";
// The speed check on (the variant without the panel, row 12), F5.
constexpr std::string_view kRunSpeedCheck = "key F2\nkey Y\nkey End\nkey Space\nkey F5\n";
// Ends inside the [vendor] section and with a line break, so a case can append further vendor keys
// such as speed_codes directly.
constexpr std::string_view kNoPanel = "[vendor]\nfront_panel = false\n";

// Runs SpeedSwitchTest through the menu for two good and two bad codes. The test switches a
// control bit on while it reads the codes, so the run also looks at the panel state afterwards to
// see the earlier control value back.
TEST(SpeedSwitchTestRun, HighCodeAboveStandardPassesAndTheControlValueIsPutBack) {
  struct Case {
    const char* codes;
    bool passes;
  };
  for (const Case& c : {Case{"0x31", true}, {"0x20", true}, {"0x11", false}, {"0x13", false}}) {
    SCOPED_TRACE(c.codes);
    // Starts at a value the later comparison with 0x00 cannot accept, so a callback that never ran
    // fails the test too.
    uint8_t state_after = 0xFF;
    const test_support::RunResult run = RunOnProfile(
        std::string("[vendor]\nspeed_codes = ") + c.codes + "\n",
        std::string(kRunSwitchTest) + "snap result\nkey Space\nkey Enter\nsnap next\nkey Y\n"
                                      "snap errors\n",
        test_support::WholeProgram, true,
        [&](platform::Platform& pc) { state_after = pc.bios().Vendor(0x0700).al(); });
    const test_support::Snapshot& result = run.Snap("result");
    EXPECT_EQ(result.Text(1, 28, 25), " Clock Speed Switch Test ");
    EXPECT_EQ(result.Attribute(1, 28), 0x03);
    EXPECT_EQ(result.Text(4, 5, 39), c.passes ? "PASSED - Clock Speed Switch Test       "
                                              : "ERROR - Failed Clock Speed Switch Test ");
    EXPECT_EQ(result.Attribute(4, 5), 0x0F);
    EXPECT_EQ(result.Text(20, 5, 38), "Press Enter to go on to the next test.");
    EXPECT_EQ(result.Text(22, 5, 44), "Press Esc to return to the system test menu.");
    EXPECT_EQ(state_after, 0x00);  // control value 0 again, standard speed
    const test_support::LookAt look(run);  // the run's records as it left them
    // One run adds at most one error. With 0x11 all three readings fail and the local count
    // reaches 3, yet SpeedSwitchErrors goes up only from 0 to 1.
    EXPECT_EQ(ErrorCounters().SpeedSwitchErrors, c.passes ? 0 : 1);
    if (c.passes) {
      EXPECT_EQ(run.Snap("next").Text(1, 32, 18), " System Test Menu ");
    } else {
      // After a failure the same Enter leads to the dialog instead of the menu, and the Y that
      // follows in the script opens the error list. In a passing case that Y is still sent, but
      // its snapshot is not looked at.
      EXPECT_EQ(run.Snap("next").Text(4, 5, 34), "Test complete - errors were found.");
      const test_support::Snapshot& errors = run.Snap("errors");
      EXPECT_EQ(errors.Text(6, 1, 50), "║       1             Clock Speed Switch Test     ");
      // The row below must be blank: both speed tests share one counter, and only the front panel
      // variant registers a function that lists it.
      EXPECT_EQ(errors.Text(7, 2, 40), std::string(40, ' '));
    }
  }
}

// Follows the single mode of SpeedCheckTest on a BIOS with speed codes: the first screen, an
// optional press of the switch, then the verdict for the speed in force after Enter.
TEST(SpeedCheckTestRun, ShowsTheSpeedTakesTheSwitchAndChecksTheCodes) {
  struct Case {
    const char* what;
    std::string profile;
    bool press_switch;
    const char* speed_line;
    const char* switch_line;
    const char* enter_line;
    bool passes;
  };
  const std::string no_panel(kNoPanel);
  // The verdict belongs to the speed after the switch. Codes 12h fail either way: at high speed
  // the upper nibble 1 is below 2, at standard speed the lower nibble 2 is not. In the last case
  // the switch is pressed but disabled. Codes 42h would pass at high speed, since 4 is at least 2,
  // so the expected failure also proves that the press left the machine at standard speed.
  const Case cases[] = {
      {"standard, codes 31h", no_panel, false, "System is running in standard speed mode.",
       "Press the front panel switch to change the system clock speed.",
       "Then press Enter to continue the test.", true},
      {"switched to high, codes 31h", no_panel, true, "System is running in standard speed mode.",
       "Press the front panel switch to change the system clock speed.",
       "Then press Enter to continue the test.", true},
      {"started high, codes 12h", no_panel + "speed_codes = 0x12\nstart_high_speed = true\n", false,
       "System is running in high speed mode.",
       "Press the front panel switch to change the system clock speed.",
       "Then press Enter to continue the test.", false},
      {"switched to standard, codes 12h", no_panel + "speed_codes = 0x12\nstart_high_speed = true\n",
       true, "System is running in high speed mode.",
       "Press the front panel switch to change the system clock speed.",
       "Then press Enter to continue the test.", false},
      {"switch disabled, codes 42h", no_panel + "speed_codes = 0x42\nspeed_switch = false\n", true,
       "System is running in standard speed mode.",
       "The front panel switch is disabled, so the system speed cannot be changed.",
       "Press Enter to continue the test.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first snapshot comes before the switch is turned, which is why speed_line names the
    // starting speed even in the switched cases. Space precedes Enter to show that the wait passes
    // over other keys: had it ended the wait, the Enter would have dismissed the result before its
    // snapshot.
    const test_support::RunResult run = RunOnProfile(
        c.profile,
        std::string(kRunSpeedCheck) + "snap ask\n" + (c.press_switch ? "switch speed\n" : "") +
            "key Space\nkey Enter\nsnap result\n",
        test_support::WholeProgram, true);
    const test_support::Snapshot& ask = run.Snap("ask");
    EXPECT_EQ(ask.Text(1, 28, 25), " Clock Speed Switch Test ");
    EXPECT_EQ(ask.Text(4, 5, 71),
              "Warning:  This test changes the DOS time and date.  The battery powered");
    EXPECT_EQ(ask.Text(5, 5, 70),
              "real time clock will not be affected, so you can restore the DOS clock");
    EXPECT_EQ(ask.Text(6, 5, 24), "by rebooting the system.");
    EXPECT_EQ(ask.Text(8, 5, 45), std::string(c.speed_line).append(45 - strlen(c.speed_line), ' '));
    EXPECT_EQ(ask.Text(9, 5, static_cast<int>(strlen(c.switch_line))), c.switch_line);
    EXPECT_EQ(ask.Text(11, 5, static_cast<int>(strlen(c.enter_line))), c.enter_line);
    // The word moves with the wording: "Then press Enter" puts it at column 5 + 11 = 16, "Press
    // Enter" at 5 + 6 = 11. The cell five columns on is the blank after the word, where the body
    // colour must be back.
    const int enter_at = 5 + static_cast<int>(std::string(c.enter_line).find("Enter"));
    EXPECT_EQ(ask.Attribute(11, enter_at), 0x0F);
    EXPECT_EQ(ask.Attribute(11, enter_at + 5), 0x07);
    EXPECT_EQ(ask.Text(22, 5, 44), "Press Esc to return to the system test menu.");
    EXPECT_EQ(ask.Attribute(22, 11), 0x0F);
    const test_support::Snapshot& result = run.Snap("result");
    EXPECT_EQ(result.Text(1, 28, 25), " Clock Speed Switch Test ");
    EXPECT_EQ(result.Text(4, 5, 38), c.passes ? "PASSED - Clock Speed Switch Test      "
                                              : "ERROR - Failed Clock Speed Switch Test");
    const test_support::LookAt look(run);  // the run's records as it left them
    EXPECT_EQ(SpeedSwitchTestData().SpeedFailures, c.passes ? 0 : 1);
  }
}

// Esc makes AskForTheSwitch return false, and SpeedCheckTest returns before it reads a code or
// counts anything, so both counters stay at zero and the menu comes straight back.
TEST(SpeedCheckTestRun, EscOnTheFirstScreenLeavesWithoutAResult) {
  const test_support::RunResult run = RunOnProfile(
      kNoPanel, std::string(kRunSpeedCheck) + "key Space\nkey Esc\nsnap after\n");
  EXPECT_EQ(run.Snap("after").Text(1, 32, 18), " System Test Menu ");
  const test_support::LookAt look(run);  // the run's records as it left them
  EXPECT_EQ(ErrorCounters().SpeedSwitchErrors, 0);
  EXPECT_EQ(SpeedSwitchTestData().SpeedFailures, 0);
}

// Speed code 0x05 means that the BIOS has no codes, which sends SpeedCheckTest to the timing loop.
// The runs check the verdict, the progress screen and how long the loop really took.
TEST(SpeedCheckTestRun, WithoutCodesTheBusyLoopIsTimedAgainstTheDosClock) {
  const std::string no_codes = "[vendor]\nfront_panel = false\nspeed_codes = 0x05\n";
  struct Case {
    const char* what;
    std::string profile;
    bool press_switch;
    double seconds;
    bool passes;
  };
  // The loop's time falls as the clock rises: 31.1 s at 6 MHz becomes 31.1 * 6 / 10, about 18.7 s,
  // at 10 MHz and about 14.9 s at 12.5 MHz. A standard clock of 8 MHz needs a little over 23 s,
  // which lies in none of the windows. The last two cases take the standard time while the BIOS
  // reports high speed, and fail for that mismatch.
  const Case cases[] = {
      {"6 MHz standard", no_codes, false, 31.1, true},
      {"10 MHz high", no_codes + "high_mhz = 10\n", true, 18.7, true},
      {"12.5 MHz high", no_codes + "high_mhz = 12.5\n", true, 14.9, true},
      {"8 MHz standard", no_codes + "standard_mhz = 8\n", false, 23.4, false},
      {"6 MHz high", no_codes + "high_mhz = 6\n", true, 31.1, false},
      {"stuck at the standard clock",
       no_codes + "[faults.clock_select]\nstuck_standard = true\n", true, 31.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DosTime dos_after;
    const test_support::RunResult run = RunOnProfile(
        c.profile,
        std::string(kRunSpeedCheck) + (c.press_switch ? "switch speed\n" : "") +
            "key Space\nkey Enter\nwait 1s\nnow snap timing\nsnap result\n",
        test_support::WholeProgram, true,
        [&](platform::Platform& pc) { dos_after = pc.dos().GetTime(); });
    const test_support::Snapshot& timing = run.Snap("timing");
    const test_support::Snapshot& result = run.Snap("result");
    // Here the line shows the speed after the switch, because SpeedCheckTest reads the state again
    // once Enter has been pressed. The shorter text is padded to 41 columns so that remains of the
    // longer one would be noticed.
    EXPECT_EQ(timing.Text(8, 5, 41), c.press_switch ? "System is running in high speed mode.    "
                                                    : "System is running in standard speed mode.");
    EXPECT_EQ(timing.Text(9, 5, 62), std::string(62, ' '));
    EXPECT_EQ(timing.Text(10, 5, 19), "Test in progress...");
    EXPECT_EQ(timing.Text(11, 5, 42), c.press_switch
                                          ? "It will take about 20 seconds to complete."
                                          : "It will take about 30 seconds to complete.");
    EXPECT_EQ(timing.Text(22, 5, 44), std::string(44, ' '));  // single mode: no Esc line
    // The first snapshot is taken one second after Enter, with the loop already running, so that
    // second is missing from the difference.
    EXPECT_NEAR(SnapSeconds(result) - SnapSeconds(timing), c.seconds - 1.0, 0.2);
    EXPECT_EQ(result.Text(4, 5, 38), c.passes ? "PASSED - Clock Speed Switch Test      "
                                              : "ERROR - Failed Clock Speed Switch Test");
    // The DOS clock runs on from the test moment.
    EXPECT_EQ(dos_after.hour, 0);
    EXPECT_EQ(dos_after.minute, 0);
  }
}

// In continuous mode a BIOS with codes gets SpeedSwitchTest in place of the speed check. Codes 11h
// tell the two apart: the speed check would pass them at standard speed, since 1 is below 2, while
// the switch test fails them because 1 is not above 1.
TEST(SpeedCheckTestRun, ContinuousModeRunsTheSwitchTestWhereThereAreCodes) {
  test_support::FakeState fakes;
  fakes.continuous = true;
  fakes.behaviour[0].present = true;
  fakes.behaviour[0].idle_once = true;  // lets the script look between passes
  const test_support::RunResult run =
      RunOnProfile(std::string(kNoPanel) + "speed_codes = 0x11\n",
                   "key F2\nkey Y\nkey Space\nkey End\nkey Space\nkey F5\nsnap pass1\nkey Space\n"
                   "snap pass2\nwait 1s\nnow key Esc\nsnap dialog\nkey Y\nsnap errors\n",
                   test_support::FakeTestProgram(fakes), true);
  // Between passes: the switch test's result, with no wait for Enter.
  for (const char* name : {"pass1", "pass2"}) {
    const test_support::Snapshot& pass = run.Snap(name);
    EXPECT_EQ(pass.Text(1, 28, 25), " Clock Speed Switch Test ");
    EXPECT_EQ(pass.Text(4, 5, 38), "ERROR - Failed Clock Speed Switch Test");
    EXPECT_EQ(pass.Text(20, 5, 38), std::string(38, ' '));
  }
  const test_support::LookAt look(run);  // the run's records as it left them
  // The number of passes before the Esc is not fixed, so only a lower limit is tested, and the
  // expected list line is built from the count the run reached.
  EXPECT_GE(ErrorCounters().SpeedSwitchErrors, 2);
  EXPECT_EQ(run.Snap("dialog").Text(4, 5, 34), "Test complete - errors were found.");
  const std::string count = std::to_string(ErrorCounters().SpeedSwitchErrors);
  EXPECT_EQ(run.Snap("errors").Text(6, 5, 41),
            std::string(5 - count.size(), ' ') + count + "             Clock Speed Switch Test");
}

// The BIOS reports high speed while the clock stays at the standard rate, so the timing fails on
// each completed pass. No question is asked in continuous mode, so the script presses neither the
// switch nor Enter.
TEST(SpeedCheckTestRun, ContinuousTimingCountsEveryPassAfterAFailedCheck) {
  test_support::FakeState fakes;
  fakes.continuous = true;
  const test_support::RunResult run = RunOnProfile(
      "[vendor]\nfront_panel = false\nspeed_codes = 0x05\nstart_high_speed = true\n"
                  "[faults.clock_select]\nstuck_standard = true\n",
      "key F2\nkey Y\nkey End\nkey Space\nkey F5\nwait 1s\nnow snap timing\nwait 60s\n"
      "now key Esc\nsnap dialog\n",
      test_support::FakeTestProgram(fakes), true);
  const test_support::Snapshot& timing = run.Snap("timing");
  EXPECT_EQ(timing.Text(8, 5, 37), "System is running in high speed mode.");
  EXPECT_EQ(timing.Text(11, 5, 42), "It will take about 20 seconds to complete.");
  EXPECT_EQ(timing.Text(22, 5, 67),
            "Press Esc to return to the system test menu, after it is completed.");
  EXPECT_EQ(timing.Attribute(22, 11), 0x0F);
  // Passes of about 32.4 s: two ended in the first 61 s, the third is where the Esc stopped it.
  const test_support::LookAt look(run);  // the run's records as it left them
  // SpeedFailures carries over from pass to pass, and SpeedCheckTest adds to SpeedSwitchErrors
  // whenever it is not zero. Two failed passes therefore leave 2 in both.
  EXPECT_EQ(SpeedSwitchTestData().SpeedFailures, 2);
  EXPECT_EQ(ErrorCounters().SpeedSwitchErrors, 2);
  EXPECT_EQ(run.Snap("dialog").Text(4, 5, 34), "Test complete - errors were found.");
}

// Fails the switch test once with codes 13h, leaves the dialog with N, turns the entry off with
// Space and asks for the list with F6. The line must still appear, and only once.
TEST(SpeedErrorsTest, TheLineIsListedOnceEvenWithTheEntryOff) {
  const test_support::RunResult run =
      RunOnProfile("[vendor]\nspeed_codes = 0x13\n",
                   std::string(kRunSwitchTest) +
                       "key Enter\nkey N\nkey Space\nkey F6\nsnap errors\n",
                   test_support::WholeProgram, true);
  const test_support::Snapshot& errors = run.Snap("errors");
  EXPECT_EQ(errors.Text(1, 31, 20), " Error History File ");
  EXPECT_EQ(errors.Text(6, 5, 41), "    1             Clock Speed Switch Test");
  EXPECT_EQ(errors.Text(7, 2, 78), std::string(78, ' '));
}

}  // namespace
}  // namespace fdu
