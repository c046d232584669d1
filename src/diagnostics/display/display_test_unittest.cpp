/*
 * Plays the display test on a simulated machine: a script of keys and named snapshots goes in, and
 * the snapshots are compared with the pictures the pattern builders return. Most tests reach the
 * display menu through the whole program with Script, while two call the code directly through a
 * MachineFixture. The name after "snap" in a script is the name later given to Snap, so the two
 * must agree. Most layouts and patterns are checked on both a colour and a monochrome adapter.
 */
#include "diagnostics/display/display_test.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"
#include "console/print.h"
#include "diagnostics/display/display_patterns.h"
#include "systest/test_contract.h"
#include "test_support/layout_check.h"
#include "test_support/screen_text.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;
using test_support::Snapshot;

// Puts a monochrome adapter in the machine. Runs with it expect video mode 7, an unlit border and
// the pattern variants built without colour.
constexpr std::string_view kMonochrome =
    "[display]\nadapter = \"monochrome\"\nrefresh_hz = 50\ndisplayed_lines = 350\n"
    "total_lines = 370\n";

// The display test on (entry 1, below the clock test), F5: its menu.
constexpr std::string_view kEnterTest = "key F2\nkey Y\nkey Down\nkey Space\nkey F5\n";

// Each script step ends in its own newline, so pieces join without a separator. What follows the
// prefix starts at the display test's menu.
std::string Script(std::string_view keys) { return std::string(kEnterTest) + std::string(keys); }

// The whole screen of `snap` is `image`, character and attribute.
void ExpectScreen(const Snapshot& snap, const PatternImage& image) {
  // The loop indexes both lists without a bounds check, so their sizes are asserted first. A
  // failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(snap.rows.size(), 25u);
  ASSERT_EQ(snap.attributes.size(), 25u);
  for (int row = 1; row <= kPatternRows; ++row) {
    std::string text;
    std::string attributes;
    for (int column = 1; column <= kPatternColumns; ++column) {
      // The image is turned into the snapshot's notation and compared a row at a time, because a
      // shown character may take several bytes and cannot be found by column index.
      text += test_support::ShownAs(image.Character(row, column));
      attributes += test_support::AttributeHex(image.Attribute(row, column));
    }
    EXPECT_EQ(snap.rows[static_cast<size_t>(row - 1)], text) << "row " << row;
    EXPECT_EQ(snap.attributes[static_cast<size_t>(row - 1)], attributes) << "row " << row;
  }
}

TEST(DisplayTestRun, MenuLayout) {
  // Written out again rather than taken from kMenuTexts, so a slip in that table fails here. The
  // colours are palette roles, which lets one list serve both adapters.
  const std::vector<test_support::ExpectedText> texts = {
      {4, 5, "Enter", kPalBody},
      {4, 13, "F1", kPalEmphasis},
      {4, 18, "Pincushion Pattern", kPalBody},
      {4, 45, "Shift F1", kPalEmphasis},
      {4, 56, "Attributes display", kPalBody},
      {5, 13, "F2", kPalEmphasis},
      {5, 18, "Focus, Intensity,", kPalBody},
      {5, 45, "Shift F2", kPalEmphasis},
      {5, 56, "Reference", kPalBody},
      {6, 18, "and Chromaticity", kPalBody},
      {6, 45, "Shift F3", kPalEmphasis},
      {6, 56, "Font display", kPalBody},
      {7, 13, "F3", kPalEmphasis},
      {7, 18, "Convergence", kPalBody},
      {7, 45, "Shift F4", kPalEmphasis},
      {7, 56, "Full screen red", kPalBody},
      {8, 13, "F4", kPalEmphasis},
      {8, 18, "Magenta convergence", kPalBody},
      {8, 45, "Shift F5", kPalEmphasis},
      {8, 56, "Full screen green", kPalBody},
      {9, 13, "F5", kPalEmphasis},
      {9, 18, "Normal intensity", kPalBody},
      {9, 45, "Shift F6", kPalEmphasis},
      {9, 56, "Full screen blue", kPalBody},
      {10, 13, "F6", kPalEmphasis},
      {10, 18, "Dim1 intensity", kPalBody},
      {10, 45, "Shift F7", kPalEmphasis},
      {10, 56, "80 X 25 display", kPalBody},
      {11, 13, "F7", kPalEmphasis},
      {11, 18, "Dim2 intensity", kPalBody},
      {11, 45, "Shift F8", kPalEmphasis},
      {11, 56, "40 X 25 display", kPalBody},
      {12, 13, "F8", kPalEmphasis},
      {12, 18, "High voltage regulation", kPalBody},
      {13, 13, "F9", kPalEmphasis},
      {13, 18, "16 color display", kPalBody},
      {15, 5, "Enter your selection > ", kPalBody},
      {1, 34, " Display Test ", kPalFrame},
      {20, 5, "Press ", kPalBody},
      {20, 11, "Enter", kPalEmphasis},
      {22, 11, "Esc", kPalEmphasis},
  };
  struct Case {
    std::string_view profile;
    const Palette& palette;
    const char* shape;
  };
  // The shapes are those of the cursor while the prompt waits, after RestoreCursorShape. They
  // differ from the ones Finish leaves behind, 0607 and 0B0C, which a later test checks.
  for (const Case& c : {Case{"", ColourPalette, "0708"}, Case{kMonochrome, MonochromePalette, "0C0D"}}) {
    const test_support::RunResult run =
        RunOnProfile(c.profile, Script("snap menu\n"), test_support::WholeProgram, true);
    const Snapshot& menu = run.Snap("menu");
    SCOPED_TRACE(menu.header);
    test_support::ExpectTexts(menu, texts, c.palette);
    // Row 6 continues the F2 description from row 5, so no key name belongs here.
    EXPECT_EQ(menu.Text(6, 13, 2), "  ");  // nothing in the key column
    EXPECT_EQ(menu.Text(1, 1, 3), "╔══");
    EXPECT_EQ(menu.Text(24, 1, 3), "╚══");
    // The prompt starts at column 5 and is 23 characters long with its trailing blank, so typing
    // begins at column 28.
    EXPECT_EQ(menu.Field("cursor"), "15,28");
    EXPECT_EQ(menu.Field("shape"), c.shape);
    // SetUpVideo sets mode 3 on a colour adapter only; on monochrome it leaves the mode alone.
    EXPECT_EQ(menu.Field("mode"), c.profile.empty() ? "3" : "7");
  }
}

// Every pattern drawn into display memory, one after the other, each left
// with Esc; the keys in the order of kPatterns below.
struct PatternCase {
  // Serves both as the key name in the script and as the snapshot's name, so each must be unique
  // in the list.
  const char* key;
  PatternImage (*colour)();
  // Null when the picture does not depend on the adapter; `colour` is then used for both.
  PatternImage (*monochrome)();
};
const std::vector<PatternCase>& Patterns() {
  // Shift+F7 and Shift+F8 are not listed: they write text through DOS and may change the mode, so
  // they have a test of their own.
  static const std::vector<PatternCase> kPatterns = {
      {"F1", [] { return PincushionPattern(true); }, [] { return PincushionPattern(false); }},
      {"F2", [] { return FocusPattern(true); }, [] { return FocusPattern(false); }},
      {"F3", [] { return ConvergencePattern(0x0F); }, nullptr},
      {"F4", [] { return ConvergencePattern(0x05); }, nullptr},
      {"F5", [] { return IntensityPattern(0x0F); }, nullptr},
      {"F6", [] { return IntensityPattern(0x07); }, nullptr},
      {"F7", [] { return IntensityPattern(0x08); }, nullptr},
      {"F8", HighVoltagePattern, nullptr},
      {"F9", SixteenColourPattern, nullptr},
      {"Shift+F1", AttributesPattern, nullptr},
      {"Shift+F2", ReferencePattern, nullptr},
      {"Shift+F3", FontPattern, nullptr},
      {"Shift+F4", [] { return FullScreenPattern(0x40); }, nullptr},
      {"Shift+F5", [] { return FullScreenPattern(0x20); }, nullptr},
      {"Shift+F6", [] { return FullScreenPattern(0x10); }, nullptr},
  };
  return kPatterns;
}

TEST(DisplayTestRun, EveryPatternFillsDisplayMemoryOnBothAdapters) {
  std::string keys;
  for (const PatternCase& p : Patterns()) {
    // For F1 this adds "key F1", "snap F1", "key Esc" and "snap afterF1", so the pattern and the
    // menu after it are both captured.
    keys += std::string("key ") + p.key + "\nsnap " + p.key + "\nkey Esc\nsnap after" + p.key +
            "\n";
  }
  for (bool colour : {true, false}) {
    // One run takes all the patterns in turn, so each also has to start correctly from the menu
    // the one before it returned to.
    const test_support::RunResult run = RunOnProfile(colour ? "" : kMonochrome, Script(keys),
                                                test_support::WholeProgram, true);
    for (const PatternCase& p : Patterns()) {
      SCOPED_TRACE(testing::Message() << p.key << (colour ? " colour" : " monochrome"));
      const Snapshot& snap = run.Snap(p.key);
      // The condition covers the whole && expression: the separate picture is used only on
      // monochrome and only where one exists, as for F1 and F2.
      ExpectScreen(snap, !colour && p.monochrome != nullptr ? p.monochrome() : p.colour());
      // DisplayTest hides the cursor as soon as a key is read, before RunPattern draws anything.
      EXPECT_EQ(snap.Field("cursor"), "hidden");
      EXPECT_EQ(snap.Field("mode"), colour ? "3" : "7");
      // Only the high voltage pattern lights the border, and only the colour
      // card has one to light.
      const bool bright_border = colour && std::string_view(p.key) == "F8";
      // The field is decimal, so 15 is kBorderBrightWhite, 0Fh.
      EXPECT_EQ(snap.Field("border"), bright_border ? "15" : "");
      // Esc brings the menu back in the adapter's 80 x 25 mode.
      const Snapshot& after = run.Snap(std::string("after") + p.key);
      EXPECT_EQ(after.Text(1, 34, 14), " Display Test ");
      EXPECT_EQ(after.Field("mode"), colour ? "3" : "7");
      EXPECT_EQ(after.Field("cursor"), "15,28");
      // Matters most after F8: HighVoltage returns with the border still bright, so this covers
      // the way back through SetUpVideo as well.
      EXPECT_EQ(after.Field("border"), "");
    }
  }
}

TEST(DisplayTestRun, PatternsIgnoreEveryKeyButEscape) {
  // The ignored keys are ones that mean something in the menu: F1 and Shift+F8 would start a
  // pattern there, and Enter would end the test. F8 gets its own sequence because HighVoltage has
  // its own key loop, which redraws after each key that is not Esc.
  const test_support::RunResult run = RunOnProfile(
      "", Script("key F5\nkey x\nkey F1\nkey Enter\nkey Shift+F8\nsnap still\n"
                 "key Esc\nkey F8\nkey Space\nkey F2\nsnap voltage\nkey Esc\nsnap menu\n"),
      test_support::WholeProgram, true);
  ExpectScreen(run.Snap("still"), IntensityPattern(0x0F));
  ExpectScreen(run.Snap("voltage"), HighVoltagePattern());
  // One Esc leads back to the menu; a second one would leave the test.
  EXPECT_EQ(run.Snap("menu").Text(15, 5, 23), "Enter your selection > ");
}

TEST(DisplayTestRun, MenuIgnoresOrdinaryKeysAndRunsNothingForUnknownExtendedKeys) {
  // The two kinds of key take different paths. An ordinary key has a nonzero character and stays
  // in the inner read loop with the menu untouched; F10 has character 0, so RunPattern clears the
  // screen, matches no scan code, and the next pass draws the menu again.
  const test_support::RunResult run =
      RunOnProfile("", Script("key x\nkey 7\nkey Space\nsnap ordinary\nkey F10\nsnap f10\n"
                              "key Up\nkey F5\nsnap f5\n"),
                   test_support::WholeProgram, true);
  for (const char* name : {"ordinary", "f10"}) {
    const Snapshot& snap = run.Snap(name);
    EXPECT_EQ(snap.Text(1, 34, 14), " Display Test ") << name;
    EXPECT_EQ(snap.Field("cursor"), "15,28") << name;
    // A key without a meaning is passed over silently, with no beep.
    EXPECT_EQ(snap.Field("bell"), "0") << name;
  }
  // An arrow is an extended key without a pattern: the next key still works.
  ExpectScreen(run.Snap("f5"), IntensityPattern(0x0F));
}

// The attribute row of `width` cells in attribute 07h.
std::string Normal(int width) {
  // Two hex digits a cell, so a row of 40 cells is 80 characters long.
  std::string row;
  for (int i = 0; i < width; ++i) row += "07";
  return row;
}

// Pads the line with blanks to the screen width: 39 characters on an 80-column screen are followed
// by 41 blanks. A width below `length` would cut the line instead.
std::string SourceRow(int line, int length, int width) {
  std::string row(CharacterPageLine(line, length));
  row.resize(static_cast<size_t>(width), ' ');
  return row;
}

TEST(DisplayTestRun, CharacterPagesThroughDos) {
  struct Case {
    std::string_view profile;
    const char* key;
    const char* mode;
    int length;
    int width;
  };
  // Each line is at least one character shorter than the screen is wide, since a character in the
  // last column would wrap and the line feed after it would skip a row. On monochrome both keys
  // stay in mode 7, so the 39-character lines stand on an 80-column screen.
  for (const Case& c : std::vector<Case>{{"", "Shift+F7", "2", 79, 80},
                                         {"", "Shift+F8", "0", 39, 40},
                                         {kMonochrome, "Shift+F7", "7", 79, 80},
                                         {kMonochrome, "Shift+F8", "7", 39, 80}}) {
    SCOPED_TRACE(testing::Message() << c.key << " mode " << c.mode);
    const test_support::RunResult run = RunOnProfile(
        c.profile, Script(std::string("key ") + c.key + "\nsnap page\nkey Esc\nsnap menu\n"),
        test_support::WholeProgram, true);
    const Snapshot& page = run.Snap("page");
    EXPECT_EQ(page.Field("mode"), c.mode);
    ASSERT_EQ(page.rows.size(), 25u);
    for (int line = 0; line < 25; ++line) {
      EXPECT_EQ(page.rows[static_cast<size_t>(line)], SourceRow(line, c.length, c.width))
          << "line " << line;
      EXPECT_EQ(page.attributes[static_cast<size_t>(line)], Normal(c.width)) << "line " << line;
    }
    // No line feed after the last line: nothing scrolled, the cursor waits
    // after the last character.
    EXPECT_EQ(page.Field("cursor"), "25," + std::to_string(c.length + 1));
    const Snapshot& menu = run.Snap("menu");
    EXPECT_EQ(menu.Field("mode"), c.profile.empty() ? "3" : "7");
    // A frame corner at column 80 shows the screen is 80 columns wide again, even after the
    // 40-column page.
    EXPECT_EQ(menu.Text(1, 80, 1), "╗");
    EXPECT_EQ(menu.Text(1, 34, 14), " Display Test ");
  }
}

TEST(DisplayTestRun, EnterAndEscapeLeaveABlankScreenAndTheNormalCursor) {
  struct Case {
    std::string_view profile;
    const char* key;
    uint8_t abort;
    const char* shape;
  };
  for (const Case& c : std::vector<Case>{{"", "Enter", kNoAbort, "0607"},
                                         {"", "Esc", kAbort, "0607"},
                                         {kMonochrome, "Enter", kNoAbort, "0B0C"},
                                         {kMonochrome, "Esc", kAbort, "0B0C"}}) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.shape);
    test_support::MachineFixture fixture(c.profile);
    fixture.set_attributes(true);
    // A pattern is shown first, so that anything of it left on the screen would be caught.
    // DisplayTest is called directly, so the script needs no keys to reach its menu.
    const test_support::RunResult run = fixture.Run(
        std::string("key F1\nkey Esc\nkey ") + c.key + "\nsnap left\n", [] { DisplayTest(); });
    const Snapshot& left = run.Snap("left");
    for (int row = 0; row < 25; ++row) {
      // Finish writes the word 0720h to every cell, which reads back as a blank here and as
      // attribute 07h in the next check.
      EXPECT_EQ(left.rows[static_cast<size_t>(row)], std::string(80, ' ')) << row;
      EXPECT_EQ(left.attributes[static_cast<size_t>(row)], Normal(80)) << row;
    }
    EXPECT_EQ(left.Field("shape"), c.shape);
    // DisplayTestData reads the current records, so `look` is made from this run first and stays
    // in scope for the checks below.
    test_support::LookAt look(run);
    // Both keys go through Finish and return; this flag is what tells the caller that Esc was
    // pressed.
    EXPECT_EQ(AbortRequested(), c.abort);
    EXPECT_EQ(DisplayTestData().ColourFlag, c.profile.empty());
  }
}

TEST(DisplayTestRun, EnterGoesOnToTheNextTestAndEscapeBackToTheMenu) {
  // The display test and the parallel port test on.
  const std::string both = "key F2\nkey Y\nkey Down\nkey Space\nkey Up\nkey Right\nkey Space\nkey F5\n";
  // The first Esc leaves the parallel port test. F5 then starts the tests again with the display
  // test in front, so the second Esc is pressed in the display menu itself.
  const test_support::RunResult run = RunOnProfile(
      "", both + "key Enter\nsnap next\nkey Esc\nkey F5\nkey Esc\nsnap system\n");
  EXPECT_EQ(run.Snap("next").Text(1, 31, 20), " Parallel Port Test ");
  EXPECT_EQ(run.Snap("system").Text(1, 32, 18), " System Test Menu ");
}

TEST(DisplayTestRun, ListsItsCountOnlyWhenNotZero) {
  test_support::MachineFixture fixture;
  const test_support::RunResult run = fixture.Run("snap list\n", [] {
    ClearScreen();
    // Fixes the starting row, so the checks below can tell which of the three calls printed
    // something.
    SetCursor(3, 1);
    ErrorCounters().DisplayTestErrors = 0;
    ListDisplayErrors();
    ErrorCounters().DisplayTestErrors = 2;
    ListDisplayErrors();
    ResetDisplayErrorCount();
    ListDisplayErrors();
  });
  const Snapshot& list = run.Snap("list");
  // The count is on row 3, where the cursor was put, so the call with a zero count printed
  // nothing, not even a line end.
  EXPECT_EQ(list.Text(3, 5, 30), "    2             Display Test");
  // The printed line ends with a line feed, so output from the call after the reset would land on
  // this row.
  EXPECT_EQ(list.Text(4, 1, 80), std::string(80, ' '));
  EXPECT_EQ(list.Text(2, 1, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace fdu
