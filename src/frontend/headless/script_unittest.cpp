/*
 * Checks the script reader from both sides: what each good line becomes, and the exact complaint
 * for each bad one. Most tests run a table of lines through ParseScript under the source name
 * t.keys, which then shows up at the head of the error messages. The rest cover what spans lines
 * or the whole text: order and numbering, byte order marks and line ends, the single answer, and
 * the stricter snapshot names that come with pictures.
 */
#include "frontend/headless/script.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

using Kind = Directive::Kind;
using machine::kMilli;
using machine::kSecond;

TEST(ParseScriptTest, ReadsEachDirective) {
  // What one line must become. Fields the directive does not use are expected at their defaults,
  // so a value that lands in the wrong field fails the test.
  struct Case {
    const char* line;
    Kind kind;
    bool now;
    std::vector<machine::KeyId> modifiers;
    // The high byte E0h marks the grey keys: Del is E053 and right Alt E038, while Esc is plain
    // 01.
    machine::KeyId key;
    std::string text;
    int button;
    bool down;
    machine::Nanos duration;
  } cases[] = {
      {"key F1", Kind::kKey, false, {}, 0x3B, "", 0, false, 0},
      {"key Ctrl+Alt+Del", Kind::kKey, false, {0x1D, 0x38}, 0xE053, "", 0, false, 0},
      {"  key   Esc   # leave", Kind::kKey, false, {}, 0x01, "", 0, false, 0},
      {"text \"10/6/87\"", Kind::kText, false, {}, 0, "10/6/87", 0, false, 0},
      {"text \"a # b\"", Kind::kText, false, {}, 0, "a # b", 0, false, 0},
      {"text \"say \\\"hi\\\" \\\\\"", Kind::kText, false, {}, 0, "say \"hi\" \\", 0, false, 0},
      {"down LCtrl", Kind::kDown, false, {}, 0x1D, "", 0, false, 0},
      {"up RAlt", Kind::kUp, false, {}, 0xE038, "", 0, false, 0},
      {"button 2 down", Kind::kButton, false, {}, 0, "", 2, true, 0},
      {"button 3 up", Kind::kButton, false, {}, 0, "", 3, false, 0},
      {"switch speed", Kind::kSwitch, false, {}, 0, "", 0, false, 0},
      {"wait 12s", Kind::kWait, false, {}, 0, "", 0, false, 12 * kSecond},
      {"wait 500ms", Kind::kWait, false, {}, 0, "", 0, false, 500 * kMilli},
      {"snap main-menu", Kind::kSnap, false, {}, 0, "main-menu", 0, false, 0},
      {"now key Esc", Kind::kKey, true, {}, 0x01, "", 0, false, 0},
      {"now text \"y\"", Kind::kText, true, {}, 0, "y", 0, false, 0},
      {"now button 1 down", Kind::kButton, true, {}, 0, "", 1, true, 0},
      {"now snap busy", Kind::kSnap, true, {}, 0, "busy", 0, false, 0},
      // Directives, their words and units take any case, as key names do;
      // a snapshot's name is kept as written.
      {"KEY f1", Kind::kKey, false, {}, 0x3B, "", 0, false, 0},
      {"Wait 1H", Kind::kWait, false, {}, 0, "", 0, false, 3600 * kSecond},
      {"Button 2 DOWN", Kind::kButton, false, {}, 0, "", 2, true, 0},
      {"SWITCH Speed", Kind::kSwitch, false, {}, 0, "", 0, false, 0},
      {"NOW Text \"y\"", Kind::kText, true, {}, 0, "y", 0, false, 0},
      {"Snap Main-Menu", Kind::kSnap, false, {}, 0, "Main-Menu", 0, false, 0},
  };
  // Each line is a script of its own, so a failure in one cannot shift the others.
  for (const Case& c : cases) {
    std::vector<Directive> script = ParseScript(c.line, "t.keys");
    // ASSERT and not EXPECT: script[0] below would be out of range for an empty result.
    ASSERT_EQ(script.size(), 1u) << c.line;
    const Directive& d = script[0];
    EXPECT_EQ(d.kind, c.kind) << c.line;
    EXPECT_EQ(d.now, c.now) << c.line;
    EXPECT_EQ(d.combo.modifiers, c.modifiers) << c.line;
    EXPECT_EQ(d.combo.key, c.key) << c.line;
    EXPECT_EQ(d.text, c.text) << c.line;
    EXPECT_EQ(d.button, c.button) << c.line;
    EXPECT_EQ(d.down, c.down) << c.line;
    EXPECT_EQ(d.duration, c.duration) << c.line;
  }
}

TEST(ParseScriptTest, KeepsOrderAndLineNumbersAndSkipsCommentsAndBlankLines) {
  std::vector<Directive> script = ParseScript(
      "# args: --attrs\n"
      "\n"
      "key F2\r\n"
      "   # indented comment\n"
      "wait 1s\n"
      "snap x\n",
      "t.keys");
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[0].kind, Kind::kKey);
  EXPECT_EQ(script[0].line, 3);
  EXPECT_EQ(script[1].kind, Kind::kWait);
  EXPECT_EQ(script[1].line, 5);
  EXPECT_EQ(script[2].kind, Kind::kSnap);
  EXPECT_EQ(script[2].line, 6);
  // An empty script is no error, just a list without directives.
  EXPECT_TRUE(ParseScript("", "t.keys").empty());
}

// Runs the same three lines in all four pairings of mark and line end. They are chosen for where a
// stray byte would hurt: at the start of the first word, right after a closing quote, and behind a
// comment.
TEST(ParseScriptTest, AScriptSavedWithAByteOrderMarkOrCrLfLineEndsReadsTheSame) {
  const std::string lines[] = {"key F1", "text \"10/6/87\"", "snap done # the end"};
  for (const char* mark : {"", "\xEF\xBB\xBF"}) {
    for (const char* end : {"\n", "\r\n"}) {
      // Names the pairing in the output of a failed check, which the loops would otherwise hide.
      SCOPED_TRACE(std::string(mark) + "|" + (end[0] == '\r' ? "CRLF" : "LF"));
      // The mark goes in once, ahead of the first line, as an editor would save it.
      std::string text = mark;
      for (const std::string& line : lines) text += line + end;
      std::vector<Directive> script = ParseScript(text, "t.keys");
      ASSERT_EQ(script.size(), 3u);
      EXPECT_EQ(script[0].kind, Kind::kKey);
      // The mark must neither become part of the word "key" nor count as a line.
      EXPECT_EQ(script[0].line, 1);
      // A CR left on this line would follow the closing quote, where only a space or a comment may
      // stand.
      EXPECT_EQ(script[1].text, "10/6/87");
      EXPECT_EQ(script[2].text, "done");
    }
  }
  // Only at the very start: elsewhere those bytes are no directive.
  EXPECT_THROW(ParseScript("key F1\n\xEF\xBB\xBFkey F2\n", "t.keys"), ScriptError);
}

// Messages are compared whole, since they are what the user gets to see. Two rows hold control
// bytes, which must come back as visible escapes such as \x1B: printed raw, the sequence in the
// key name would clear a terminal's screen.
TEST(ParseScriptTest, ABadLineIsNamedWithFileAndLine) {
  struct Case {
    const char* line;
    const char* message;  // after "t.keys:2: "
  } cases[] = {
      {"press F1", "unknown directive \"press\""},
      {"key", "expected \"key NAME\""},
      {"key F1 F2", "expected \"key NAME\""},
      {"key F13", "unknown key \"F13\""},
      {"key Ctrl+", "unknown key \"Ctrl+\""},
      {"key \"F1\"", "expected \"key NAME\""},
      {"text abc", "the text must be in double quotes"},
      {"text \"abc", "the text has no closing quote"},
      {"text \"abc\"x", "a space must follow the closing quote"},
      {"text \"\"", "the text is empty"},
      {"text \"a\\nb\"", "only \\\" and \\\\ may follow a backslash in a text"},
      {"text \"caf\xC3\xA9\"", "a text may hold printable ASCII characters only"},
      {"text \"a\" \"b\"", "expected \"text \"CHARACTERS\"\""},
      {"down Shift+A", "unknown key \"Shift+A\" (down and up take one key)"},
      {"up ?", "unknown key \"?\" (down and up take one key)"},
      {"button 4 down", "the front panel has buttons 1, 2 and 3, not \"4\""},
      {"button 0 down", "the front panel has buttons 1, 2 and 3, not \"0\""},
      {"button 2 press", "a button goes \"down\" or \"up\", not \"press\""},
      {"button 2", "expected \"button 1|2|3 down|up\""},
      {"switch turbo", "the only switch is \"speed\", not \"turbo\""},
      {"wait", "expected \"wait DURATION\""},
      {"wait 12", "\"12\" is not a duration (e.g. 500ms, 12s, 2m, 1h)"},
      {"snap", "expected \"snap NAME\""},
      {"snap a b", "expected \"snap NAME\""},
      {"snap caf\xC3\xA9", "a snapshot name is printable ASCII without spaces"},
      {"now", "\"now\" must be followed by a directive"},
      {"now now key F1", "\"now\" must be followed by a directive"},
      {"now wait 1s", "\"now wait\" means nothing: a wait is never at an input point"},
      {"\"key\" F1", "a line starts with a directive, not a text"},
      {"ke\x01y F1", "unknown directive \"ke\\x01y\""},
      {"key \x1b[2J", "unknown key \"\\x1B[2J\""},
      {"answer", "expected \"answer \"PART\"\" or \"answer \"PART\" \"DETAIL\"\""},
      {"answer Keyboard", "the part and the detail must be in double quotes"},
      {"answer \"Keyboard\" J", "the part and the detail must be in double quotes"},
      {"answer \"\"", "the part is empty"},
      {"answer \"Keyboard\" \"\"", "the detail is empty"},
      {"answer \"a\" \"b\" \"c\"",
       "expected \"answer \"PART\"\" or \"answer \"PART\" \"DETAIL\"\""},
      {"now answer \"Keyboard\"",
       "\"now answer\" means nothing: the answer is given at an input point"},
  };
  for (const Case& c : cases) {
    std::string script = std::string("key F1\n") + c.line + "\nkey F2\n";
    try {
      ParseScript(script, "t.keys");
      // Reached only when nothing was thrown; without it a line wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "no error for: " << c.line;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("t.keys:2: ") + c.message) << c.line;
    }
  }
}

// The answer's words keep their case and spaces for the check against the
// machine's parts; one answer a script.
TEST(ParseScriptTest, AnswerTakesAPartAndADetailOnceAScript) {
  // The directive is in capitals while its words keep their case, the part holds a space, and a
  // comment follows the detail.
  std::vector<Directive> script =
      ParseScript("key F2\nANSWER \"Expansion memory\" \"1f1234h\"  # found it\n", "t.keys");
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[1].kind, Directive::Kind::kAnswer);
  EXPECT_EQ(script[1].text, "Expansion memory");
  EXPECT_EQ(script[1].detail, "1f1234h");
  // An answer goes to the hunt and not to the program, so it must not count as input.
  EXPECT_FALSE(script[1].GivesInput());
  // An empty detail can only mean that none was written, because "" in a script is refused.
  EXPECT_EQ(ParseScript("answer \"COM2\"\n", "t.keys")[0].detail, "");
  try {
    ParseScript("answer \"COM2\"\nkey F1\nanswer \"COM1\"\n", "t.keys");
    ADD_FAILURE() << "a second answer was taken";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "t.keys:3: a hunt takes one answer, and line 1 gives it");
  }
}

// With --png a snapshot's name is a file in DIR: nothing that leaves it,
// hides, or writes over another picture.
TEST(ParseScriptTest, WithPicturesASnapshotNameIsAPlainFileNameUsedOnce) {
  const ScriptRules pictures{.names_are_file_names = true};
  // Dots, digits, dashes and underscores are fine inside a name, and a "now" snapshot follows the
  // same rules.
  const std::vector<Directive> fine =
      ParseScript("snap main-menu\nsnap setup_2\nnow snap v1.07\n", "t.keys", pictures);
  ASSERT_EQ(fine.size(), 3u);
  EXPECT_EQ(fine[2].text, "v1.07");
  const std::string no_plain_name = "is no plain file name for --png";
  struct Case {
    std::string script;
    // Only a part of the message: the list of allowed characters that follows is left out, and for
    // the overlong name the name itself, which is quoted short.
    std::string message;  // what the error holds, after "t.keys:LINE: "
    int line;
  } cases[] = {
      {"snap ../outside", "the snapshot name \"../outside\" " + no_plain_name, 1},
      {"snap a/b", "the snapshot name \"a/b\" " + no_plain_name, 1},
      {"snap /etc/passwd", "the snapshot name \"/etc/passwd\" " + no_plain_name, 1},
      {"snap .hidden", "the snapshot name \".hidden\" " + no_plain_name, 1},
      {"snap ..", "the snapshot name \"..\" " + no_plain_name, 1},
      {"key F1\nsnap a:b", "the snapshot name \"a:b\" " + no_plain_name, 2},
      {"snap " + std::string(101, 'x'), no_plain_name, 1},
      {"snap end", "the snapshot name \"end\" is the final snapshot's", 1},
      {"snap menu\nkey F1\nnow snap menu",
       "the snapshot name \"menu\" is taken by line 1: with --png its picture would be written over", 3},
  };
  for (const Case& c : cases) {
    // Without pictures the same script is taken.
    EXPECT_NO_THROW(ParseScript(c.script, "t.keys")) << c.script;
    try {
      // The same script again, now with the rule on, so the rule alone makes the difference.
      ParseScript(c.script, "t.keys", pictures);
      ADD_FAILURE() << "no error for: " << c.script;
    } catch (const ScriptError& e) {
      const std::string what = e.what();
      EXPECT_TRUE(what.starts_with("t.keys:" + std::to_string(c.line) + ": ")) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  // The limit is inclusive: 100 characters pass, and the 101 in the table do not.
  EXPECT_NO_THROW(ParseScript("snap " + std::string(100, 'x'), "t.keys", pictures));
}

// A word of 10000 letters comes back as its first 80 and three dots, so a broken script cannot
// flood the user with its own text.
TEST(ParseScriptTest, AnOverlongWordIsQuotedShort) {
  try {
    ParseScript("key " + std::string(10000, 'Q') + "\n", "t.keys");
    ADD_FAILURE() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()),
              "t.keys:1: unknown key \"" + std::string(80, 'Q') + "...\"");
  }
}

}  // namespace
}  // namespace frontend
