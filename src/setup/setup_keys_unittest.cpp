// The setup key loop and its help pages driven by key scripts on the
// simulated machine: typing, the choice keys, the confirmations, saving and
// the help paging.
#include "setup/setup_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "console/startup.h"
#include "setup/cmos_layout.h"
#include "setup/register_setup.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// The setup screen is registered before Startup, so that the first key of each script can open it
// from the main menu.
void RunSetupProgram() {
  RegisterSetupScreen();
  Startup();
}

std::string Message(const test_support::Snapshot& snap) {
  const std::string row = snap.Text(25, 2, 79);
  // Trims the blanks that pad the row. On an empty row find_last_not_of gives npos, and npos + 1
  // wraps to 0, so the result is "" and a test for no message can compare with that.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

constexpr const char* kInvalid = "Invalid entry.";
// Spelled out again because the program's own prompts are local to setup_keys.cpp; a change of
// wording there has to be made here too.
constexpr const char* kSavePrompt = "Press F5 again to save settings and reboot the system.";
constexpr const char* kLeavePrompt =
    "The above settings have not been saved.  Press F8 again if this is OK.";
constexpr const char* kMainMenuTitle = "  Field Diagnostics Utility, Ver. 1.07  ";

bool AtMainMenu(const test_support::Snapshot& snap) { return snap.Text(1, 21, 40) == kMainMenuTitle; }

// The first F5 arms the save. Tab then goes through the loop top, which disarms it, so the second
// F5 prompts again and only the third, directly after it, saves and restarts. Both runs use one
// fixture, so the second finds the CMOS that the first one wrote.
TEST(SetupKeyLoopTest, SaveTakesTwoPressesInARowAndRestartsWithTheNewSettings) {
  test_support::MachineFixture fixture;
  // Drive A from 1.2 MB to 720 KB (Next Choice), then F5, Tab, F5: only a
  // prompt again.
  const test_support::RunResult run = fixture.Run(
      "key F1\nkey F2\nkey F5\nsnap armed\nkey Tab\nkey F5\nsnap again\n"
      "key F5\nsnap restarted\n",
      RunSetupProgram);
  EXPECT_EQ(Message(run.Snap("armed")), kSavePrompt);
  EXPECT_EQ(Message(run.Snap("again")), kSavePrompt);
  EXPECT_TRUE(AtMainMenu(run.Snap("restarted")));
  // The next run finds what was saved, with a valid status.
  const test_support::RunResult next =
      fixture.Run("key F1\nsnap setup\nkey F8\nsnap menu\n", RunSetupProgram);
  const test_support::Snapshot& setup = next.Snap("setup");
  EXPECT_EQ(setup.Text(7, 24, 42), " 3.5\"  720KB Micro diskette drive         ");
  // An empty message row shows that neither the erased nor the memory size message was pending, so
  // the saved configuration was accepted as it stands.
  EXPECT_EQ(Message(setup), "");
  // Nothing differs from CMOS now: F8 leaves at once.
  EXPECT_TRUE(AtMainMenu(next.Snap("menu")));
}

// No setting is changed here: a new machine's CMOS is erased, so the defaults on the screen
// already differ from it and F8 has to ask. F5 then arms the save and disarms the leave, which
// makes the next F8 ask again; the F8 after that leaves. Each of these prompts skips the loop top,
// so it is the two handlers that must disarm each other.
TEST(SetupKeyLoopTest, MainMenuAsksOnceWhenSomethingIsUnsaved) {
  test_support::MachineFixture fixture;
  const test_support::RunResult run = fixture.Run(
      "key F1\nkey F8\nsnap asked\nkey F5\nsnap save_prompt\nkey F8\nsnap asked_again\n"
      "key F8\nsnap menu\n",
      RunSetupProgram);
  EXPECT_EQ(Message(run.Snap("asked")), kLeavePrompt);
  EXPECT_EQ(Message(run.Snap("save_prompt")), kSavePrompt);
  EXPECT_EQ(Message(run.Snap("asked_again")), kLeavePrompt);
  EXPECT_TRUE(AtMainMenu(run.Snap("menu")));
}

// Follows the date field through one session. Five Downs lead from drive A to the date. The blank
// in "1 /2" is also the Next Choice key, so it tests that typing takes precedence. Esc then makes
// the text invalid, and the rejection cancels the Tab. Attributes are switched on because the
// highlight is checked by colour: 0x30 for the highlighted value, 0x70 for the others.
TEST(SetupKeyLoopTest, TypingFieldsAndCharactersElsewhere) {
  test_support::MachineFixture fixture;
  fixture.set_attributes(true);
  const test_support::RunResult run = fixture.Run(
      // Esc on a diskette field is refused; on the date it is typed.
      "key F1\nkey Esc\nsnap esc_refused\n"
      "key Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
      "text \"1 /2\"\nsnap typing\nkey Esc\nkey Tab\nsnap esc_typed\n"
      // A good date moves on with the Tab that ends it.
      "text \"2/29/88\"\nkey Tab\nsnap committed\n"
      // Space while browsing is Next Choice: the date has none.
      "key Left\nkey Space\nsnap no_presets\n"
      // The full area beeps.
      "text \"123456789\"\nsnap full\n"
      // Backspacing everything leaves the value as it was.
      "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
      "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Tab\nsnap unchanged\n",
      RunSetupProgram);
  EXPECT_EQ(Message(run.Snap("esc_refused")), kInvalid);

  const test_support::Snapshot& typing = run.Snap("typing");
  EXPECT_EQ(typing.Text(16, 20, 8), "1 /2    ");
  // Four characters typed from column 20 leave the cursor at column 24.
  EXPECT_EQ(typing.Field("cursor"), "16,24");
  for (int column = 20; column < 28; ++column) {
    EXPECT_EQ(typing.Attribute(16, column), 0x30) << column;
  }

  const test_support::Snapshot& esc = run.Snap("esc_typed");
  EXPECT_EQ(Message(esc), "The date must be entered in the following numeric format:  MM/DD/YY");
  // The Tab did not run: the date is still highlighted.
  EXPECT_EQ(esc.Attribute(16, 20), 0x30);
  EXPECT_EQ(esc.Attribute(16, 37), 0x70);
  EXPECT_EQ(esc.Field("cursor"), "hidden");

  const test_support::Snapshot& committed = run.Snap("committed");
  // 1988 is a leap year, so February 29 is accepted. The month is padded with a blank, not a zero.
  EXPECT_EQ(committed.Text(16, 20, 8), " 2/29/88");
  EXPECT_EQ(committed.Attribute(16, 20), 0x70);
  EXPECT_EQ(committed.Attribute(16, 37), 0x30);

  const test_support::Snapshot& no_presets = run.Snap("no_presets");
  EXPECT_EQ(Message(no_presets),
            "This field has no preset selections.  Type the information directly.");
  // The refused choice has also opened an empty entry: the old date is blanked and the cursor
  // waits at its first column.
  EXPECT_EQ(no_presets.Text(16, 20, 8), "        ");
  EXPECT_EQ(no_presets.Field("cursor"), "16,20");

  const test_support::Snapshot& full = run.Snap("full");
  EXPECT_EQ(full.Text(16, 20, 8), "12345678");
  // The field takes eight characters, so of the nine digits only the last one is dropped with a
  // beep.
  EXPECT_EQ(full.Field("bell"), "1");

  // Nine Backspaces are one more than the eight characters held, so the last meets an empty
  // buffer. The Tab then finds nothing to commit.
  EXPECT_EQ(run.Snap("unchanged").Text(16, 20, 8), " 2/29/88");
}

// Covers the edges of the type list on drive C. The choices wrap between 23, the last type, and 0,
// and they step over 15, which is no valid type, so Prev Choice from 16 gives 14. A refused type
// keeps the old value but, unlike a refused date, lets the key that ended it run. 256 checks for
// overflow: cut to eight bits it would pass as 0, not installed.
TEST(SetupKeyLoopTest, DriveTypesTypedAndChosen) {
  test_support::MachineFixture fixture;
  const test_support::RunResult run = fixture.Run(
      "key F1\nkey Down\nkey Down\ntext \"23\"\nkey Enter\nsnap typed23\n"
      "key Up\nkey F2\nsnap next_of_23\nkey F1\nsnap prev_of_0\n"
      "text \"15\"\nkey Down\nsnap refused15\n"
      "key Up\ntext \"256\"\nkey F2\nsnap refused256\n"
      "key Home\nkey Down\nkey Down\ntext \"16\"\nkey Enter\nkey Up\nkey F1\nsnap prev_of_16\n"
      "text \"0\"\nkey Tab\nsnap removed\n",
      RunSetupProgram);
  EXPECT_EQ(run.Snap("typed23").Text(9, 31, 48),
            " 23      10 Mbytes   Cylinders:  306   Heads:  4");
  EXPECT_EQ(run.Snap("next_of_23").Text(9, 31, 49),
            "  0         Not installed                        ");
  EXPECT_EQ(run.Snap("prev_of_0").Text(9, 31, 3), " 23");
  const std::string invalid_type =
      "Invalid drive type.  Press the \"Help\" key for a list of valid types.";
  const test_support::Snapshot& refused15 = run.Snap("refused15");
  EXPECT_EQ(Message(refused15), invalid_type);
  EXPECT_EQ(refused15.Text(9, 31, 3), " 23");
  // The Down still ran.
  EXPECT_EQ(refused15.Text(10, 31, 3), "  0");
  const test_support::Snapshot& refused256 = run.Snap("refused256");
  EXPECT_EQ(Message(refused256), invalid_type);
  // The F2 that ended the typing still ran: Next Choice from 23 is 0.
  EXPECT_EQ(refused256.Text(9, 31, 3), "  0");
  EXPECT_EQ(run.Snap("prev_of_16").Text(9, 31, 3), " 14");
  EXPECT_EQ(run.Snap("removed").Text(9, 31, 3), "  0");
}

// Each case starts from the factory setting and checks the value and the message together. The
// colour choices do not follow the order of the codes: from code 2 Next Choice gives 1 and then 6,
// while Prev Choice gives 5. With an EGA card or on a terminal the choice is refused and the field
// keeps its text.
TEST(SetupKeyLoopTest, DisplayChoicesOnEachKindOfAdapter) {
  struct Case {
    const char* name;
    const char* profile;
    const char* keys;  // from the display field
    const char* value;
    // Empty where the choice is accepted, since the row must then be blank.
    const char* message;
  };
  const Case cases[] = {
      // The factory setting of a colour machine is 80 columns.
      {"colour next", "", "key F2\n", " Color Graphics Adapter - 40 columns ", ""},
      {"colour prev", "", "key F1\n", " GDA in color mode - 40 columns      ", ""},
      {"colour next twice", "", "key F2\nkey F2\n", " GDA in color mode - 80 columns      ", ""},
      {"monochrome", "[display]\nadapter = \"monochrome\"\n", "key F2\n",
       " GDA in monochrome mode              ", ""},
      {"monochrome twice", "[display]\nadapter = \"monochrome\"\n", "key F2\nkey F2\n",
       " Monochrome Display Adapter          ", ""},
      {"ega", "[display]\noption_rom = true\n", "key F2\n", " Enhanced Graphics Adapter           ",
       "An EGA card is installed in this system."},
      {"terminal", "[vendor]\nconsole = \"terminal\"\n", "key B\n",
       " No display adapter installed        ",
       "You must install a display adapter before setting this field."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case, so that no setting carries over to the next.
    test_support::MachineFixture fixture(c.profile);
    // The case's name selects the key that opens setup, A on a terminal and F1 otherwise, so
    // renaming that case breaks its script.
    const bool terminal = std::string(c.name) == "terminal";
    // End and then Home bring the highlight to drive A wherever it was; four Downs from there
    // reach the display field.
    const std::string script = std::string(terminal ? "key A\n" : "key F1\n") +
                               "key End\nkey Home\nkey Down\nkey Down\nkey Down\nkey Down\n" +
                               c.keys + "snap after\n";
    const test_support::RunResult run = fixture.Run(script, RunSetupProgram);
    EXPECT_EQ(run.Snap("after").Text(13, 31, 37), c.value);
    EXPECT_EQ(Message(run.Snap("after")), c.message);
  }
}

// Drive C takes typing, so a letter not found in the navigation table would be typed into it
// instead of acting as a command. The lower-case a shows that either case works. H has to ask
// because type 1 is not saved, and its prompt replaces the one for E.
TEST(SetupKeyLoopTest, TerminalLettersAreCommandsAlsoInTypedFields) {
  test_support::MachineFixture fixture("[vendor]\nconsole = \"terminal\"\n");
  const test_support::RunResult run = fixture.Run(
      "key A\nkey Down\nkey Down\nkey a\nsnap prev\nkey E\nsnap save\nkey H\nsnap leave\n",
      RunSetupProgram);
  // Prev Choice on drive C: type 2 becomes 1.
  EXPECT_EQ(run.Snap("prev").Text(9, 31, 3), "  1");
  EXPECT_EQ(Message(run.Snap("save")), "Press E again to save settings and reboot the system.");
  EXPECT_EQ(Message(run.Snap("leave")),
            "The above settings have not been saved.  Press H again if this is OK.");
}

// The three seconds pass in the idle loop, which ticks the clock before each look at the keyboard;
// the ticks must not draw over the typed digit. F6 then ends the entry. As "1" is no valid time,
// the rejection cancels F6, and the message is the one about the format, not the "Invalid entry."
// that F6 would give by itself.
TEST(SetupKeyLoopTest, TheClockRunsOnWhileTheTimeIsTyped) {
  test_support::MachineFixture fixture;
  const test_support::RunResult run = fixture.Run(
      "key F1\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Right\n"
      "text \"1\"\nwait 3s\nsnap typing\nkey F6\nsnap after\n",
      RunSetupProgram);
  const test_support::Snapshot& typing = run.Snap("typing");
  EXPECT_EQ(typing.Text(16, 37, 8), "1       ");
  // The date field still shows the clock; the time carries on underneath.
  EXPECT_EQ(typing.Text(16, 20, 8), "10/06/87");
  const test_support::Snapshot& after = run.Snap("after");
  EXPECT_EQ(Message(after), "The time must be entered in 24-hour format:  HH:MM:SS or HH:MM");
}

// Walks both kinds of help to their ends, where a further F1 or F2 is refused and the page stays.
// The diskette help has a single page, so F2 fails there at once, while on a hard disk field it
// turns to the type list.
TEST(SetupHelpTest, PagesSwitchAndRefuseWhatTheyCannotDo) {
  test_support::MachineFixture fixture;
  const test_support::RunResult run = fixture.Run(
      "key F1\nkey F7\nsnap field\nkey F2\nsnap field_next\nkey F7\nsnap general1\n"
      "key F1\nsnap general1_prev\nkey F2\nkey F2\nsnap general3\nkey F2\nsnap general3_next\n"
      "key F7\nsnap back_to_field\nkey F8\nsnap setup\n"
      "key Down\nkey Down\nkey F7\nkey F2\nsnap list\nkey F2\nsnap list_next\nkey F7\nkey F7\n"
      "snap list_again\nkey Tab\nsnap tab\nkey F1\nsnap hd_page1\nkey F8\nsnap setup2\n",
      RunSetupProgram);
  EXPECT_EQ(run.Snap("field").Text(1, 27, 27), " Diskette Drive Field Help ");
  EXPECT_EQ(Message(run.Snap("field_next")), kInvalid);
  EXPECT_EQ(run.Snap("general1").Text(1, 19, 44), " General Help for the Setup Screen - Page 1 ");
  EXPECT_EQ(Message(run.Snap("general1_prev")), kInvalid);
  EXPECT_EQ(run.Snap("general3").Text(1, 19, 44), " General Help for the Setup Screen - Page 3 ");
  EXPECT_EQ(run.Snap("general3").Text(18, 3, 56),
            "to enter the new definitions into the computer's memory.");
  EXPECT_EQ(Message(run.Snap("general3_next")), kInvalid);
  EXPECT_EQ(run.Snap("back_to_field").Text(1, 27, 27), " Diskette Drive Field Help ");
  EXPECT_EQ(run.Snap("setup").Text(1, 27, 28), " Setup System Configuration ");

  const test_support::Snapshot& list = run.Snap("list");
  EXPECT_EQ(list.Text(1, 22, 37), " Hard Disk Drive Field Help - Page 2 ");
  EXPECT_EQ(list.Text(3, 5, 33), "Type Capacity  Cyl  Heads Precomp");
  EXPECT_EQ(list.Text(3, 44, 33), "Type Capacity  Cyl  Heads Precomp");
  EXPECT_EQ(list.Text(4, 4, 32), "    1   10MB    306    4     128");
  EXPECT_EQ(list.Text(12, 4, 32), "    9  111MB    900   15   65535");
  // Type 15 is left out of the list, so 16 follows 14 directly and takes row 18, the fifteenth row
  // of the left column. The right column goes on with 17 at row 4 and ends with 23 at row 10.
  EXPECT_EQ(list.Text(18, 4, 32), "   16   20MB    612    4       0");
  EXPECT_EQ(list.Text(4, 43, 32), "   17   40MB    977    5     300");
  EXPECT_EQ(list.Text(10, 43, 32), "   23   10MB    306    4       0");
  EXPECT_EQ(list.Text(11, 43, 32), std::string(32, ' '));
  EXPECT_FALSE(list.Contains("(continued on next page)"));
  // The Next caption of F2 is blank because the list ends on this page.
  EXPECT_EQ(list.Text(22, 12, 8), "        ");
  EXPECT_EQ(Message(run.Snap("list_next")), kInvalid);
  // Switching to general help and back returns to the list page.
  EXPECT_EQ(run.Snap("list_again").Text(1, 22, 37), " Hard Disk Drive Field Help - Page 2 ");
  EXPECT_EQ(Message(run.Snap("tab")), kInvalid);
  EXPECT_EQ(run.Snap("hd_page1").Text(1, 22, 37), " Hard Disk Drive Field Help - Page 1 ");
  // F1 and F2 change the drive type on the setup screen but turn pages in help, so the type must
  // still be 2.
  EXPECT_EQ(run.Snap("setup2").Text(9, 31, 3), "  2");
}

}  // namespace
}  // namespace fdu
