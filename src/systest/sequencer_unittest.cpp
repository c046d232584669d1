#include "systest/sequencer.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/fake_tests.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::FakeTestProgram;

// Entry 1 (display) and entry 5 (parallel) on, then F5.
constexpr std::string_view kSelectAndRun =
    "key F2\nkey Y\nkey Right\nkey Space\nkey Left\nkey Down\nkey Space\nkey F5\n";

class SequencerTest : public testing::Test {
 protected:
  test_support::FakeState fakes_;

  // Fresh stand-ins for each test, and for each case of a table.
  void SetUp() override {
    fakes_ = test_support::FakeState{};
    for (int entry : {1, 2, 5}) fakes_.behaviour[entry].present = true;
  }
  test_support::RunResult Run(std::string_view script) {
    return test_support::RunOnProfile("", script, FakeTestProgram(fakes_), true);
  }
};

TEST_F(SequencerTest, ResetsThenRunsTheTestsThatAreOnInTheirOrder) {
  fakes_.behaviour[1].busy_slices = 3;
  const test_support::RunResult run = Run(std::string(kSelectAndRun) + "snap after\n");
  EXPECT_EQ(fakes_.log, "reset1 reset5 run1 list1 run5 list5 ");
  // A clean run goes straight back to the menu, which keeps the selection.
  const test_support::Snapshot& after = run.Snap("after");
  EXPECT_EQ(after.Text(1, 32, 18), " System Test Menu ");
  EXPECT_EQ(after.Text(3, 27, 8), " Off    ");
  EXPECT_EQ(after.Text(6, 27, 8), " On     ");
  EXPECT_EQ(after.Text(3, 69, 8), " On     ");
  EXPECT_EQ(after.Field("bell"), "0");
}

TEST_F(SequencerTest, ContinuousModeRepeatsThePassUntilEsc) {
  fakes_.continuous = true;
  fakes_.behaviour[1].busy_slices = 3;  // about half a second a pass at 6 MHz
  const test_support::RunResult run =
      Run(std::string(kSelectAndRun) + "wait 1500ms\nnow key Esc\nsnap after\n");
  // Reset once, then whole passes; the Esc typed while entry 1 was busy ends
  // the run at the poll after it, before entry 5.
  const std::string& log = fakes_.log;
  ASSERT_TRUE(log.starts_with("reset1 reset5 ")) << log;
  std::string passes = log.substr(14);
  int whole = 0;
  while (passes.starts_with("run1 list1 run5 list5 ")) {
    passes.erase(0, 22);
    ++whole;
  }
  EXPECT_GE(whole, 2) << log;
  EXPECT_EQ(passes, "run1 list1 ") << log;
  EXPECT_EQ(run.Snap("after").Text(1, 32, 18), " System Test Menu ");
}

TEST_F(SequencerTest, EscBetweenTestsEndsTheRunBeforeTheNextTest) {
  struct Case {
    const char* what;
    std::string during;  // script lines while entry 1 is busy
    std::string log;
    std::string message;  // row 25 of the menu afterwards
  };
  const Case cases[] = {
      {"the test asked to stop", "", "reset1 reset5 run1 list1 ", ""},
      {"Esc typed after other keys: they are thrown away",
       "wait 200ms\nnow key A\nnow key B\nnow key Space\nnow key Esc\n", "reset1 reset5 run1 list1 ", ""},
      {"what follows the Esc stays for the menu", "wait 200ms\nnow key A\nnow key Esc\nnow key Q\n",
       "reset1 reset5 run1 list1 ", "Invalid entry."},
      {"keys without Esc are thrown away and the run goes on", "wait 200ms\nnow key A\nnow key B\n",
       "reset1 reset5 run1 list1 run5 list5 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fakes_.behaviour[1].busy_slices = 10;
    fakes_.behaviour[1].abort = c.during.empty();
    const test_support::RunResult run = Run(std::string(kSelectAndRun) + c.during + "snap after\n");
    EXPECT_EQ(fakes_.log, c.log);
    const test_support::Snapshot& after = run.Snap("after");
    EXPECT_EQ(after.Text(1, 32, 18), " System Test Menu ");
    EXPECT_EQ(after.Text(25, 2, static_cast<int>(c.message.size())), c.message);
    if (c.message.empty()) {
      EXPECT_EQ(after.Text(25, 1, 80), std::string(80, ' '));
    }
  }
}

TEST_F(SequencerTest, AnExtendedKeyEndsOnePollWithoutStoppingTheRun) {
  // Entries 1, 2 and 5 on. F2 typed during entry 1, then Esc: the poll after
  // entry 1 stops at the extended key's 0, entry 2 runs, and the next poll
  // throws the scan code away and finds the Esc.
  fakes_.behaviour[1].busy_slices = 10;
  const test_support::RunResult run =
      Run("key F2\nkey Y\nkey Down\nkey Space\nkey Down\nkey Space\nkey Home\nkey Right\n"
          "key Space\nkey F5\nwait 200ms\nnow key F2\nnow key Esc\nsnap after\n");
  EXPECT_EQ(fakes_.log, "reset1 reset2 reset5 run1 list1 run2 list2 ");
  EXPECT_EQ(run.Snap("after").Text(1, 32, 18), " System Test Menu ");
}

TEST_F(SequencerTest, CountersStartAtZeroAfterTheResets) {
  // Entry 5 is off: its count from an earlier run must not survive either.
  fakes_.behaviour[1].count_error = true;
  const test_support::RunResult run = Run(std::string(kSelectAndRun) +
                                      "snap first\nkey N\nkey Home\nkey Right\nkey Space\nkey F5\n"
                                      "snap second\nkey N\nsnap menu\n");
  // One error per run, never the sum of two runs.
  EXPECT_EQ(run.Snap("first").Text(4, 5, 34), "Test complete - errors were found.");
  EXPECT_EQ(run.Snap("second").Text(4, 5, 34), "Test complete - errors were found.");
  const test_support::LookAt look(run);
  EXPECT_EQ(ErrorCounters().DisplayTestErrors, 1);
  EXPECT_EQ(fakes_.log, "reset1 reset5 run1 list1 run5 list5 reset1 run1 list1 ");
}

TEST_F(SequencerTest, ResultDialogAsksAndOnlyYesOrNoAnswers) {
  struct Case {
    const char* what;
    std::string keys;
    std::string title;  // of the screen afterwards
    int title_column;
  };
  const Case cases[] = {
      {"other keys do nothing", "key X\nkey Enter\nkey Esc\nkey Space\n", " System Test ", 34},
      {"n to the menu", "key N\n", " System Test Menu ", 32},
      {"N to the menu", "key Shift+N\n", " System Test Menu ", 32},
      {"y to the errors", "key Y\n", " Error History File ", 31},
      {"Y to the errors", "key Shift+Y\n", " Error History File ", 31},
      {"errors, then Esc to the menu", "key Y\nkey Esc\n", " System Test Menu ", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fakes_.behaviour[5].count_error = true;
    const test_support::RunResult run =
        Run(std::string(kSelectAndRun) + "snap dialog\n" + c.keys + "snap after\n");
    const test_support::Snapshot& dialog = run.Snap("dialog");
    EXPECT_EQ(dialog.Text(1, 34, 13), " System Test ");
    EXPECT_EQ(dialog.Attribute(1, 35), 0x03);
    EXPECT_EQ(dialog.Text(4, 5, 34), "Test complete - errors were found.");
    EXPECT_EQ(dialog.Text(5, 5, 42), "Do you want to display the errors?  (Y/N) ");
    EXPECT_EQ(dialog.Attribute(5, 5), 0x07);
    EXPECT_EQ(dialog.Text(24, 1, 1), "╚");
    EXPECT_EQ(dialog.Field("bell"), "1");
    EXPECT_EQ(dialog.Field("cursor"), "5,47");
    EXPECT_EQ(dialog.Field("shape"), "0708");
    EXPECT_EQ(run.Snap("after").Text(1, c.title_column, static_cast<int>(c.title.size())), c.title);
  }
}

}  // namespace
}  // namespace fdu
