/*
 * Runs the program on simulated machines with different equipment and reads the equipment check
 * from screen snapshots. Scripts of keys open the check with F2 and answer its question; Rows and
 * Expected bring the screen and the wanted list into the same form for comparison. The other tests
 * cover a repeated board scan, the Y/N answer with its error counts, and the text that follows a
 * "no".
 */
#include "systest/equipment_check.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "systest/multiport_scan.h"
#include "systest/test_contract.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;

// Rows 5..15 from column 5, as far as the longest line reaches.
using EquipmentRows = std::array<std::string, 11>;

// Eleven rows are the two memory lines and the nine counted items, each cut to 40 characters as
// Pad makes the expected ones.
EquipmentRows Rows(const test_support::Snapshot& s) {
  EquipmentRows rows;
  for (int i = 0; i < 11; ++i) rows[i] = s.Text(5 + i, 5, 40);
  return rows;
}

std::string Pad(std::string text) {
  text.resize(40, ' ');
  return text;
}

// `digits` has one character per item in list order: "012112110" stands for no monochrome adapter,
// one graphics adapter, two diskette drives, one hard disk, one parallel and two serial ports, a
// coprocessor, a panel and no multiport board.
EquipmentRows Expected(const std::string& base, const std::string& extended,
                       const std::string& digits) {
  const char* items[] = {"Monochrome Display Adapter",
                         "Graphics Display Adapter",
                         "Diskette Drives",
                         "Hard Disk Drives",
                         "Parallel Ports",
                         "Serial Ports",
                         "Math Coprocessor",
                         "LCD Panel",
                         "Multiport Adapters"};
  EquipmentRows rows;
  rows[0] = Pad("(" + base + "k)  -  On Board Memory");
  rows[1] = Pad("(" + extended + "k)  -  Expansion Memory");
  for (int i = 0; i < 9; ++i) {
    // Counted items start at column 10 but the rows are read from column 5, hence the five blanks.
    rows[2 + i] = Pad(std::string(5, ' ') + "(" + digits[i] + ")  -  " + items[i]);
  }
  return rows;
}

TEST(EquipmentCheckTest, ListsWhatTheBiosAndTheProbesFind) {
  struct Case {
    const char* what;
    std::string profile;
    EquipmentRows expected;
    // The cursor shape expected unless a case gives its own, as the monochrome one does.
    std::string shape = "0708";
  };
  // The bare machine and the one without diskette drives both expect a diskette count of 1,
  // because the check adds one to the BIOS field even when that is 0.
  const Case cases[] = {
      {"the standard machine", "", Expected("  640", " 1024", "012112110")},
      {"monochrome adapter", "[display]\nadapter = \"monochrome\"\n",
       Expected("  640", " 1024", "102112110"), "0C0D"},
      {"small and bare",
       "serial = []\nparallel = []\n[memory]\nbase_kb = 512\nextended_kb = 0\n"
       "[coprocessor]\npresent = false\n[vendor]\nfront_panel = false\n[diskette]\n"
       "b = \"none\"\n[hard_disk]\nc = 0\n",
       Expected("  512", "    0", "011000000")},
      {"no diskette drive still counts one", "[diskette]\na = \"none\"\nb = \"none\"\n",
       Expected("  640", " 1024", "011112110")},
      {"two hard disks, two printers, more memory",
       "[memory]\nextended_kb = 15360\n[hard_disk]\nd = 3\n"
       "[[parallel]]\nbase = 0x378\n[[parallel]]\nbase = 0x278\n",
       Expected("  640", "15360", "012222110")},
      {"two multiport boards", "[[multiport]]\nbank = 13\n[[multiport]]\nbank = 14\n",
       Expected("  640", " 1024", "012112112")},
      // The machine leaves out a window that would lie over memory already
      // there: display memory in bank 0Bh, the BIOS ROM in bank 0Fh.
      {"boards over display memory and the ROM are left out",
       "[[multiport]]\nbank = 11\n[[multiport]]\nbank = 15\n[[multiport]]\nbank = 10\n",
       Expected("  640", " 1024", "012112111")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run =
        RunOnProfile(c.profile, "key F2\nsnap eq\n", test_support::WholeProgram, true);
    const test_support::Snapshot& eq = run.Snap("eq");
    EXPECT_EQ(eq.Text(1, 34, 13), " System Test ");
    EXPECT_EQ(eq.Text(3, 5, 19), "Equipment Installed");
    EXPECT_EQ(eq.Attribute(3, 5), 0x0F);
    // Covers the blank row 16 and the question on row 17 as well as the list.
    for (int row = 5; row <= 17; ++row) EXPECT_EQ(eq.Attribute(row, 5), 0x07) << row;
    EXPECT_EQ(Rows(eq), c.expected);
    EXPECT_EQ(eq.Text(17, 5, 50), "Is the above system configuration correct?  (Y/N) ");
    // The question starts at column 5 and is 50 characters long with its closing blank, so the
    // answer belongs at column 55.
    EXPECT_EQ(eq.Field("cursor"), "17,55");
    EXPECT_EQ(eq.Field("shape"), c.shape);
    EXPECT_EQ(eq.Text(24, 1, 1), "╚");
    // A failed block move writes this text to the screen, so finding it would mean that a read of
    // extended memory went wrong.
    EXPECT_FALSE(eq.Contains("TRANSFER ERROR"));
  }
}

// The profile names bank 14 before bank 12, yet 0Ch must come first in the result. The check is
// opened twice, so boards added to those of the first scan would show as 4 instead of 2.
TEST(EquipmentCheckTest, ScanFindsTheBoardsInBankOrderAndStartsAfreshEachTime) {
  const test_support::RunResult run =
      RunOnProfile("[[multiport]]\nbank = 14\n[[multiport]]\nbank = 12\n",
                   "key F2\nkey N\nkey Esc\nkey F2\nsnap second\n");
  EXPECT_EQ(run.Snap("second").Text(15, 10, 26), "(2)  -  Multiport Adapters");
  // What the last scan of the run left for the multiport test.
  const test_support::LookAt look(run);
  EXPECT_EQ(MultiportBoardCount(), 2);
  EXPECT_EQ(MultiportBoards().count, 2);
  EXPECT_EQ(MultiportBoards().boards[0].bank, 0x0C);
  EXPECT_EQ(MultiportBoards().boards[1].bank, 0x0E);
  EXPECT_EQ(MultiportBoards().boards[0].low_word, 0x0000);
}

// Each case answers the question once and compares the bell count. An accepted list leads to the
// menu with no error counted, a refused one leaves the answer visible and counts one.
TEST(EquipmentCheckTest, AnswerIsPrintedAfterTheQuestionAndNoIsADiscrepancy) {
  struct Case {
    const char* what;
    std::string keys;
    std::string answer;  // at (17, 55), right after the question
    std::string bells;
    bool menu;
  };
  // Three cells are read for the answer, so "No" is expected with a blank after it. X, Enter and
  // Esc each sound the bell once, which gives the "3".
  const Case cases[] = {
      {"Y", "key Shift+Y\n", "Yes", "0", true},
      {"y", "key Y\n", "Yes", "0", true},
      {"other keys beep first", "key X\nkey Enter\nkey Esc\nkey Y\n", "Yes", "3", true},
      {"n", "key N\n", "No ", "0", false},
      {"N", "key Shift+N\n", "No ", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run = RunOnProfile(
        "", "key F2\n" + c.keys + "snap answered\n", test_support::WholeProgram, true);
    const test_support::Snapshot& s = run.Snap("answered");
    const test_support::LookAt look(run);
    EXPECT_EQ(s.Field("bell"), c.bells);
    if (c.menu) {
      // The answer was on the screen until the menu replaced it.
      EXPECT_EQ(s.Text(1, 32, 18), " System Test Menu ");
      EXPECT_EQ(ErrorCounters().EquipmentErrors, 0);
      // The menu has replaced the question by now, so the row of the answer can't be checked.
      continue;
    }
    EXPECT_EQ(s.Text(17, 55, 3), c.answer);
    // The discrepancy has to show in both places: the program's error counters and the check's own
    // count.
    EXPECT_EQ(ErrorCounters().EquipmentErrors, 1);
    EXPECT_EQ(EquipmentErrorCount(), 1);
  }
}

// Enter, Y and F8 are pressed after the refusal, and the second snapshot must still match the
// first; only then does Esc go back to the main menu.
TEST(EquipmentCheckTest, DiscrepancyTextStaysUntilEsc) {
  const test_support::RunResult run =
      RunOnProfile("",
                   "key F2\nkey N\nsnap refused\nkey Enter\nkey Y\nkey F8\nsnap still\n"
                   "key Esc\nsnap main\nkey F2\nsnap again\n",
                   test_support::WholeProgram, true);
  for (const char* name : {"refused", "still"}) {
    SCOPED_TRACE(name);
    const test_support::Snapshot& s = run.Snap(name);
    EXPECT_EQ(s.Text(17, 55, 3), "No ");
    EXPECT_EQ(s.Text(18, 5, 68),
              "Error in system configuration.  Check the system setup and make sure");
    EXPECT_EQ(s.Text(21, 5, 66),
              "failure relating to the discrepancy in the above list.  (Press Esc");
    // Column 68 is the "E" of "Esc": the line starts at column 5 and 63 characters come before it.
    // The key name carries the same attribute as the list's heading.
    EXPECT_EQ(s.Attribute(21, 68), 0x0F);
    EXPECT_EQ(s.Text(22, 5, 28), "to return to the main menu.)");
    // The equipment list must remain above the text, since the text refers to it.
    EXPECT_EQ(s.Text(5, 5, 8), "(  640k)");
  }
  EXPECT_TRUE(run.Snap("main").Contains("Main Menu"));
  // Every check starts from no discrepancy.
  EXPECT_EQ(run.Snap("again").Text(17, 55, 3), "   ");
  EXPECT_EQ(run.Snap("again").Text(3, 5, 19), "Equipment Installed");
}

}  // namespace
}  // namespace fdu
