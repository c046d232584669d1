/*
 * Drives the program with key scripts on faked tests and checks the error pages in screen
 * snapshots: paging, the choice of tests listed, the hard disk line and the way out. The display
 * tests set the fakes' behaviour where they need it, call Run, then read the snapshots by the
 * names the script gave them. The last test needs no fakes: it calls ErrorLinesOf directly and
 * checks both the returned strings and what stayed on the screen.
 */
#include "systest/error_display.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/print.h"
#include "console/text.h"
#include "test_support/fake_tests.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::FakeTestProgram;

// Entry 1 on (it counts an error, so the run offers the error display),
// F5, then Y.
constexpr std::string_view kRunAndShowErrors =
    "key F2\nkey Y\nkey Down\nkey Space\nkey F5\nkey Y\n";

class ErrorDisplayTest : public testing::Test {
 protected:
  test_support::FakeState fakes_;

  // Fresh stand-ins for each test, and for each case of a table.
  void SetUp() override {
    // Assigning a new state also clears the log, so a table case cannot find a list call from the
    // case before.
    fakes_ = test_support::FakeState{};
    fakes_.behaviour[1].present = true;
    fakes_.behaviour[1].count_error = true;
  }
  test_support::RunResult Run(std::string_view script) {
    return test_support::RunOnProfile("", script, FakeTestProgram(fakes_), true);
  }
};

// Five count columns, a blank and twelve more blanks make 18, so a line begun at column 5 has its
// name at column 23.
std::string Line(const std::string& count, int n) {
  return count + " " + std::string(12, ' ') + "Line " + std::to_string(n);
}

TEST_F(ErrorDisplayTest, FourteenLinesBreakAfterThirteenAndCountsFillFiveColumns) {
  fakes_.behaviour[8].present = true;  // listed although it is off
  fakes_.behaviour[8].list_always = true;
  // Fourteen counts are one more than a page holds; 65535 is the widest a count gets, and 0 must
  // leave the field blank yet take a line.
  fakes_.behaviour[8].list_counts = {1, 65535, 0, 7, 10, 100, 1000, 10000, 2, 3, 4, 5, 6, 14};
  const test_support::RunResult run = Run(std::string(kRunAndShowErrors) +
                                      "snap page1\nkey Space\nsnap page2\nkey Enter\n"
                                      "snap still\nkey Esc\nsnap menu\n");
  const test_support::Snapshot& p1 = run.Snap("page1");
  EXPECT_EQ(p1.Text(1, 31, 20), " Error History File ");
  EXPECT_EQ(p1.Attribute(1, 32), 0x03);
  EXPECT_EQ(p1.Text(4, 1, 34), "║   ERROR COUNT       TEST MODULE ");
  EXPECT_EQ(p1.Attribute(4, 5), 0x0F);
  const std::string counts[] = {"    1", "65535", "     ", "    7", "   10", "  100", " 1000",
                                "10000", "    2", "    3", "    4", "    5", "    6"};
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    // Column 5 onwards; the name under "TEST MODULE" at column 23.
    const std::string line = Line(counts[i], i + 1);
    // The border and three blanks fill columns 1 to 4; the closing blank shows that nothing trails
    // the line.
    EXPECT_EQ(p1.Text(6 + i, 1, 5 + static_cast<int>(line.size())), "║   " + line + " ");
    EXPECT_EQ(p1.Text(6 + i, 23, 4), "Line");
    EXPECT_EQ(p1.Attribute(6 + i, 5), 0x07);
  }
  // Row 18 holds the thirteenth line (6 + 12), so row 19 must be empty.
  EXPECT_EQ(p1.Text(19, 2, 78), std::string(78, ' '));
  EXPECT_EQ(p1.Text(22, 5, 57), "Press Any Key for Next Page of Errors" + std::string(20, ' '));

  const test_support::Snapshot& p2 = run.Snap("page2");
  EXPECT_EQ(p2.Text(1, 31, 20), " Error History File ");
  EXPECT_EQ(p2.Text(4, 5, 29), "ERROR COUNT       TEST MODULE");
  EXPECT_EQ(p2.Text(6, 5, 25), Line("   14", 14));
  EXPECT_EQ(p2.Text(7, 2, 78), std::string(78, ' '));
  EXPECT_EQ(p2.Text(22, 1, 40), "║   Press Esc to return to the menu.    ");
  EXPECT_EQ(p2.Attribute(22, 11), 0x0F);  // "Esc"
  EXPECT_EQ(p2.Attribute(22, 15), 0x07);
  EXPECT_EQ(p2.Attribute(22, 5), 0x07);
  EXPECT_EQ(p1.Attribute(22, 5), 0x07);
  // Only Esc leaves.
  EXPECT_EQ(run.Snap("still").Text(6, 5, 25), Line("   14", 14));
  EXPECT_EQ(run.Snap("menu").Text(1, 32, 18), " System Test Menu ");
}

TEST_F(ErrorDisplayTest, ListsOnlyTestsThatAreOnBesidesTheAlwaysListedOnes) {
  struct Case {
    const char* what;
    int entry;
    bool list_always;
    bool listed;
  };
  const Case cases[] = {
      {"the test that ran", 1, false, true},
      {"a test that is off", 2, false, false},
      {"an always-listed test that is off", 9, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest calls SetUp once per test, so each case resets the fakes itself.
    SetUp();
    fakes_.behaviour[c.entry].present = true;
    fakes_.behaviour[c.entry].list_always = c.list_always;
    fakes_.behaviour[c.entry].list_counts = {3};
    const test_support::RunResult run = Run(std::string(kRunAndShowErrors) + "snap e\n");
    // Comparing the two truths covers both directions: the line must be there when c.listed is
    // true and absent when it is false.
    EXPECT_EQ(run.Snap("e").Text(6, 5, 24) == Line("    3", 1), c.listed);
    // The log shows whether the list operation was called at all, which an empty row alone could
    // not prove.
    EXPECT_EQ(fakes_.log.find("list" + std::to_string(c.entry)) != std::string::npos, c.listed);
  }
}

TEST_F(ErrorDisplayTest, HardDiskCountIsAlwaysListedLast) {
  fakes_.behaviour[1].hard_disk_errors = 3;
  fakes_.behaviour[1].list_counts = {2};
  const test_support::RunResult run = Run(std::string(kRunAndShowErrors) + "snap e\n");
  const test_support::Snapshot& e = run.Snap("e");
  EXPECT_EQ(e.Text(6, 5, 24), Line("    2", 1));
  EXPECT_EQ(e.Text(7, 5, 33), "    3             Hard Disk Test ");
}

TEST_F(ErrorDisplayTest, NoErrorsAndOnlyEscLeaves) {
  struct Case {
    const char* what;
    std::string keys;  // from the main menu
    std::string back;  // title after Esc
  };
  const Case cases[] = {
      {"from the system test menu", "key F2\nkey Y\nkey F6\n", " System Test Menu "},
      {"from the main menu", "key F6\n", "  Field Diagnostics Utility, Ver. 1.07  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Enter, Space and Y come before the second snapshot, which must still show the page; only
    // then does Esc go back.
    const test_support::RunResult run =
        Run(c.keys + "snap e\nkey Enter\nkey Space\nkey Y\nsnap still\nkey Esc\nsnap back\n");
    for (const char* name : {"e", "still"}) {
      const test_support::Snapshot& e = run.Snap(name);
      EXPECT_EQ(e.Text(1, 31, 20), " Error History File ");
      EXPECT_EQ(e.Text(4, 5, 22), "No errors were found. ");
      EXPECT_EQ(e.Attribute(4, 5), 0x0F);
      EXPECT_EQ(e.Text(22, 5, 32), "Press Esc to return to the menu.");
    }
    EXPECT_TRUE(run.Snap("back").Contains(c.back));
  }
}

}  // namespace
}  // namespace fdu

namespace fdu {
namespace {

// The run log's account of a run takes the list operation's lines without
// printing them; the display prints again afterwards.
TEST(ErrorLinesOfTest, GivesTheLinesAsTheDisplayReadsThemAndLeavesTheScreenAlone) {
  std::vector<std::string> lines;
  const test_support::RunResult run = test_support::RunOnProfile("", "snap after\n", [&] {
    ClearScreen();
    PrintPlaced({3, 3, kPalBody, "untouched"});
    SetCursor(6, 1);
    lines = ErrorLinesOf([] {
      ListErrorCount(12, "            Clock test\r\n");
      ListErrorCount(0, "            not listed\r\n");
      ListErrorNote("                  Card is not installed\r\n");
      // A zero count gives six blanks, and the twelve in the text put 18 before "Zero"; the
      // attribute run must leave no characters.
      BeginErrorLine(0);
      ContinueErrorLine("            " + Paint(kRunBright, 4) + "Zero\r\n");
    });
    // Printed after ErrorLinesOf has returned, so it must reach the screen at row 6, where the
    // cursor was left.
    ListErrorNote("printed\r\n");
    WaitKey();
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"   12             Clock test", "                  Card is not installed",
                                             "                  Zero"}));
  const test_support::Snapshot& after = run.Snap("after");
  EXPECT_EQ(after.Text(3, 3, 9), "untouched");
  EXPECT_EQ(after.Text(6, 5, 7), "printed");
  // A collected line that leaked to the screen would have pushed "printed" down or left words in
  // these rows.
  for (int row = 7; row <= 20; ++row) EXPECT_EQ(after.Text(row, 1, 80), std::string(80, ' ')) << row;
}

}  // namespace
}  // namespace fdu
