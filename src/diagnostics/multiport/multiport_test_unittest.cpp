/*
 * Plays key scripts against the program on simulated machines and compares named screen snapshots
 * with the expected text. The profile sets the boards, their cables and their faults; the script
 * starts the multiport test, answers its prompts and takes the snapshots. Many of the tests then
 * open the finished run with LookAt and check the records and the error counter, so that a right
 * screen over a wrong count still fails. The scripts depend on the menu order and on the number of
 * prompts each mode shows.
 */
#include "diagnostics/multiport/multiport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "systest/test_contract.h"
#include "test_support/fake_tests.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::LookAt;
using test_support::RunOnProfile;
using test_support::RunResult;

// The multiport test on (entry 4), F5.
constexpr std::string_view kRunTest =
    "key F2\nkey Y\nkey Down\nkey Down\nkey Down\nkey Down\nkey Space\nkey F5\n";
// The same in continuous mode, on a machine without the front panel, whose
// menu has the test-mode field (above the first entry).
constexpr std::string_view kNoPanel = "[vendor]\nfront_panel = false\n";
// Up reaches the mode field and Space changes it. Five Downs follow instead of four, since the
// first one leads back to the first entry.
constexpr std::string_view kRunContinuous =
    "key F2\nkey Y\nkey Up\nkey Space\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
    "key Space\nkey F5\n";

// Ends inside the board's table, so a case can add `cables` or a faults table for this board by
// appending text. Another board's text has to come after those additions, because it opens a new
// table.
const std::string kBoardC = "[[multiport]]\nbank = 0x0C\n";
const std::string kBoardD = "[[multiport]]\nbank = 0x0D\n";

constexpr const char* kPassedC = "PASSED - Multiport Adapter Board at Address 0C0000";
constexpr const char* kFailedC = "ERROR - Multiport Adapter Board at Address 0C0000 Failed";

// All 80 columns; rows and columns count from 1.
std::string Row(const test_support::Snapshot& snap, int row) { return snap.Text(row, 1, 80); }
// The text may have at most 80 characters, or the unsigned subtraction would wrap.
std::string Padded(std::string text) { return text + std::string(80 - text.size(), ' '); }
// Whether row `row` starts with `text`.
bool Starts(const test_support::Snapshot& snap, int row, std::string_view text) {
  return Row(snap, row).substr(0, text.size()) == text;
}

// The first row holding `text`, 0 when none does.
int RowOf(const test_support::Snapshot& snap, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (Row(snap, row).find(text) != std::string::npos) return row;
  }
  return 0;
}

TEST(MultiportTestRun, EachBoardFaultGivesItsSummaryAndErrorLines) {
  struct Case {
    const char* what;
    std::string profile;
    // The summary's rows 10.. as they stand, and the error display's lines.
    std::vector<std::string> summary;
    // The run count, then the runs with errors for pairs 0/1, 2/3, 4/5 and 6/7.
    MultiportBoardRecord record;
    std::vector<std::string> errors;
  };
  const std::string note1 = "    Note:  Try swapping cables and run the test again.  (You may";
  const std::string note2 = "    have only cable problems.)";
  // Missing cables and an open handshake give port lines and the cable note. Unknown messages and
  // dead firmware name no pair, so the summary's row 10 stays blank and just the board's own line
  // is listed. Two missing cables still make one failed run.
  const Case cases[] = {
      {"cable 2/3 missing",
       kBoardC + "cables = [\"0/1\", \"4/5\", \"6/7\"]\n",
       {"            Transmit/receive error during port 2/3 loopback test", "", note1, note2},
       {1, {0, 1, 0, 0}},
       {"    1             Multiport Adapter Board Test (Address=0C0000)",
        "    1             Multiport Adapter Board Test (Address=0C0000; Port=2/3)"}},
      {"handshake 4/5 open",
       kBoardC + "[multiport.faults]\nbroken_handshake = [\"4/5\"]\n",
       {"            Transmit/receive error during port 4/5 loopback test", "", note1, note2},
       {1, {0, 0, 1, 0}},
       {"    1             Multiport Adapter Board Test (Address=0C0000)",
        "    1             Multiport Adapter Board Test (Address=0C0000; Port=4/5)"}},
      {"two cables missing",
       kBoardC + "cables = [\"2/3\", \"4/5\"]\n",
       {"            Transmit/receive error during port 0/1 loopback test",
        "            Transmit/receive error during port 6/7 loopback test", "", note1, note2},
       {1, {1, 0, 0, 1}},
       {"    1             Multiport Adapter Board Test (Address=0C0000)",
        "    1             Multiport Adapter Board Test (Address=0C0000; Port=0/1)",
        "    1             Multiport Adapter Board Test (Address=0C0000; Port=6/7)"}},
      {"three unknown messages",
       kBoardC + "[multiport.faults]\nunknown_messages = 3\n",
       {""},
       {1, {}},
       {"    1             Multiport Adapter Board Test (Address=0C0000)"}},
      {"dead firmware",
       kBoardC + "[multiport.faults]\ndead_firmware = true\n",
       {""},
       {1, {}},
       {"    1             Multiport Adapter Board Test (Address=0C0000)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // N to the detail question where there is one: the same summary.
    const RunResult run = RunOnProfile(
        c.profile,
        std::string(kRunTest) + "key Enter\nkey N\nsnap summary\nkey Enter\nkey Y\nsnap errors\n",
        test_support::WholeProgram, true);
    // Taken before the Enter that leaves the summary; the error display comes after it and is
    // asked for with Y.
    const test_support::Snapshot& summary = run.Snap("summary");
    EXPECT_EQ(summary.Text(4, 5, 56), kFailedC);
    // 0x0F is bright white on black, the emphasis colour; body text is 0x07.
    EXPECT_EQ(summary.Attribute(4, 5), 0x0F);
    for (size_t i = 0; i < c.summary.size(); ++i) {
      EXPECT_EQ(Row(summary, 10 + static_cast<int>(i)), Padded(c.summary[i])) << "row " << 10 + i;
    }
    const test_support::Snapshot& errors = run.Snap("errors");
    for (size_t i = 0; i < c.errors.size(); ++i) {
      // The list starts on row 6 and is compared from column 5 on.
      EXPECT_EQ(errors.Text(6 + static_cast<int>(i), 5, static_cast<int>(c.errors[i].size())),
                c.errors[i]);
    }
    // The row after the last expected line is blank, which shows that pairs with a count of zero
    // get no line.
    EXPECT_EQ(errors.Text(6 + static_cast<int>(c.errors.size()), 5, 20), std::string(20, ' '));
    // The state is read through `look`, which has to stay in scope for the two checks below.
    LookAt look(run);
    EXPECT_EQ(MultiportTestData().Records[0], c.record);
    // One failed board counts once, even where two pairs had errors.
    EXPECT_EQ(ErrorCounters().MultiportErrors, 1);
  }
}

TEST(MultiportTestRun, HealthyBoardsPassAndAreFoundAgainByTheNextEquipmentCheck) {
  struct Case {
    const char* what;
    std::string profile;
    std::vector<std::string> passed;
  };
  const Case cases[] = {
      {"one board", kBoardC, {kPassedC}},
      {"two boards",
       kBoardC + kBoardD,
       {kPassedC, "PASSED - Multiport Adapter Board at Address 0D0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cable screen needs one Enter and each board another, so the script grows with the number
    // of boards: two boards give board0, Enter, board1, Enter.
    std::string script = std::string(kRunTest) + "snap cables\nkey Enter\n";
    for (size_t i = 0; i < c.passed.size(); ++i) {
      script += "snap board" + std::to_string(i) + "\nkey Enter\n";
    }
    // After the menu snapshot the script leaves and starts again, to see whether the boards are
    // still found after their memory was overwritten and their firmware reset.
    script += "snap menu\nkey F8\nkey F2\nsnap again\n";
    const RunResult run = RunOnProfile(c.profile, script, test_support::WholeProgram, true);
    const test_support::Snapshot& cables = run.Snap("cables");
    EXPECT_EQ(cables.Text(1, 26, 30), " Multiport Adapter Board Test ");
    EXPECT_EQ(cables.Text(3, 5, 70),
              "Press Esc to return to the system test menu, Enter to go on testing.  ");
    // "Press " fills columns 5 to 10, so Esc starts at 11; column 15 is the first letter after it
    // and is back in the body colour.
    EXPECT_EQ(cables.Attribute(3, 11), 0x0F);  // "Esc"
    EXPECT_EQ(cables.Attribute(3, 15), 0x07);
    EXPECT_EQ(cables.Text(10, 9, 45), "First  cable:  Connect between ports 0 and 1.");
    EXPECT_EQ(cables.Text(16, 9, 45), "Fourth cable:  Connect between ports 6 and 7.");
    for (size_t i = 0; i < c.passed.size(); ++i) {
      const test_support::Snapshot& board = run.Snap("board" + std::to_string(i));
      EXPECT_EQ(board.Text(4, 5, 50), c.passed[i]);
      EXPECT_EQ(board.Attribute(4, 5), 0x0F);
      // PASSED replaces row 4 alone, so the name of the last stage is still on row 6.
      EXPECT_EQ(board.Text(6, 5, 22), "Running Loop Back test");
      const bool last = i + 1 == c.passed.size();
      // The prompt for a next board appears after each board but the last; there the row stays
      // blank.
      EXPECT_EQ(
          board.Text(20, 5, 53),
          last ? std::string(53, ' ') : "Press Enter to test the next multiport adapter board.");
    }
    // No errors: straight back to the menu.
    EXPECT_EQ(run.Snap("menu").Text(1, 32, 18), " System Test Menu ");
    EXPECT_EQ(run.Snap("again").Text(15, 10, 26),
              "(" + std::to_string(c.passed.size()) + ")  -  Multiport Adapters");
    LookAt look(run);
    EXPECT_EQ(ErrorCounters().MultiportErrors, 0);
    // A passed run leaves the record at zero, since it counts failed runs and not runs in all.
    EXPECT_EQ(MultiportTestData().Records[0], MultiportBoardRecord{});
  }
}

TEST(MultiportTestRun, AHostRamErrorFailsItsBoardOnlyAndIsCountedInItsRecord) {
  // The fault text stands between the two boards and so belongs to the first.
  const std::string profile = kBoardC +
                              "[multiport.faults]\nram_stuck_offset = 0x7123\nram_stuck_bit = 3\n"
                              "ram_stuck_at = 1\n" +
                              kBoardD;
  // The snapshot after the wait catches the RAM test still running, before the failure summary
  // replaces its screen.
  const RunResult run = RunOnProfile(
      profile, std::string(kRunTest) +
                   "key Enter\nwait 1500ms\nnow snap ramtest\nsnap first\nkey Enter\nsnap second\n"
                   "key Enter\nsnap offer\nkey Y\nsnap errors\n");
  const test_support::Snapshot& ramtest = run.Snap("ramtest");
  EXPECT_EQ(ramtest.Text(6, 5, 28), "Running RAM test (host side)");
  // The test sets the cursor on row 8 and each message starts with a new line, so the first one is
  // on row 9. Bit 3 stuck at 1 turns 00 into 08.
  EXPECT_EQ(Row(ramtest, 9),
            Padded("-ERROR:  Processor side RAM data error, ADDRESS=7123 WROTE=00 READ=08"));
  // FFh comes between the two patterns but has bit 3 set already, so it reads back right and
  // leaves no line. The next line is for 01h, read as 09h.
  EXPECT_EQ(Row(ramtest, 10),
            Padded("-ERROR:  Processor side RAM data error, ADDRESS=7123 WROTE=01 READ=09"));
  EXPECT_EQ(run.Snap("first").Text(4, 5, 56), kFailedC);
  // A RAM error is charged to no port pair, so neither a port line nor the cable note appears.
  EXPECT_EQ(run.Snap("first").Text(10, 1, 79), std::string(79, ' ')) << "no port lines";
  // The second board passes, which shows that the first board's RAM error was cleared before its
  // turn.
  EXPECT_EQ(run.Snap("second").Text(4, 5, 50),
            "PASSED - Multiport Adapter Board at Address 0D0000");
  EXPECT_EQ(run.Snap("offer").Text(5, 5, 35), "Do you want to display the errors? ");
  EXPECT_EQ(run.Snap("errors").Text(6, 5, 63),
            "    1             Multiport Adapter Board Test (Address=0C0000)");
  LookAt look(run);
  // The record counts one failed run although the firmware stages never ran and all their counters
  // are zero.
  EXPECT_EQ(MultiportTestData().Records[0], (MultiportBoardRecord{1, {}}));
  EXPECT_EQ(MultiportTestData().Records[1], MultiportBoardRecord{});
  EXPECT_EQ(ErrorCounters().MultiportErrors, 1);
}

TEST(MultiportTestRun, TheDetailListShowsEachMessageAndTheBoardSequenceItsLines) {
  // The wait lets the RAM test finish so that the first snapshot shows the wake-up screen. The
  // second one is taken at the question, before Y opens the list.
  const RunResult run =
      RunOnProfile(kBoardC + "cables = [\"0/1\", \"4/5\", \"6/7\"]\n",
                   std::string(kRunTest) +
                       "key Enter\nwait 3s\nnow snap wakeup\nsnap question\nkey Y\n"
                       "snap details\nkey Space\nsnap summary\n");
  const test_support::Snapshot& wakeup = run.Snap("wakeup");
  EXPECT_EQ(wakeup.Text(4, 5, 37), "Testing board at address 0C0000 . . .");
  EXPECT_EQ(wakeup.Text(6, 5, 20), "Running Wake Up test");
  EXPECT_EQ(Row(wakeup, 7), Padded("    RESETTING THE BOARD AND PERFORMING THE FOLLOWING TESTS:"));
  // What the RAM test wrote on rows 9 and 11 is covered.
  EXPECT_EQ(Row(wakeup, 9), "    RAM TESTS (board side)" + std::string(54, ' '));
  // The shorter line also has to blank out what the RAM test left to its right.
  EXPECT_EQ(Row(wakeup, 10).substr(0, 40), "    INITIALIZE BOARD DEFAULTS           ");
  EXPECT_EQ(Row(wakeup, 11), std::string(80, ' '));

  const test_support::Snapshot& question = run.Snap("question");
  // RowOf gives 0 when the text is nowhere on the screen, and the next check counts from this row,
  // so the test stops here if the question is missing.
  const int asked = RowOf(question, "-ERROR HAPPENED, DISPLAY DETAIL MESSAGES ? (Y/N) ");
  ASSERT_GT(asked, 0);
  EXPECT_TRUE(Starts(question, asked + 1, " ( HIT <CTRL>-S TO STOP SCREEN ) "));
  for (const char* line : {"---BOARD IS NOW SLEEPING", "---BOARD IS NOW AWAKE"}) {
    EXPECT_EQ(RowOf(question, line), 0) << "the loop back screen starts afresh";
  }

  const test_support::Snapshot& details = run.Snap("details");
  // The rows below are counted upwards from this prompt, because the list scrolls. The prompt
  // starts with two new lines, so press - 1 is blank and press - 2 holds the last message.
  const int press = RowOf(details, "     ---PRESS ANY KEY TO CONTINUE");
  ASSERT_GT(press, 20);
  EXPECT_EQ(Row(details, press - 1), std::string(80, ' '));
  // Handshake errors first, then both ports at each rate in turn.
  EXPECT_TRUE(Starts(details, press - 2,
                     "-ERROR:  Channel (transmit/receive) error on PORT=03, BAUD RATE=76,800 "));
  // Two rows make one rate, port 02 above port 03, so two rows up is the next lower rate for the
  // same port.
  EXPECT_TRUE(Starts(details, press - 4,
                     "-ERROR:  Channel (transmit/receive) error on PORT=03, BAUD RATE=38,400 "));
  EXPECT_TRUE(Starts(details, press - 15,
                     "-ERROR:  Channel (transmit/receive) error on PORT=02, BAUD RATE=1200   "));
  // Two ports at nine rates fill 18 rows, press - 19 to press - 2, which puts the two handshake
  // errors directly above them.
  EXPECT_TRUE(Starts(details, press - 20, "-ERROR:  Handshake error on PORT=03"));
  EXPECT_TRUE(Starts(details, press - 21, "-ERROR:  Handshake error on PORT=02"));
  EXPECT_EQ(run.Snap("summary").Text(4, 5, 56), kFailedC);
}

TEST(MultiportTestRun, WithoutABoardSingleModeCountsNothingAndContinuousCountsEachPass) {
  // Single mode: the screen, Enter, no errors.
  RunResult run = RunOnProfile("", std::string(kRunTest) + "snap none\nkey Enter\nsnap menu\n",
                               test_support::WholeProgram, true);
  const test_support::Snapshot& none = run.Snap("none");
  EXPECT_EQ(none.Text(4, 5, 53), "No functional multiport adapter boards are installed.");
  EXPECT_EQ(none.Attribute(4, 5), 0x0F);
  // The footer's own text for going on to the next test, not the board screens' line.
  EXPECT_EQ(none.Text(20, 5, 40), "Press Enter to go on to the next test.  ");
  // With no error counted the program goes straight to the menu and offers no error display.
  EXPECT_EQ(run.Snap("menu").Text(1, 32, 18), " System Test Menu ");
  {
    // The inner block ends `look` before `run` is given the second result.
    LookAt look(run);
    EXPECT_EQ(ErrorCounters().MultiportErrors, 0);
  }
  // Continuous: about a second a pass, one error each, until Esc.
  run = RunOnProfile(
      std::string(kNoPanel),
      std::string(kRunContinuous) + "wait 3500ms\nnow key Esc\nsnap offer\nkey Y\nsnap errors\n");
  // No count field: the text, with its own twelve blanks, starts at column 5.
  EXPECT_EQ(run.Snap("errors").Text(6, 5, 57),
            std::string(12, ' ') + "Multiport adapter card is not installed      ");
  LookAt look(run);
  // At about a second a pass, 3.5 s holds three or four passes, depending on where the Esc falls.
  EXPECT_GE(ErrorCounters().MultiportErrors, 3);
  EXPECT_LE(ErrorCounters().MultiportErrors, 4);
}

TEST(MultiportTestRun, TheMissingCardLineTakesNoPlaceAmongThePagesThirteenLines) {
  // A stand-in display test fills the page with 13 counted lines; the
  // multiport test, without a board, lists its line after them.
  test_support::FakeState fakes;
  // The display test is replaced by one that counts an error and lists 13 lines with a count of 1
  // each; the multiport test is the real one.
  fakes.behaviour[kDisplayTestEntry].present = true;
  fakes.behaviour[kDisplayTestEntry].count_error = true;
  fakes.behaviour[kDisplayTestEntry].list_counts = std::vector<uint16_t>(13, 1);
  const RunResult run = RunOnProfile(
      "", "key F2\nkey Y\nkey Down\nkey Space\nkey Down\nkey Down\nkey Down\nkey Space\n"
          "key F5\nkey Enter\nkey Y\nsnap errors\nkey Esc\n",
      test_support::FakeTestProgram(fakes));
  const test_support::Snapshot& errors = run.Snap("errors");
  // Thirteen lines from row 6 end on row 18.
  EXPECT_EQ(errors.Text(18, 5, 25), "    1             Line 13");
  // The note follows on row 19 of the same page; had it counted as a fourteenth line, it would
  // have overrun the page.
  EXPECT_EQ(errors.Text(19, 5, 51),
            std::string(12, ' ') + "Multiport adapter card is not installed");
  EXPECT_EQ(errors.Text(22, 5, 29), "Press Esc to return to the me");
}

TEST(MultiportTestRun, ContinuousModeShowsTheCablesBeforeEachCallAndEscStopsBetweenBoards) {
  // Two Enters are needed before the first board, one for the preparation's cable screen and one
  // for the test's own. The later snapshots are timed, because in this mode the boards wait for no
  // key.
  const RunResult run =
      RunOnProfile(std::string(kNoPanel) + kBoardC + kBoardD,
                   std::string(kRunContinuous) +
                       "snap prepare\nkey Enter\nsnap call\nkey Enter\nwait 1s\nnow snap first\n"
                       "wait 10s\nnow snap second\nwait 2s\nnow key Esc\nsnap stopped\n");
  const test_support::Snapshot& prepare = run.Snap("prepare");
  // The bell tells the preparation's screen from the other one, whose instructions are the same.
  EXPECT_EQ(prepare.Field("bell"), "1");
  EXPECT_EQ(prepare.Text(24, 1, 1), "╚") << "the full frame, without the footer";
  EXPECT_EQ(prepare.Text(20, 5, 10), std::string(10, ' '));
  EXPECT_EQ(prepare.Text(6, 5, 30), "Please connect the cables for ");
  const test_support::Snapshot& call = run.Snap("call");
  // The test's own screen has the short header frame, whose corner is on row 5 instead of row 24.
  EXPECT_EQ(call.Text(5, 1, 1), "╚");
  EXPECT_EQ(call.Text(6, 5, 30), "Please connect the cables for ");
  // Boards follow each other without a key.
  const test_support::Snapshot& first = run.Snap("first");
  EXPECT_EQ(first.Text(3, 5, 67),
            "Press Esc to return to the system test menu, after it is completed.");
  EXPECT_EQ(first.Text(4, 5, 37), "Testing board at address 0C0000 . . .");
  // Eleven seconds after the second Enter the first board is done and the other one has started by
  // itself.
  EXPECT_EQ(run.Snap("second").Text(4, 5, 37), "Testing board at address 0D0000 . . .");
  // Esc is pressed while a board is being tested; it is read when that board is finished, and the
  // menu follows.
  EXPECT_EQ(run.Snap("stopped").Text(1, 32, 18), " System Test Menu ");
  LookAt look(run);
  // Stopping with Esc is not a failure, so nothing is counted.
  EXPECT_EQ(ErrorCounters().MultiportErrors, 0);
}

TEST(MultiportTestRun, EscAfterTheFirstOfThreeBoardsEndsTheSystemTest) {
  // With three boards, Esc at the first leaves two that must not be tested. The third, at bank
  // 0xE0, has its window at 0xE00000, above the first megabyte.
  const RunResult run =
      RunOnProfile(kBoardC + kBoardD + "[[multiport]]\nbank = 0xE0\n",
                   std::string(kRunTest) + "key Enter\nsnap first\nkey Esc\nsnap after\n");
  EXPECT_EQ(run.Snap("first").Text(4, 5, 50), kPassedC);
  // The menu comes directly after the Esc, without another board's screen or an offer to display
  // errors.
  EXPECT_EQ(run.Snap("after").Text(1, 32, 18), " System Test Menu ");
}

}  // namespace
}  // namespace fdu
