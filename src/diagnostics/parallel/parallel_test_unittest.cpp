/*
 * Drives the whole program on a simulated machine: a profile describes the parallel adapters and
 * their faults, and a key script works the menus and takes named snapshots of the screen. The
 * tests compare those snapshots with the expected text, then use LookAt to read the records the
 * run left behind. They cover each fault's effect on lines and counts, continuous runs, two ports
 * side by side, and which selections survive leaving the menu or restarting the machine.
 */
#include "diagnostics/parallel/parallel_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "diagnostics/parallel/parallel_state.h"
#include "systest/test_contract.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;

// The parallel port test on, F5: its menu.
constexpr std::string_view kEnterTest = "key F2\nkey Y\nkey Right\nkey Space\nkey F5\n";

// All three tests on LPT`lpt`, one pass, Esc, and the rest of `after`.
std::string OnePass(char lpt, std::string_view after = "") {
  // The snapshot comes before Esc, while the finished pass is still on screen. Esc then returns to
  // the parallel port menu, so `after` must carry on from there. Starting from a std::string lets
  // the character `lpt` be appended.
  return std::string(kEnterTest) + "text \"T 1,2,3\"\nkey Enter\ntext \"P " + lpt +
         "\"\nkey Enter\ntext \"4\"\nkey Enter\nsnap run\nkey Esc\n" + std::string(after);
}

// Interrupt vectors and controller mask as they stand when Capture's function is called.
struct MachineAfter {
  platform::FarPtr vector_0a, vector_0d, vector_0f;
  uint8_t master_mask = 0;
};

// The returned function keeps a reference to `out`, which must therefore outlive the run that
// calls it.
std::function<void(platform::Platform&)> Capture(MachineAfter& out) {
  return [&out](platform::Platform& pc) {
    // A vector is four bytes, offset word first: 0Dh lies at 0000:0034h with its segment at 0036h,
    // hence the + 2 for the first member.
    auto vector = [&pc](uint8_t n) {
      return platform::FarPtr{pc.memory().ReadWord({0x0000, static_cast<uint16_t>(n * 4 + 2)}),
                              pc.memory().ReadWord({0x0000, static_cast<uint16_t>(n * 4)})};
    };
    out.vector_0a = vector(0x0A);
    out.vector_0d = vector(0x0D);
    out.vector_0f = vector(0x0F);
    out.master_mask = pc.io().In(0x21);
  };
}

TEST(ParallelTestRun, EachFaultFailsItsTestAndCountsOneErrorPerPass) {
  struct Case {
    const char* what;
    std::string profile;
    // In the order of ParallelPortCounts: pass and fail for data, control and status, then the
    // combined pass, then pass and fail for the interrupt.
    ParallelPortCounts counts;
    uint16_t errors;
    const char* lines[3];  // the log, from row 7
  };
  constexpr const char* kDataPass = "Data Line Test             ---> PASS";
  constexpr const char* kDataFail = "Data Line Test             ---> FAIL";
  constexpr const char* kBothPass = "Control & Status Line Test ---> PASS";
  constexpr const char* kControlFail = "Control Line Test          ---> FAIL";
  constexpr const char* kStatusFail = "Status Line Test           ---> FAIL";
  constexpr const char* kIrqPass = "Interrupt Test             ---> PASS";
  constexpr const char* kIrqFail = "Interrupt Test             ---> FAIL";
  const std::string lpt = "[[parallel]]\nloopback = true\n";
  // A check stops at its first mismatch, which fixes the counts. With AUTOFD stuck low the pattern
  // 0Ah reads back as 08h, so the control latch fails and the status lines are never tried: both
  // status counts stay 0. Without the plug the latch still passes, so ControlPass is 1 beside
  // StatusFail 1. In the IRQ cases the adapter raises one line while the test has opened and
  // hooked the other, so no interrupt is received.
  const Case cases[] = {
      {"good", "", {1, 0, 1, 0, 1, 0, 1, 1, 0}, 0, {kDataPass, kBothPass, kIrqPass}},
      {"no plug",
       "[[parallel]]\nloopback = false\n",
       {1, 0, 1, 0, 0, 1, 0, 0, 1},
       1,
       {kDataPass, kStatusFail, kIrqFail}},
      {"a data bit stuck low",
       lpt + "[parallel.faults]\ndata_stuck_low = 0x10\n",
       {0, 1, 1, 0, 1, 0, 1, 1, 0},
       1,
       {kDataFail, kBothPass, kIrqPass}},
      {"AUTOFD stuck",
       lpt + "[parallel.faults]\ncontrol_stuck_low = 0x02\n",
       {1, 0, 0, 1, 0, 0, 0, 1, 0},
       1,
       {kDataPass, kControlFail, kIrqPass}},
      {"the enable bit stuck: the latch check fails first",
       lpt + "[parallel.faults]\ncontrol_stuck_high = 0x10\n",
       {1, 0, 0, 1, 0, 0, 0, 1, 0},
       1,
       {kDataPass, kControlFail, kIrqPass}},
      {"interrupt line open",
       lpt + "[parallel.faults]\nirq_not_wired = true\n",
       {1, 0, 1, 0, 1, 0, 1, 0, 1},
       1,
       {kDataPass, kBothPass, kIrqFail}},
      {"two failures in a pass are one error",
       lpt + "[parallel.faults]\ndata_stuck_low = 0x01\n"
             "irq_not_wired = true\n",
       {0, 1, 1, 0, 1, 0, 1, 0, 1},
       1,
       {kDataFail, kBothPass, kIrqFail}},
      // The test takes every base but 378h to be on IRQ 5.
      {"3BCh on IRQ 7",
       "[[parallel]]\nbase = 0x3BC\nloopback = true\n",
       {1, 0, 1, 0, 1, 0, 1, 0, 1},
       1,
       {kDataPass, kBothPass, kIrqFail}},
      {"3BCh on IRQ 5",
       "[[parallel]]\nbase = 0x3BC\nirq = 5\nloopback = true\n",
       {1, 0, 1, 0, 1, 0, 1, 1, 0},
       0,
       {kDataPass, kBothPass, kIrqPass}},
      {"378h on IRQ 5",
       "[[parallel]]\nbase = 0x378\nirq = 5\nloopback = true\n",
       {1, 0, 1, 0, 1, 0, 1, 0, 1},
       1,
       {kDataPass, kBothPass, kIrqFail}},
      {"278h alone is LPT1",
       "[[parallel]]\nbase = 0x278\nloopback = true\n",
       {1, 0, 1, 0, 1, 0, 1, 1, 0},
       0,
       {kDataPass, kBothPass, kIrqPass}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MachineAfter after;
    const test_support::RunResult run =
        RunOnProfile(c.profile, OnePass('1', "snap menu\nkey Enter\n"),
                     test_support::WholeProgram, false, Capture(after));
    const test_support::Snapshot& log = run.Snap("run");
    // The result lines are 36 characters long and start at column 5, one row for each of the three
    // tests.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(log.Text(7 + i, 5, 36), c.lines[i]) << i;
    // No fourth line may follow: a control and status check that passes or fails prints a single
    // result.
    EXPECT_EQ(log.Text(10, 1, 80), std::string(80, ' '));
    const test_support::LookAt look(run);  // the run's records as it left them
    EXPECT_EQ(ParallelTestData().Counts[0], c.counts);
    EXPECT_EQ(ParallelTestData().Counts[1], ParallelPortCounts{});
    EXPECT_EQ(ErrorCounters().Lpt1Errors, c.errors);
    EXPECT_EQ(ErrorCounters().Lpt2Errors, 0);
    // The vectors and the mask are as the test found them: the BIOS's
    // handler that only ends the interrupt (IRQ 2's, which no one hooks;
    // IRQ 6 has the diskette BIOS's own), and the BIOS's mask.
    EXPECT_EQ(after.vector_0d, after.vector_0a);
    EXPECT_EQ(after.vector_0f, after.vector_0a);
    // InterruptTest opens a line by clearing its mask bit: B8h becomes 38h for IRQ 7 or 98h for
    // IRQ 5. Reading B8h again shows that the bit was set back.
    EXPECT_EQ(after.master_mask, 0xB8);
    EXPECT_EQ(ParallelTestData().SavedMask, 0xB8);
  }
}

// Checks that the counts of all the tests keep step over many passes, and that a lasting fault
// adds one error for each pass.
TEST(ParallelTestRun, ContinuousPassesAreEachCounted) {
  struct Case {
    const char* what;
    std::string profile;
    bool fails;
  };
  const Case cases[] = {
      {"good", "", false},
      {"interrupt line open",
       "[[parallel]]\nloopback = true\n[parallel.faults]\nirq_not_wired = true\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string(kEnterTest) +
                               "text \"2\"\nkey Enter\ntext \"T 1,2,3\"\nkey Enter\n"
                               "text \"P 1\"\nkey Enter\ntext \"4\"\nkey Enter\n"
                               "wait 1s\nnow key Esc\nsnap menu\nkey Enter\n";
    const test_support::RunResult run = RunOnProfile(c.profile, script);
    const test_support::LookAt look(run);  // the run's records as it left them
    const ParallelPortCounts& n = ParallelTestData().Counts[0];
    // The data test passes in both cases, so its pass count is the number of passes made.
    const uint16_t passes = n.DataPass;
    // How many passes fit in the second depends on the machine's timing, so the test asks for a
    // lower bound and compares the other counts with each other.
    EXPECT_GT(passes, 10);
    EXPECT_EQ(n.ControlStatusPass, passes);
    // Esc is acted on between passes, so the last pass is complete and its interrupt result
    // counted too.
    EXPECT_EQ(n.InterruptPass + n.InterruptFail, passes);
    EXPECT_EQ(n.InterruptFail, c.fails ? passes : 0);
    EXPECT_EQ(ErrorCounters().Lpt1Errors, c.fails ? passes : 0);
  }
}

TEST(ParallelTestRun, EachPortKeepsItsCountsAndItsErrorDisplayLine) {
  // LPT2's interrupt line is open; LPT1 is good.
  const std::string profile =
      "[[parallel]]\nbase = 0x378\nloopback = true\n"
      "[[parallel]]\nbase = 0x278\nloopback = true\n[parallel.faults]\nirq_not_wired = true\n";
  // LPT2 runs first, then LPT1 through a lower-case "p 1". No second T line is needed, as choosing
  // a port leaves the chosen tests alone.
  const std::string script = OnePass('2',
                                     "text \"p 1\"\nkey Enter\ntext \"4\"\nkey Enter\n"
                                     "key Esc\ntext \"3\"\nkey Enter\nsnap history\n"
                                     "key Esc\nkey Enter\nkey Y\nsnap errors\nkey Esc\n");
  const test_support::RunResult run = RunOnProfile(profile, script);
  // Row 9 is the third result line; this snapshot was taken during the LPT2 run.
  EXPECT_EQ(run.Snap("run").Text(9, 5, 36), "Interrupt Test             ---> FAIL");
  const test_support::LookAt look(run);  // the run's records as it left them
  // A run of LPT1 left LPT2's counts as they were.
  EXPECT_EQ(ParallelTestData().Counts[1].InterruptFail, 1);
  EXPECT_EQ(ParallelTestData().Counts[0].InterruptPass, 1);
  const test_support::Snapshot& history = run.Snap("history");
  EXPECT_EQ(history.Text(9, 5, 62),
            "LPT1 Data Line Test:                 1                   0    ");
  // LPT1 fills rows 9 to 11 and row 12 is blank, so LPT2 starts on 13 and its interrupt row is 15.
  EXPECT_EQ(history.Text(13, 5, 62),
            "LPT2 Data Line Test:                 1                   0    ");
  EXPECT_EQ(history.Text(15, 5, 38), "LPT2 Interrupt Test:                 0");
  // The fail count starts at column 58: 5 + 38 characters up to the end of the pass count + 15
  // blanks.
  EXPECT_EQ(history.Text(15, 58, 5), "    1");
  const test_support::Snapshot& errors = run.Snap("errors");
  EXPECT_EQ(errors.Text(6, 5, 43), "    1             Parallel Port (LPT2) Test");
  // LPT1 finished with an error count of 0, which gives it no line in the display.
  EXPECT_FALSE(errors.Contains("(LPT1)"));
}

TEST(ParallelTestRun, SelectionsStayBetweenEntriesAndLongLinesAreRefused) {
  // Eleven characters: the two after the ninth are refused with a bell.
  const std::string script = std::string(kEnterTest) +
                             "text \"T 1,2,3,1,2\"\nkey Enter\ntext \"P 1\"\nkey Enter\n"
                             "text \"2\"\nkey Enter\nsnap first\nkey Enter\n"
                             "key F5\nsnap second\ntext \"4\"\nkey Enter\nwait 1s\nnow key Esc\n"
                             "snap menu\nkey Enter\n";
  const test_support::RunResult run = RunOnProfile("", script);
  // Two bells are the two refused characters. The nine kept, "T 1,2,3,1", are a valid line, since
  // naming test 1 twice just sets its flag again; a refused command would have added a third bell.
  EXPECT_EQ(run.Snap("first").Field("bell"), "2");
  const test_support::Snapshot& second = run.Snap("second");
  EXPECT_EQ(second.Text(14, 5, 28), "Parallel port LPT1 selected.");
  EXPECT_EQ(second.Text(15, 5, 35), "Selected to run tests continuously.");
  const test_support::LookAt look(run);  // the run's records as it left them
  EXPECT_TRUE(ParallelTestData().TestSelected[0] && ParallelTestData().TestSelected[1] &&
              ParallelTestData().TestSelected[2]);
  // The second entry typed no T or P line, so these passes ran on the selections of the first.
  EXPECT_GT(ParallelTestData().Counts[0].InterruptPass, 10);
}

TEST(ParallelTestRun, ARestartStartsWithNothingSelected) {
  // LPT1 chosen to run continuously, then the machine restarted: the program
  // is loaded anew and the test's menu shows the selections of a first entry.
  const std::string script = std::string(kEnterTest) +
                             "text \"P 1\"\nkey Enter\ntext \"2\"\nkey Enter\nsnap chosen\n"
                             "key Ctrl+Alt+Del\nsnap restarted\n" + std::string(kEnterTest) +
                             "snap fresh\n";
  const test_support::RunResult run = RunOnProfile("", script);
  // The checks below read the second start, so there is no point in going on unless the restart
  // really happened.
  ASSERT_EQ(run.starts.size(), 2u);
  const test_support::Snapshot& chosen = run.Snap("chosen");
  EXPECT_EQ(chosen.Text(14, 5, 28), "Parallel port LPT1 selected.");
  EXPECT_EQ(chosen.Text(15, 5, 35), "Selected to run tests continuously.");
  const test_support::Snapshot& fresh = run.Snap("fresh");
  // The menu shows the defaults of a fresh record; the checks on the record itself follow, in case
  // screen and state disagree.
  EXPECT_EQ(fresh.Text(14, 5, 28), "No port has been selected.  ");
  EXPECT_EQ(fresh.Text(15, 5, 35), "Selected to run tests only once.   ");
  const test_support::LookAt look(run);  // the second start's records
  EXPECT_EQ(ParallelTestData().PortSelection, kNoPortSelected);
  EXPECT_FALSE(ParallelTestData().Continuous);
}

}  // namespace
}  // namespace fdu
