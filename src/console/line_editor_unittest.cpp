// The line editor on the machine: DOS reads and echoes the keys as it does
// for the program, so each rule is seen on the screen as the user sees it.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "console/print.h"
#include "console/text.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// A line read at the prompt ">>" on row 1: what it gave, and the screen.
struct Reading {
  // What ReadLine returned, copied out of the simulated run.
  TypedLine line;
  // Eight cells hold the prompt, a full line of four characters and two more, enough to show a key
  // that was not taken off again.
  std::string row;     // row 1, columns 1..8
  std::string cursor;  // "row,column"
  // The number of bells as text, since snapshot fields are compared as strings.
  std::string bells;
};

// Runs ReadLine as the whole program. The keys come from the script, and the snapshot is requested
// behind them, so it shows the state once the line has ended.
Reading ReadAtPrompt(const LineRules& rules, std::string_view keys) {
  Reading r;
  test_support::MachineFixture fixture;
  const test_support::RunResult run =
      fixture.Run(std::string(keys) + "snap line\n", [&] {
        ClearScreen();
        PrintText(">>");
        // The line leaves the run through the captured reference; the screen and the bells come
        // from the snapshot instead.
        r.line = ReadLine(rules);
      });
  const test_support::Snapshot& snap = run.Snap("line");
  r.row = snap.Text(1, 1, 8);
  r.cursor = snap.Field("cursor");
  r.bells = snap.Field("bell");
  return r;
}

// Room for four characters, so the cases that type "abcdef" overfill the line by exactly two keys.
// The return is kept, so it shows up both in the text and as a cursor back in column 1.
constexpr LineRules kEditorEchoes = {.max_characters = 4,
                                     .read = KeyRead::kDosNoEcho,
                                     .extended = ExtendedKey::kTyped,
                                     .escape_echoed = false,
                                     .return_kept = true,
                                     .when_full = FullLine::kBeep,
                                     .backspace_at_start = BackspaceAtStart::kIgnored};
// The counterpart in which DOS has shown a key before the editor sees it. A refused key therefore
// has to be erased: "e" lands in column 7, and backspace, blank, backspace clears it and leaves
// the cursor at 7 again.
constexpr LineRules kDosEchoes = {.max_characters = 4,
                                  .read = KeyRead::kDosEcho,
                                  .extended = ExtendedKey::kDropped,
                                  .escape_echoed = false,
                                  .return_kept = false,
                                  .when_full = FullLine::kTakeBack,
                                  .backspace_at_start = BackspaceAtStart::kIgnored};

// The rules come by value, so each case changes one rule of its own copy and the shared constants
// stay as they are. The enum's type picks the overload.
LineRules With(LineRules rules, BackspaceAtStart at_start) {
  rules.backspace_at_start = at_start;
  return rules;
}
LineRules With(LineRules rules, ExtendedKey extended) {
  rules.extended = extended;
  return rules;
}
LineRules WithEscapeEchoed(LineRules rules) {
  rules.escape_echoed = true;
  return rules;
}
// Without the kept return nothing echoes it either, so the cursor stays behind the text instead of
// going to column 1.
LineRules WithReturnDropped(LineRules rules) {
  rules.return_kept = false;
  return rules;
}

// Each case checks the returned line and the screen together, because a rule can leave the right
// text behind a wrong display. With the prompt in columns 1 and 2 typing starts in column 3, so
// "ab" with an unechoed end leaves the cursor at "1,5".
TEST(LineEditorTest, EachRuleShowsOnTheScreenAsTheScreensUsingItNeedIt) {
  struct Case {
    const char* what;
    LineRules rules;
    std::string_view keys;
    // A std::string because one case expects 00h as its first character; that case gives the
    // length 3 explicitly, as the literal would otherwise end at the zero.
    std::string text;
    bool escaped;
    bool typed;
    std::string row;
    std::string cursor;
    std::string bells;
  };
  // The Backspace cases at the start differ by one cell. DOS's echo moves the cursor from column 3
  // to 2; ignored, "x" then overwrites the second ">", while the two other rules write one
  // character there and so bring the cursor back to column 3 before "x" arrives.
  const Case cases[] = {
      {"the editor echoes what it keeps and erases what Backspace takes back", kEditorEchoes,
       "text \"ab\"\nkey Backspace\ntext \"c\"\nkey Enter\n", "ac\r", false, true, ">>ac    ",
       "1,1", "0"},
      {"a carriage return not kept is not echoed either", WithReturnDropped(kEditorEchoes),
       "text \"ab\"\nkey Enter\n", "ab", false, true, ">>ab    ", "1,5", "0"},
      {"a full line rings the bell and the return still fits", kEditorEchoes,
       "text \"abcdef\"\nkey Enter\n", "abcd\r", false, true, ">>abcd  ", "1,1", "2"},
      {"under DOS's echo a full line takes the key back off the screen", kDosEchoes,
       "text \"abcdef\"\nkey Enter\n", "abcd", false, true, ">>abcd  ", "1,1", "0"},
      {"under DOS's echo Backspace moves back and leaves the character", kDosEchoes,
       "text \"ab\"\nkey Backspace\nkey Enter\n", "a", false, true, ">>ab    ", "1,1", "0"},
      {"Backspace at the start, ignored: the cursor stays on the prompt", kDosEchoes,
       "key Backspace\ntext \"x\"\nkey Enter\n", "x", false, true, ">x      ", "1,1", "0"},
      {"Backspace at the start, the prompt's character written again",
       With(kDosEchoes, BackspaceAtStart::kRewriteUnderCursor),
       "key Backspace\ntext \"x\"\nkey Enter\n", "x", false, true, ">>x     ", "1,1", "0"},
      {"Backspace at the start, a blank written over the prompt",
       With(kDosEchoes, BackspaceAtStart::kBlankWritten),
       "key Backspace\ntext \"x\"\nkey Enter\n", "x", false, true, "> x     ", "1,1", "0"},
      {"Backspace at the start where the editor echoes: nothing", kEditorEchoes,
       "key Backspace\ntext \"x\"\nkey Enter\n", "x\r", false, true, ">>x     ", "1,1", "0"},
      {"Backspace alone is no typing", kDosEchoes, "key Backspace\nkey Enter\n", "", false,
       false, ">>      ", "1,1", "0"},
      {"a key taken back is still typing", kDosEchoes,
       "text \"a\"\nkey Backspace\nkey Enter\n", "", false, true, ">>a     ", "1,1", "0"},
      {"an extended key dropped, its scan code echoed by DOS", kDosEchoes,
       "key F1\ntext \"a\"\nkey Enter\n", "a", false, true, ">>;a    ", "1,1", "0"},
      {"an extended key dropped without a trace",
       With(kDosEchoes, ExtendedKey::kDroppedUnechoed), "key F1\ntext \"a\"\nkey Enter\n", "a",
       false, true, ">>a     ", "1,1", "0"},
      {"an extended key typed: both its bytes are in the line", kEditorEchoes,
       "key F1\nkey Enter\n", std::string("\0;\r", 3), false, true, ">> ;    ", "1,1", "0"},
      {"Esc ends the line, not echoed", kEditorEchoes, "text \"ab\"\nkey Esc\n", "ab", true, true,
       ">>ab    ", "1,5", "0"},
      {"Esc ends the line, echoed", WithEscapeEchoed(kEditorEchoes), "text \"ab\"\nkey Esc\n",
       "ab", true, true, ">>ab←   ", "1,6", "0"},
      {"Esc under DOS's echo", kDosEchoes, "text \"ab\"\nkey Esc\n", "ab",
       true, true, ">>ab←   ", "1,6", "0"},
  };
  for (const Case& c : cases) {
    // Names the failing case, since all of them share the same assertions.
    SCOPED_TRACE(c.what);
    const Reading r = ReadAtPrompt(c.rules, c.keys);
    EXPECT_EQ(r.line.text, c.text);
    EXPECT_EQ(r.line.escaped, c.escaped);
    EXPECT_EQ(r.line.typed, c.typed);
    EXPECT_EQ(r.row, c.row);
    EXPECT_EQ(r.cursor, c.cursor);
    EXPECT_EQ(r.bells, c.bells);
  }
}

// With kByCaller the editor echoes nothing, so the row must still show the bare prompt after eight
// keys. Only the bell is heard.
TEST(LineEditorTest, AKeyHandedOverByTheCallerChangesOnlyTheLine) {
  const LineRules field = {.max_characters = 3,
                           .read = KeyRead::kByCaller,
                           .extended = ExtendedKey::kTyped,
                           .escape_echoed = false,
                           .return_kept = false,
                           .when_full = FullLine::kBeep,
                           .backspace_at_start = BackspaceAtStart::kIgnored};
  test_support::MachineFixture fixture;
  TypedLine line;
  const test_support::RunResult run = fixture.Run("snap end\n", [&] {
    ClearScreen();
    PrintText(">>");
    // The first Backspace finds an empty line and is ignored. "1", "2" and a Backspace leave "1";
    // "3" and "4" fill the line to "134".
    for (uint8_t key : {uint8_t{0x08}, uint8_t{'1'}, uint8_t{'2'}, uint8_t{0x08}, uint8_t{'3'},
                        uint8_t{'4'}, uint8_t{'5'}, uint8_t{0x1B}}) {
      // TypeKey gives Esc no special meaning, as ending a line is ReadLine's work. Here it is one
      // more character that finds no room.
      TypeKey(line, key, field);
    }
  });
  EXPECT_EQ(line.text, "134");
  EXPECT_TRUE(line.typed);
  EXPECT_EQ(run.Snap("end").Text(1, 1, 8), ">>      ");
  EXPECT_EQ(run.Snap("end").Field("bell"), "2");  // "5" and Esc found the line full
}

// Lets a parser look one character past what was typed without checking the length, whether or not
// the return was kept in the text.
TEST(LineEditorTest, PastTheEndALineReadsAsItsCarriageReturn) {
  const TypedLine line{.text = "D2", .escaped = false, .typed = true};
  EXPECT_EQ(line.at(0), 'D');
  EXPECT_EQ(line.at(1), '2');
  EXPECT_EQ(line.at(2), 0x0D);
  // Far beyond the end gives the same answer as the first position after it.
  EXPECT_EQ(line.at(100), 0x0D);
}

}  // namespace
}  // namespace fdu
