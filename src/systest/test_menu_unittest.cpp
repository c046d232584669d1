/*
 * Checks the menu in two ways: MoveTarget directly against a set of availabilities, and the whole
 * program driven by a key script on a machine profile, with snapshots of the screen. In the
 * scripts F2 and Y lead to the menu, so the keys of a case start with the clock test highlighted.
 * The highlight is found by its colour attribute, which is why those runs ask for attributes.
 * Profiles differ in front panel and selectable speed, since these decide what rows 12 and 15
 * hold.
 */
#include "systest/test_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "test_support/fresh_records.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;

constexpr std::string_view kNoPanelNoSpeed = R"(
[vendor]
front_panel = false
speed_selectable = false
)";
constexpr std::string_view kNoPanelWithSpeed = R"(
[vendor]
front_panel = false
)";
// An empty profile keeps the defaults, which have both the front panel and the selectable speed;
// the other profiles switch one or both off.
constexpr std::string_view kPanelAndSpeed = "";
constexpr std::string_view kPanelNoSpeed = R"(
[vendor]
speed_selectable = false
)";

// Where the values stand on the screen, numbered as the entries that use
// them; entry 10 (the speed switch without a front panel) shares place 8.
struct ValuePlace {
  int row;
  int column;
};
constexpr std::array<ValuePlace, 10> kValuePlaces = {{
    {3, 27},
    {6, 27},
    {9, 27},
    {12, 27},
    {15, 27},
    {3, 69},
    {6, 69},
    {9, 69},
    {12, 69},
    {15, 69},
}};
// Stands for entry 8 or entry 10, depending on the profile, so an expected 8 on a machine without
// the panel means the speed switch.
constexpr int kRow12Place = 8;
// The test-mode field's value on row 15 starts at column 61 and covers
// place 9 as well.
constexpr ValuePlace kTestModeValue = {15, 61};
// Entry 13's own number, outside the indexes of kValuePlaces, so it cannot be mistaken for a place
// in that table.
constexpr int kTestModePlace = 13;

// The value area painted in palette index 1 (30h in the colour palette).
int HighlightedPlace(const test_support::Snapshot& snap) {
  // Has to be looked at first. The highlighted mode value fills columns 61 to 76, so place 9 at
  // column 69 has the same colour and would be reported instead.
  if (snap.Attribute(kTestModeValue.row, kTestModeValue.column) == 0x30) return kTestModePlace;
  // Stays -1 when no value is highlighted, which matches no expected place and fails the caller's
  // comparison.
  int found = -1;
  for (size_t i = 0; i < kValuePlaces.size(); ++i) {
    if (snap.Attribute(kValuePlaces[i].row, kValuePlaces[i].column) == 0x30) {
      // The search goes on after a hit, so that a move which forgot to repaint the old value is
      // caught.
      EXPECT_EQ(found, -1) << "two highlighted values";
      found = static_cast<int>(i);
    }
  }
  return found;
}

// Works on the tables alone, without keys or screen, so it can also start from entries that the
// highlight would not reach on that machine.
TEST(TestMenuMoveTest, TablesSkipEntriesTheMachineDoesNotHave) {
  struct Case {
    const char* what;
    // In the order of MarkTestEntries' parameters: LCD panel, speed switch on row 15, speed switch
    // on row 12.
    bool lcd, row15, row12;
    TestMenuMove move;
    uint8_t from, expected;
  };
  constexpr auto kNext = TestMenuMove::kNext;
  constexpr auto kPrevious = TestMenuMove::kPrevious;
  constexpr auto kSideways = TestMenuMove::kSideways;
  // Sideways from serial on the bare machine runs through 8, 10 and 12, all absent, and returns to
  // 3. Previous from the clock with panel and speed passes 13, 12, 11 and 10 and stops at 9. The
  // speed-only case from 12 starts at an entry that machine lacks and still arrives at 3.
  const Case cases[] = {
      // Without the front panel's speed switch test row 15 holds the
      // test-mode field (entry 13).
      {"bare: Left from serial finds nothing on its way", false, false, false, kSideways, 3, 3},
      {"bare: sideways from multiport to test mode", false, false, false, kSideways, 4, 13},
      {"bare: sideways from test mode to multiport", false, false, false, kSideways, 13, 4},
      {"bare: sideways clock to parallel", false, false, false, kSideways, 0, 5},
      {"bare: next from expansion memory to test mode", false, false, false, kNext, 7, 13},
      {"bare: next from test mode wraps", false, false, false, kNext, 13, 0},
      {"bare: previous from clock", false, false, false, kPrevious, 0, 13},
      {"bare: previous from test mode", false, false, false, kPrevious, 13, 7},
      {"panel+speed: Right from multiport", true, true, false, kSideways, 4, 9},
      {"panel+speed: sideways back", true, true, false, kSideways, 9, 4},
      {"panel+speed: sideways serial to LCD", true, true, false, kSideways, 3, 8},
      {"panel+speed: previous from clock", true, true, false, kPrevious, 0, 9},
      {"panel+speed: next from speed switch wraps, no test mode", true, true, false, kNext, 9, 0},
      {"speed only: serial to row-12 switch", false, false, true, kSideways, 3, 10},
      {"speed only: row-12 switch back to serial", false, false, true, kSideways, 10, 3},
      {"speed only: previous from clock", false, false, true, kPrevious, 0, 13},
      {"speed only: next from expansion memory", false, false, true, kNext, 7, 10},
      {"speed only: next from row-12 switch", false, false, true, kNext, 10, 13},
      {"speed only: Left from test mode skips entry 11", false, false, true, kSideways, 12, 3},
      {"panel only: previous from clock", true, false, false, kPrevious, 0, 13},
      {"panel only: previous from test mode", true, false, false, kPrevious, 13, 8},
      {"panel only: sideways multiport to test mode", true, false, false, kSideways, 4, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Availability lives in the current records, so each row gets its own set before
    // MarkTestEntries writes to it, and it must stay alive until MoveTarget has read it.
    const test_support::FreshRecords run;
    MarkTestEntries(c.lcd, c.row15, c.row12);
    EXPECT_EQ(MoveTarget(c.move, c.from), c.expected);
  }
}

// The same movements as in the table test, now from real keys, which also covers Dispatch,
// LastEntry and the repainting in GoTo.
TEST(TestMenuTest, KeysMoveTheHighlightOnEachMachine) {
  struct Case {
    const char* what;
    std::string_view profile;
    std::string keys;
    int expected;
  };
  // End without panel and speed gives 7 and not the test-mode field, because LastEntry starts
  // below it. With speed only, End finds entry 10, which shows at place 8. Two Ups there go from 0
  // to 13 and then over 12 and 11 to 10, again place 8.
  const Case cases[] = {
      {"start on the clock test", kPanelAndSpeed, "", 0},
      {"bare: Left from serial stays", kNoPanelNoSpeed, "key Down\nkey Down\nkey Down\nkey Left\n",
       3},
      {"bare: End", kNoPanelNoSpeed, "key End\n", 7},
      {"bare: PgDn", kNoPanelNoSpeed, "key PgDn\n", 7},
      {"panel+speed: Right from multiport", kPanelAndSpeed,
       "key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Right\n", 9},
      {"panel+speed: End", kPanelAndSpeed, "key End\n", 9},
      {"speed only: End", kNoPanelWithSpeed, "key End\n", kRow12Place},
      {"panel only: End", kPanelNoSpeed, "key End\n", 8},
      {"Home from the far corner", kPanelAndSpeed, "key End\nkey Home\n", 0},
      {"PgUp from the middle", kPanelAndSpeed, "key Enter\nkey Enter\nkey PgUp\n", 0},
      {"panel+speed: Shift-Tab on the clock test", kPanelAndSpeed, "key Shift+Tab\n", 9},
      {"bare: Shift-Tab on the clock test", kNoPanelNoSpeed, "key Shift+Tab\n", kTestModePlace},
      {"bare: Right from multiport", kNoPanelNoSpeed,
       "key Down\nkey Down\nkey Down\nkey Down\nkey Right\n", kTestModePlace},
      {"speed only: Up on the clock test", kNoPanelWithSpeed, "key Up\n", kTestModePlace},
      {"speed only: Up from test mode", kNoPanelWithSpeed, "key Up\nkey Up\n", kRow12Place},
      {"speed only: Left from serial", kNoPanelWithSpeed,
       "key Down\nkey Down\nkey Down\nkey Left\n", kRow12Place},
      {"speed only: Left back to serial", kNoPanelWithSpeed,
       "key Down\nkey Down\nkey Down\nkey Left\nkey Right\n", 3},
      {"Enter moves on like Tab", kPanelAndSpeed, "key Enter\n", 1},
      {"Down then Up", kPanelAndSpeed, "key Down\nkey Down\nkey Up\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run =
        RunOnProfile(c.profile, "key F2\nkey Y\n" + c.keys + "snap menu\n",
                     test_support::WholeProgram, /*attributes=*/true);
    const test_support::Snapshot& menu = run.Snap("menu");
    // An assertion that ends the test, since the attributes of some other screen would give a
    // meaningless highlight.
    ASSERT_EQ(menu.Text(1, 32, 18), " System Test Menu ");
    EXPECT_EQ(HighlightedPlace(menu), c.expected);
  }
}

// One pass for each combination of panel and speed, comparing rows 12 and 15, which vary, and then
// the parts that are the same on all four machines.
TEST(TestMenuTest, DrawsTheEntriesOfTheMachineWithLabelsValuesAndKeys) {
  struct Case {
    std::string_view profile;
    // Thirty-six cells from column 41 reach column 76, the end of the value. A test's value starts
    // at column 69, 28 cells in; the test-mode value starts at column 61, 20 cells in.
    std::string row12, row15;  // column 41 onwards
  };
  // On the bare machine row 12 must be blank: row 15 is free there and takes the test-mode field,
  // so entry 12 is not offered.
  const Case cases[] = {
      {kPanelAndSpeed, "LCD Panel Test:              Off    ",
       "Clock Speed Switch Test:     Off    "},
      {kNoPanelWithSpeed, "Clock Speed Switch Test:     Off    ",
       "Test Mode:           Single Test    "},
      {kNoPanelNoSpeed, "                                    ",
       "Test Mode:           Single Test    "},
      {kPanelNoSpeed, "LCD Panel Test:              Off    ",
       "Test Mode:           Single Test    "},
  };
  for (const Case& c : cases) {
    const test_support::RunResult run = RunOnProfile(c.profile, "key F2\nkey Y\nsnap m\n",
                                                 test_support::WholeProgram, true);
    const test_support::Snapshot& m = run.Snap("m");
    EXPECT_EQ(m.Text(12, 41, 36), c.row12);
    EXPECT_EQ(m.Text(15, 41, 36), c.row15);
    EXPECT_EQ(m.Text(3, 5, 30), "Real Time Clock Test:  Off    ");
    EXPECT_EQ(m.Text(3, 41, 36), "Parallel Printer Port Test:  Off    ");
    EXPECT_EQ(m.Text(17, 5, 70),
              "Please turn on the test(s) which you want to run, and then press F5 to");
    EXPECT_EQ(m.Text(18, 5, 14), "begin testing.");
    EXPECT_EQ(m.Text(21, 1, 80),
              " F1        F2        F3        F4         F5        F6        "
              "F7        F8      ");
    EXPECT_EQ(m.Text(22, 2, 8), " Change ");
    EXPECT_EQ(m.Text(23, 43, 8), " Testing");
    EXPECT_EQ(m.Text(22, 73, 8), "  Main  ");
    // The frame ends at row 20, which leaves row 21 to the key labels and rows 22 and 23 to their
    // captions.
    EXPECT_EQ(m.Text(20, 1, 1), "╚");
    EXPECT_EQ(m.Attribute(1, 33), 0x03);  // title, palette index 0
    EXPECT_EQ(m.Attribute(3, 5), 0x07);   // label, index 5
    EXPECT_EQ(m.Attribute(3, 27), 0x30);  // current value, index 1
    // The value starts at column 27 and is eight cells wide, so column 34 is its last one.
    EXPECT_EQ(m.Attribute(3, 34), 0x30);  // all eight cells of it
    EXPECT_EQ(m.Attribute(6, 27), 0x70);  // other values, index 2
    EXPECT_EQ(m.Attribute(21, 2), 0x03);  // key label, index 6
    EXPECT_EQ(m.Attribute(22, 2), 0x70);  // caption, index 7
    EXPECT_EQ(m.Attribute(17, 5), 0x07);
    // DrawValue hides the cursor after each value, so none may show once the menu is drawn.
    EXPECT_EQ(m.Field("cursor"), "hidden");
  }
}

// Switches tests by both keys and then leaves the menu in different ways, to show that selection
// and highlight outlive the screen.
TEST(TestMenuTest, ChangeEntrySwitchesTheCurrentTestAndTheMenuKeepsItsState) {
  struct Case {
    const char* what;
    std::string keys;
    std::string clock_value, display_value;
    int highlighted;
  };
  // F8 goes to the main menu, and F2 and Y come back from it. On the help page F8 only returns to
  // the test menu, so that case needs no further keys.
  const Case cases[] = {
      {"Change Entry on", "key F1\n", " On     ", " Off    ", 0},
      {"Space does the same", "key Space\n", " On     ", " Off    ", 0},
      {"twice is off again", "key F1\nkey Space\n", " Off    ", " Off    ", 0},
      {"another entry", "key Down\nkey Space\n", " Off    ", " On     ", 1},
      {"kept over a visit to the main menu", "key Space\nkey Down\nkey F8\nkey F2\nkey Y\n",
       " On     ", " Off    ", 1},
      {"kept over the help page", "key Space\nkey F7\nkey F8\n", " On     ", " Off    ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run = RunOnProfile(
        "", "key F2\nkey Y\n" + c.keys + "snap m\n", test_support::WholeProgram, true);
    const test_support::Snapshot& m = run.Snap("m");
    // Checked in each case because some of them leave the menu, and the cells read below mean
    // nothing on another screen.
    EXPECT_EQ(m.Text(1, 32, 18), " System Test Menu ");
    EXPECT_EQ(m.Text(3, 27, 8), c.clock_value);
    EXPECT_EQ(m.Text(6, 27, 8), c.display_value);
    EXPECT_EQ(HighlightedPlace(m), c.highlighted);
  }
}

// Uses the bare machine, where the field is entry 13 on row 15 and one Up from the clock test
// reaches it. The default profile has no test-mode field.
TEST(TestMenuTest, TheTestModeFieldSwitchesBetweenSingleAndContinuous) {
  struct Case {
    const char* what;
    std::string keys;
    std::string value;
  };
  const Case cases[] = {
      {"single at first", "key Up\n", " Single Test    "},
      {"Change Entry: continuous", "key Up\nkey F1\n", " Continuous Test"},
      {"Space back to single", "key Up\nkey F1\nkey Space\n", " Single Test    "},
      {"kept over a visit to the main menu", "key Up\nkey Space\nkey F8\nkey F2\nkey Y\n",
       " Continuous Test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run =
        RunOnProfile(kNoPanelNoSpeed, "key F2\nkey Y\n" + c.keys + "snap m\n",
                     test_support::WholeProgram, true);
    const test_support::Snapshot& m = run.Snap("m");
    EXPECT_EQ(m.Text(15, 41, 10), "Test Mode:");
    EXPECT_EQ(m.Attribute(15, 41), 0x07);  // label, index 5
    EXPECT_EQ(m.Text(15, 61, 16), c.value);
    EXPECT_EQ(HighlightedPlace(m), kTestModePlace);
    // Sixteen cells from column 61 end at column 76.
    EXPECT_EQ(m.Attribute(15, 76), 0x30);  // all sixteen cells of it
  }
}

TEST(TestMenuTest, KeysWithoutAFunctionShowInvalidEntryUntilTheNextKey) {
  // The two Downs move the highlight from 0 to 1 and then to 2, while F3, Q, F5, F2 and F4 must
  // leave it alone. Each Down also follows a message, so its snapshot shows row 25 cleared by the
  // next key.
  const test_support::RunResult run = RunOnProfile(
      "",
      "key F2\nkey Y\nkey F3\nsnap f3\nkey Down\nsnap moved\nkey Q\nsnap q\nkey F5\nsnap none_on\n"
      "key F2\nsnap f2\nkey F4\nkey Down\nsnap after\n",
      test_support::WholeProgram, true);
  for (const char* name : {"f3", "q", "f2"}) {
    SCOPED_TRACE(name);
    const test_support::Snapshot& s = run.Snap(name);
    EXPECT_EQ(s.Text(25, 1, 20), " Invalid entry.     ");
    EXPECT_EQ(s.Attribute(25, 2), 0x4F);
    // The message colour runs to the edge of the row, well past the end of the text.
    EXPECT_EQ(s.Attribute(25, 80), 0x4F);
    EXPECT_EQ(s.Text(1, 32, 18), " System Test Menu ");
  }
  EXPECT_EQ(run.Snap("moved").Text(25, 1, 80), std::string(80, ' '));
  // The colour has to go as well as the text, or a coloured bar would stay on row 25.
  EXPECT_EQ(run.Snap("moved").Attribute(25, 2), 0x07);
  EXPECT_EQ(run.Snap("after").Text(25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(HighlightedPlace(run.Snap("after")), 2);
  // F5 with every test off refuses and leaves the menu as it was.
  const test_support::Snapshot& none = run.Snap("none_on");
  const std::string refusal = "At least one test must be turned on before testing can begin.";
  // One cell more than the text is compared, so leftovers of a longer message right behind it
  // would show.
  EXPECT_EQ(none.Text(25, 2, static_cast<int>(refusal.size()) + 1), refusal + " ");
  EXPECT_EQ(none.Text(1, 32, 18), " System Test Menu ");
  EXPECT_EQ(HighlightedPlace(none), 1);
}

// F1 serves as the wrong key because it does work in the menu; here it must bring the message and
// leave the page standing.
TEST(TestMenuTest, HelpPageShowsItsTextAndOnlyF8ReturnsToTheMenu) {
  const test_support::RunResult run = RunOnProfile(
      "", "key F2\nkey Y\nkey F7\nsnap help\nkey F1\nsnap invalid\nkey F8\nsnap m\n",
      test_support::WholeProgram, true);
  const test_support::Snapshot& help = run.Snap("help");
  EXPECT_EQ(help.Text(1, 32, 18), " System Test Help ");
  EXPECT_EQ(help.Text(3, 5, 70),
            "The system test screen displays the diagnostic tests which you can run");
  EXPECT_EQ(help.Attribute(3, 5), 0x0F);
  EXPECT_EQ(help.Text(9, 5, 56), "2.  Press the \"Change Entry\" key to turn the test(s) on.");
  EXPECT_EQ(help.Text(14, 9, 48), "tinuous testing may be stopped by pressing Esc.)");
  EXPECT_EQ(help.Text(18, 5, 54), "Some of the tests can be run only in single test mode.");
  EXPECT_EQ(help.Text(22, 75, 4), "Test");
  EXPECT_EQ(help.Text(23, 75, 4), "Menu");
  EXPECT_EQ(help.Attribute(22, 42), 0x70);  // the empty caption boxes
  // Column 50 lies outside the boxes on this page, while in the menu the caption under F5 covers
  // columns 43 to 50.
  EXPECT_EQ(help.Attribute(22, 50), 0x07);
  EXPECT_EQ(help.Text(21, 43, 2), "F5");
  EXPECT_EQ(run.Snap("invalid").Text(25, 2, 14), "Invalid entry.");
  EXPECT_EQ(run.Snap("invalid").Text(1, 32, 18), " System Test Help ");
  EXPECT_EQ(run.Snap("m").Text(1, 32, 18), " System Test Menu ");
  // The message that F1 caused must not be carried over into the menu.
  EXPECT_EQ(run.Snap("m").Text(25, 1, 80), std::string(80, ' '));
}

// On a terminal console letters take the place of the function keys: B opens the menu as F2 does,
// A changes the entry, and H leaves for the main menu.
TEST(TestMenuTest, OnATerminalTheLettersWork) {
  const test_support::RunResult run =
      RunOnProfile("[vendor]\nconsole = \"terminal\"\n",
                   "key B\nkey Y\nkey A\nsnap changed\nkey F1\nsnap f1\nkey H\nsnap main\n",
                   test_support::WholeProgram, true);
  const test_support::Snapshot& changed = run.Snap("changed");
  EXPECT_EQ(changed.Text(3, 27, 8), " On     ");
  EXPECT_EQ(changed.Text(21, 1, 14), " A         B  ");
  // The sentence names E in place of F5 and so is one character shorter, which is why a blank ends
  // the compared seventy cells.
  EXPECT_EQ(changed.Text(17, 5, 70),
            "Please turn on the test(s) which you want to run, and then press E to ");
  // F1 itself has no function on this console, although A, the letter in its place, has just
  // switched the test on.
  EXPECT_EQ(run.Snap("f1").Text(25, 2, 14), "Invalid entry.");
  EXPECT_TRUE(run.Snap("main").Contains("Main Menu"));
}

}  // namespace
}  // namespace fdu
