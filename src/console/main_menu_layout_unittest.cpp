// The main menu and its help pages on the simulated machine, checked cell by
// cell against the documented layout: every text at its row and column, in
// the attribute of its palette index in the palette the machine gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/startup.h"
#include "test_support/layout_check.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::ExpectedText;
using test_support::ExpectTexts;
using test_support::KeyBarLabels;

// The texts that do not depend on the console kind. The last number is the palette index as a
// plain figure: 0 for the frame and titles, 5 for body text, 6 for key labels, 7 for captions. A
// changed palette constant in the program therefore shows up here as a wrong attribute.
const std::vector<ExpectedText> kMenuCommon = {
    {1, 21, "  Field Diagnostics Utility, Ver. 1.07  ", 0},
    {3, 36, "Main Menu", 0},
    {6, 6, " System ", 7},
    {7, 6, " Setup  ", 7},
    {11, 6, "  Test  ", 7},
    {12, 6, " System ", 7},
    {16, 6, "  Test  ", 7},
    {17, 6, "  Disk  ", 7},
    {21, 6, "        ", 7},
    {22, 6, "        ", 7},
    {6, 46, "Prepare ", 7},
    {7, 46, "HardDisk", 7},
    {11, 46, "Display ", 7},
    {12, 46, " Errors ", 7},
    {16, 46, "  Help  ", 7},
    {17, 46, "        ", 7},
    {21, 46, "  Exit  ", 7},
    {22, 46, "        ", 7},
    {6, 16, "Setup system", 5},
    {7, 16, "configuration", 5},
    {11, 16, "Test system components", 5},
    {16, 16, "Test hard disk/floppy", 5},
    {17, 16, "drive", 5},
    {6, 56, "Prepare a hard disk at", 5},
    {7, 56, "initial configuration", 5},
    {11, 56, "Display error messages", 5},
    {12, 56, "from file", 5},
    {16, 56, "Additional information", 5},
    {17, 56, "on options", 5},
    {21, 56, "Exit Setup & Test", 5},
    {22, 56, "utility", 5},
};

// Two characters from column 3, against one from column 4 in the terminal table; both end in
// column 4.
const std::vector<ExpectedText> kKeyboardLabels = {
    {6, 3, "F1", 6},  {11, 3, "F2", 6},  {16, 3, "F3", 6},  {21, 3, "F4", 6},
    {6, 43, "F5", 6}, {11, 43, "F6", 6}, {16, 43, "F7", 6}, {21, 43, "F8", 6},
};

const std::vector<ExpectedText> kTerminalLabels = {
    {6, 4, "A", 6},  {11, 4, "B", 6},  {16, 4, "C", 6},  {21, 4, "D", 6},
    {6, 44, "E", 6}, {11, 44, "F", 6}, {16, 44, "G", 6}, {21, 44, "H", 6},
};

// What both help pages share: the key bar's labels, the boxes that stay blank and the "Main Menu"
// box. The boxes at columns 2 and 12 are left to the page functions, since their captions change
// from page to page.
std::vector<ExpectedText> HelpCommon(bool terminal) {
  std::vector<ExpectedText> texts = KeyBarLabels(terminal);
  // The caption boxes not covered by a caption.
  const int box_columns[] = {22, 32, 42, 53, 63};
  // A blank box is still checked on both of its rows, because its eight spaces must carry the
  // caption attribute.
  for (int column : box_columns) {
    texts.push_back({22, column, "        ", 7});
    texts.push_back({23, column, "        ", 7});
  }
  texts.push_back({22, 75, "Main", 7});
  texts.push_back({23, 75, "Menu", 7});
  return texts;
}

// The expected page is written out in full instead of being taken from the program's tables, so a
// slip in those tables cannot hide itself.
std::vector<ExpectedText> HelpPage1(bool terminal) {
  std::vector<ExpectedText> texts = HelpCommon(terminal);
  // The program prints "Next" at column 14; here the entire box from column 12 is compared, so the
  // blanks around the caption are covered too. The hint on row 19 names the key of the console in
  // use, B or F2.
  const std::vector<ExpectedText> page = {
      {1, 28, " Main Menu Help - Page 1 ", 0},
      {3, 5, "To select a menu option, press the key shown next to the name.", 5},
      {5, 5, "The \"System Setup\" option is required when you first install your system", 5},
      {6, 5, "and whenever you modify the hardware.  (You'll need to complete this", 5},
      {7, 5, "procedure before you can properly complete the other setup and test", 5},
      {8, 5, "options on the menu.)  The \"Prepare Hard Disk\" and \"Test Hard Disk", 5},
      {9, 5, "Drives\" options are required when your system includes a hard disk.", 5},
      {11, 5, "o    \"System Setup\" asks you to identify the system components and", 5},
      {12, 10, "user-definable features the computer needs to recognize every time", 5},
      {13, 10, "you turn on the system.", 5},
      {15, 5, "o    \"Prepare Hard Disk\" initializes the disk so that it can store", 5},
      {16, 10, "information and lets you record the weak areas (bad tracks)", 5},
      {17, 10, "identified by the manufacturer.", 5},
      {19, 40,
       terminal ? "(Press B to see the next help page.)" : "(Press F2 to see the next help page.)",
       5},
      {22, 2, "        ", 7},
      {23, 2, "        ", 7},
      {22, 12, "  Next  ", 7},
      {23, 12, "  Page  ", 7},
  };
  texts.insert(texts.end(), page.begin(), page.end());
  return texts;
}

// Taken after page 1 in the same run, so the blank box expected at column 12 also proves that
// "Next" and "Page" were wiped by the redraw.
std::vector<ExpectedText> HelpPage2(bool terminal) {
  std::vector<ExpectedText> texts = HelpCommon(terminal);
  const std::vector<ExpectedText> page = {
      {1, 28, " Main Menu Help - Page 2 ", 0},
      {3, 5, "o    \"Test Hard Disk Drives\" runs a test to detect any more", 5},
      {4, 10, "potentially bad areas on the hard disk.", 5},
      {6, 5, "Three more menu options let you verify the functioning of different", 5},
      {7, 5, "parts of the system.  You won't need to run these tests unless you", 5},
      {8, 5, "want to identify a problem you're having:", 5},
      {10, 5, "o    \"Test System\" tests various system components, such as the", 5},
      {11, 10, "keyboard and the real time clock.", 5},
      {13, 5, "o    \"Test Diskette\" tests the diskette drive(s).", 5},
      {15, 5, "o    \"Display errors\" lists the errors found during the tests.", 5},
      {17, 5, "The \"Exit\" option terminates the System Setup and Test Utility Program.", 5},
      {19, 38,
       terminal ? "(Press H to return to the main menu.)"
                : "(Press F8 to return to the main menu.)",
       5},
      {22, 2, "Previous", 7},
      {23, 2, "  Page  ", 7},
      {22, 12, "        ", 7},
      {23, 12, "        ", 7},
  };
  texts.insert(texts.end(), page.begin(), page.end());
  return texts;
}

// Frame of double lines over rows 1..h+2 in palette index 0.
void ExpectFrame(const test_support::Snapshot& snap, int h, const Palette& palette) {
  // Row 1 carries the title in its middle; its ends are the frame's.
  EXPECT_EQ(snap.Text(1, 1, 1), "\u2554");
  // Sampled at columns clear of the titles, the widest of which covers columns 21 to 60.
  for (int column : {2, 10, 79}) EXPECT_EQ(snap.Text(1, column, 1), "\u2550") << column;
  EXPECT_EQ(snap.Text(1, 80, 1), "\u2557");
  std::string bottom = "\u255A";
  // 78 line characters and two corners make the 80 columns of the row.
  for (int k = 0; k < 78; ++k) bottom += "\u2550";
  bottom += "\u255D";
  EXPECT_EQ(snap.Text(h + 2, 1, 80), bottom);
  // The side lines run between the corners: with h = 18 these are rows 2 to 19, and the bottom
  // line is row 20.
  for (int row = 2; row <= h + 1; ++row) {
    EXPECT_EQ(snap.Text(row, 1, 1), "\u2551") << row;
    EXPECT_EQ(snap.Text(row, 80, 1), "\u2551") << row;
  }
  // The attribute loop takes in the corner rows as well, so it covers h + 2 rows.
  for (int row = 1; row <= h + 2; ++row) {
    EXPECT_EQ(snap.Attribute(row, 1), palette[kPalFrame]) << row;
    EXPECT_EQ(snap.Attribute(row, 80), palette[kPalFrame]) << row;
  }
}

// One machine and what the program should make of it.
struct Variant {
  const char* name;
  // Profile text handed to the fixture; empty leaves the fixture's default machine.
  const char* profile;
  // Selects the script's keys, the labels, the frame height and the hint texts expected.
  bool terminal;
  // A pointer to the program's own palette, so the test names which palette is chosen and does not
  // repeat its values.
  const Palette* palette;
  // The video mode as the snapshot field spells it.
  const char* mode;
};

// The mode alone does not settle the palette. At mode 3 the default machine and the 350-line one
// get the colour palette, but 70 Hz or 400 lines gets the monochrome one. Each display case
// changes the timing in its own way, so a failure points to the condition that was misjudged.
const Variant kVariants[] = {
    {"colour keyboard", "", false, &ColourPalette, "3"},
    {"terminal", "[vendor]\nconsole = \"terminal\"\n", true, &MonochromePalette, "2"},
    // Mode 2 is asked for; the BIOS of a monochrome adapter sets its mode 7.
    {"monochrome adapter", "[display]\nadapter = \"monochrome\"\n", false, &MonochromePalette, "7"},
    {"70 Hz colour", "[display]\nrefresh_hz = 70\n", false, &MonochromePalette, "3"},
    {"400 lines", "[display]\nrefresh_hz = 60\ndisplayed_lines = 400\ntotal_lines = 449\n", false,
     &MonochromePalette, "3"},
    {"350 lines", "[display]\nrefresh_hz = 60\ndisplayed_lines = 350\ntotal_lines = 370\n", false,
     &ColourPalette, "3"},
    {"plain AT", "[vendor]\nextensions = false\n", false, &ColourPalette, "3"},
};

// Each variant runs the program once from Startup and takes the menu and both help pages in that
// order. A fresh fixture per variant keeps one machine's settings out of the next.
TEST(MainMenuLayoutTest, MenuAndHelpPagesMatchTheDocumentedLayout) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.name);
    test_support::MachineFixture fixture(v.profile);
    // The snapshots are compared by attribute as well as by text, so attributes are switched on
    // before the run.
    fixture.set_attributes(true);
    // G and F7 both give menu index 6, the help entry; B and F2 both give index 1, the next page.
    const char* script = v.terminal ? "snap menu\nkey G\nsnap help1\nkey B\nsnap help2\n"
                                    : "snap menu\nkey F7\nsnap help1\nkey F2\nsnap help2\n";
    const test_support::RunResult run = fixture.Run(script, [] { Startup(); });
    const test_support::Snapshot& menu = run.Snap("menu");
    // Height 22 puts the bottom line on row 24, height 23 on row 25.
    ExpectFrame(menu, v.terminal ? 22 : 23, *v.palette);
    ExpectTexts(menu, kMenuCommon, *v.palette);
    ExpectTexts(menu, v.terminal ? kTerminalLabels : kKeyboardLabels, *v.palette);
    EXPECT_EQ(menu.Field("cursor"), "hidden");
    // On a terminal the last row lies below the frame and must stay blank; on a keyboard console
    // it is the frame's bottom line, checked above.
    if (v.terminal) {
      EXPECT_EQ(menu.Text(25, 1, 80), std::string(80, ' '));
    }
    EXPECT_EQ(menu.Field("mode"), v.mode);

    const test_support::Snapshot& help1 = run.Snap("help1");
    // The help frame is shorter, rows 1 to 20, which leaves rows 22 and 23 to the key boxes.
    ExpectFrame(help1, 18, *v.palette);
    ExpectTexts(help1, HelpPage1(v.terminal), *v.palette);
    const test_support::Snapshot& help2 = run.Snap("help2");
    ExpectFrame(help2, 18, *v.palette);
    ExpectTexts(help2, HelpPage2(v.terminal), *v.palette);
  }
}

// F1 is a help key, but on page 1 there is no earlier page, so it must be refused and the page
// must stay. F2 then still turns the page, which shows that the refusal did not disturb the key
// loop.
TEST(MainMenuLayoutTest, HelpRefusesOtherKeysOnTheMessageLine) {
  test_support::MachineFixture fixture;
  fixture.set_attributes(true);
  const test_support::RunResult run =
      fixture.Run("key F7\nkey F1\nsnap refused\nkey F2\nsnap page2\nkey F8\nsnap menu\n", [] { Startup(); });
  const test_support::Snapshot& refused = run.Snap("refused");
  EXPECT_EQ(refused.Text(1, 28, 25), " Main Menu Help - Page 1 ");
  // The message with its leading blank takes 15 cells, and 65 blanks fill the row to 80.
  EXPECT_EQ(refused.Text(25, 1, 80), " Invalid entry." + std::string(65, ' '));
  // The message attribute is expected up to column 80, past the end of the words; the check starts
  // at column 2.
  for (int column = 2; column <= 80; ++column) {
    EXPECT_EQ(refused.Attribute(25, column), ColourPalette[kPalMessage]) << column;
  }
  // Turning the page has to remove the message along with the old text.
  EXPECT_EQ(run.Snap("page2").Text(25, 1, 80), std::string(80, ' '));
  // Row 3 of a help page holds body text, so the title here proves the menu was drawn again after
  // F8.
  EXPECT_EQ(run.Snap("menu").Text(3, 36, 9), "Main Menu");
}

// Both breaks are sent while the menu waits for a key. F7 must still open help afterwards, the
// first F8 goes back to the menu and the second one exits.
TEST(MainMenuLayoutTest, CtrlCAndCtrlBreakDoNotEndTheProgram) {
  test_support::MachineFixture fixture;
  const test_support::RunResult run =
      fixture.Run("key Ctrl+C\nkey Ctrl+Pause\nkey F7\nsnap help\nkey F8\nkey F8\n", [] { Startup(); });
  // Status 0 would not prove much by itself, as a normal exit gives the same; the help snapshot
  // shows that the program outlived the breaks.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Snap("help").Text(1, 28, 25), " Main Menu Help - Page 1 ");
}

// Both ways out give status 0, so only the text on the screen tells the refusal from a normal
// exit.
TEST(MainMenuLayoutTest, ExitAndWrongModelEndWithStatusZero) {
  test_support::MachineFixture fixture;
  EXPECT_EQ(fixture.Run("key F8\n", [] { Startup(); }).exit_code, 0);
  // The model byte is the only thing set in this profile, so the refusal can be put down to it.
  test_support::MachineFixture wrong_model("model = 0xFE\n");
  const test_support::RunResult refused = wrong_model.Run("snap refused\n", [] { Startup(); });
  EXPECT_EQ(refused.exit_code, 0);
  // 58 is the exact length of the sentence, which starts in the first cell of the screen.
  EXPECT_EQ(refused.Snap("refused").Text(1, 1, 58),
            "This diagnostic diskette will run only on a Corvex system.");
}

}  // namespace
}  // namespace fdu
