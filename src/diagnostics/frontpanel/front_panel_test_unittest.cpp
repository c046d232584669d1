#include "diagnostics/frontpanel/front_panel_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "test_support/fake_tests.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;

TEST(FrontPanelRulesTest, TheLcdSequenceSkipsTheBackslashAndWrapsThroughABlank) {
  EXPECT_EQ(NextLcdCharacter(' '), 0x21);
  EXPECT_EQ(NextLcdCharacter(0x21), 0x22);
  EXPECT_EQ(NextLcdCharacter(0x5B), 0x5D);
  EXPECT_EQ(NextLcdCharacter(0x7C), 0x7D);
  EXPECT_EQ(NextLcdCharacter(0x7D), ' ');
  // One round: 92 characters and the blank.
  uint8_t c = ' ';
  int steps = 0;
  do {
    c = NextLcdCharacter(c);
    EXPECT_NE(c, 0x5C);
    ++steps;
  } while (c != ' ' && steps < 200);
  EXPECT_EQ(steps, 93);
}

// The LCD panel test on (entry 8, above the speed switch entry), F5.
constexpr std::string_view kRunPanelTest = "key F2\nkey Y\nkey End\nkey Up\nkey Space\nkey F5\n";

// The panel state byte (0700h) the machine has at the end.
struct PanelAfter {
  uint8_t state = 0xFF;
};

std::function<void(platform::Platform&)> Capture(PanelAfter& out) {
  return [&out](platform::Platform& pc) { out.state = pc.bios().Vendor(0x0700).al(); };
}

// The inside of pushbutton box `n` (1..3) on row 9.
std::string Box(const test_support::Snapshot& snap, int n) { return snap.Text(9, 6 + 11 * (n - 1), 6); }
const std::string kLit = "██████";
const std::string kDark = "      ";

// The line of the LCD sequence that ends `steps` characters after `last`.
std::string LineAfter(uint8_t last, int steps) {
  std::string line(16, ' ');
  for (int i = 0; i < steps; ++i) {
    last = NextLcdCharacter(last);
    line = line.substr(1) + static_cast<char>(last);
  }
  return line;
}

TEST(FrontPanelTestRun, BoxesFollowThePushbuttonsAndYesYesPasses) {
  PanelAfter after;
  const test_support::RunResult run = RunOnProfile(
      "",
      std::string(kRunPanelTest) +
          "snap buttons\nbutton 1 down\nbutton 1 up\nsnap one\nbutton 2 down\nsnap two\n"
          "button 2 up\nsnap released\nswitch speed\nkey Enter\nsnap question\nkey Y\nwait 2s\n"
          "now snap lcd\nnow key Y\nsnap summary\nkey Enter\nsnap menu\n",
      test_support::WholeProgram, true, Capture(after));
  const test_support::Snapshot& buttons = run.Snap("buttons");
  EXPECT_EQ(buttons.Text(1, 25, 32), " Front Panel Test - Pushbuttons ");
  EXPECT_EQ(buttons.Attribute(1, 25), 0x03);
  EXPECT_EQ(buttons.Text(4, 5, 67),
            "Press each of the three pushbuttons below the front panel LCD unit.");
  EXPECT_EQ(buttons.Text(5, 5, 70),
            "The boxes shown below should light up as you press the buttons.  Press");
  EXPECT_EQ(buttons.Text(6, 5, 28), "Enter when you are finished.");
  EXPECT_EQ(buttons.Attribute(6, 5), 0x0F);
  EXPECT_EQ(buttons.Attribute(6, 10), 0x07);
  EXPECT_EQ(buttons.Text(8, 5, 30), "▄▄▄▄▄▄▄▄   ▄▄▄▄▄▄▄▄   ▄▄▄▄▄▄▄▄");
  EXPECT_EQ(buttons.Text(9, 5, 30), "█      █   █      █   █      █");
  EXPECT_EQ(buttons.Text(10, 5, 30), "▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀");
  EXPECT_EQ(buttons.Text(11, 5, 27), "   1          2          3 ");
  EXPECT_EQ(buttons.Text(22, 5, 44), "Press Esc to return to the system test menu.");
  EXPECT_EQ(buttons.Field("cursor"), "hidden");

  // A short press is seen; button 2 alone lights its box and darkens the
  // others; with nothing pressed the boxes stay as they were.
  for (auto [name, lit] : {std::pair{"one", 1}, {"two", 2}, {"released", 2}}) {
    SCOPED_TRACE(name);
    const test_support::Snapshot& s = run.Snap(name);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Box(s, n), n == lit ? kLit : kDark) << n;
    EXPECT_EQ(s.Attribute(9, 17 + 1), 0x07);  // the cells keep their attribute
  }

  const test_support::Snapshot& question = run.Snap("question");
  EXPECT_EQ(question.Text(13, 5, 57), "Are the front panel pushbuttons working properly?  (Y/N) ");
  EXPECT_EQ(question.Field("cursor"), "13,62");
  EXPECT_EQ(question.Field("shape"), "0708");

  const test_support::Snapshot& lcd = run.Snap("lcd");
  EXPECT_EQ(lcd.Text(1, 26, 29), " Front Panel Test - LCD Unit ");
  EXPECT_EQ(lcd.Text(5, 31, 20), "╔══════════════════╗");
  EXPECT_EQ(lcd.Text(7, 31, 20), "╚══════════════════╝");
  EXPECT_EQ(lcd.Attribute(5, 31), 0x03);
  EXPECT_EQ(lcd.Text(11, 5, 68),
            "Observe the LCD unit.  Is it displaying the same characters as shown");
  EXPECT_EQ(lcd.Text(12, 5, 25), "in the box above?  (Y/N) ");
  EXPECT_EQ(lcd.Field("cursor"), "12,30");
  // The box and the LCD show the same line, scrolled some characters in.
  const std::string shown = lcd.Text(6, 33, 16);
  EXPECT_EQ(lcd.Text(6, 31, 2), "║ ");
  EXPECT_EQ(lcd.Field("lcd"), shown);
  EXPECT_NE(shown, std::string(16, ' '));
  // The first pass starts from a blank line: the line is the sequence so far.
  const size_t blanks = shown.find_first_not_of(' ');
  EXPECT_EQ(shown, LineAfter(' ', static_cast<int>(16 - blanks)));

  const test_support::Snapshot& summary = run.Snap("summary");
  EXPECT_EQ(summary.Text(1, 32, 18), " Front Panel Test ");
  EXPECT_EQ(summary.Text(5, 5, 32), "PASSED - Front Panel Button Test");
  EXPECT_EQ(summary.Text(6, 5, 29), "PASSED - Front Panel LCD Test");
  EXPECT_EQ(summary.Attribute(5, 5), 0x0F);
  EXPECT_EQ(summary.Text(20, 5, 38), "Press Enter to go on to the next test.");
  const test_support::Snapshot& menu = run.Snap("menu");
  EXPECT_EQ(menu.Text(1, 32, 18), " System Test Menu ");
  // The LCD is cleared and the panel put back: control 0, and the speed the
  // switch changed during the test is the one from before it.
  EXPECT_EQ(menu.Field("lcd"), std::string(16, ' '));
  EXPECT_EQ(after.state, 0x00);
}

TEST(FrontPanelTestRun, NoToAQuestionFailsItsCheck) {
  struct Case {
    const char* what;
    const char* buttons_answer;
    const char* lcd_answer;
    const char* buttons_line;
    const char* lcd_line;
    std::vector<std::string> error_lines;
  };
  const Case cases[] = {
      {"N to the pushbuttons", "N", "Y", "ERROR - Failed Front Panel Button Test",
       "PASSED - Front Panel LCD Test", {"    1             Front Panel Pushbutton Test"}},
      {"n to the LCD", "y", "n", "PASSED - Front Panel Button Test",
       "ERROR - Failed Front Panel LCD Test", {"    1             LCD Unit Test"}},
      {"both", "n", "N", "ERROR - Failed Front Panel Button Test",
       "ERROR - Failed Front Panel LCD Test",
       {"    1             Front Panel Pushbutton Test", "    1             LCD Unit Test"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run = RunOnProfile(
        "",
        std::string(kRunPanelTest) + "key Enter\nkey X\nkey " + c.buttons_answer +
            "\nwait 1s\nnow key X\nnow key " + c.lcd_answer +
            "\nsnap summary\nkey Enter\nsnap dialog\nkey Y\nsnap errors\n",
        test_support::WholeProgram, true);
    const test_support::Snapshot& summary = run.Snap("summary");
    EXPECT_EQ(summary.Text(5, 5, static_cast<int>(strlen(c.buttons_line))), c.buttons_line);
    EXPECT_EQ(summary.Text(6, 5, static_cast<int>(strlen(c.lcd_line))), c.lcd_line);
    EXPECT_EQ(run.Snap("dialog").Text(4, 5, 34), "Test complete - errors were found.");
    const test_support::Snapshot& errors = run.Snap("errors");
    for (size_t i = 0; i < c.error_lines.size(); ++i) {
      EXPECT_EQ(errors.Text(6 + static_cast<int>(i), 5, 60),
                c.error_lines[i] + std::string(60 - c.error_lines[i].size(), ' '));
    }
    EXPECT_EQ(errors.Text(6 + static_cast<int>(c.error_lines.size()), 2, 78), std::string(78, ' '));
  }
}

TEST(FrontPanelTestRun, EnterAtTheLcdQuestionAndEscLeaveAtOnce) {
  struct Case {
    const char* what;
    std::string keys;
    bool skipped;
  };
  const Case cases[] = {
      {"Enter at the LCD question: no summary, nothing counted",
       "key Enter\nkey Y\nwait 1s\nnow key Enter\nsnap after\n", true},
      {"Esc at the pushbutton question", "switch speed\nkey Enter\nkey Esc\nsnap after\n", false},
      {"Esc while the buttons are pressed", "switch speed\nkey Esc\nsnap after\n", false},
      {"Esc at the LCD question", "key Enter\nkey Y\nwait 1s\nnow key Esc\nsnap after\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PanelAfter after;
    const test_support::RunResult run =
        RunOnProfile("", std::string(kRunPanelTest) + c.keys,
                     test_support::WholeProgram, true, Capture(after));
    EXPECT_EQ(run.Snap("after").Text(1, 32, 18), " System Test Menu ");
    const test_support::LookAt look(run);  // the run's records as it left them
    EXPECT_EQ(FrontPanelTestData().LcdAnswerSkipped, c.skipped);
    EXPECT_EQ(ErrorCounters().PushbuttonErrors, 0);
    EXPECT_EQ(ErrorCounters().LcdErrors, 0);
    EXPECT_EQ(after.state, 0x00);  // control value and speed put back
  }
}

TEST(FrontPanelTestRun, ContinuousModeScrollsNinetyTwoCharactersAPassWithoutQuestions) {
  test_support::FakeState fakes;
  fakes.continuous = true;
  fakes.behaviour[0].present = true;
  fakes.behaviour[0].idle_once = true;  // lets the script look between passes
  PanelAfter after;
  const test_support::RunResult run = RunOnProfile(
      "",
      "key F2\nkey Y\nkey Space\nkey End\nkey Up\nkey Space\nkey F5\nkey Space\nsnap one\n"
      "key Space\nsnap two\nwait 1s\nnow snap scrolling\nwait 30s\nnow key Esc\n",
      test_support::FakeTestProgram(fakes), true, Capture(after));
  // Between passes the box holds the line the pass ended on, the LCD is
  // blank, and the next pass goes on from there by 92 characters.
  const test_support::Snapshot& one = run.Snap("one");
  const test_support::Snapshot& two = run.Snap("two");
  const std::string line_one = one.Text(6, 33, 16);
  const std::string line_two = two.Text(6, 33, 16);
  EXPECT_EQ(one.Field("lcd"), std::string(16, ' '));
  EXPECT_NE(line_one, std::string(16, ' '));
  std::string expected = line_one;
  uint8_t last = static_cast<uint8_t>(line_one.back());
  for (int i = 0; i < 92; ++i) {
    last = NextLcdCharacter(last);
    expected = expected.substr(1) + static_cast<char>(last);
  }
  EXPECT_EQ(line_two, expected);
  const test_support::Snapshot& scrolling = run.Snap("scrolling");
  EXPECT_EQ(scrolling.Text(12, 5, 25), std::string(25, ' '));  // no question
  EXPECT_EQ(scrolling.Text(20, 5, 38), std::string(38, ' '));  // no Enter line
  EXPECT_EQ(scrolling.Field("cursor"), "hidden");
  EXPECT_EQ(scrolling.Text(6, 33, 16), scrolling.Field("lcd"));
  const test_support::LookAt look(run);  // the run's records as it left them
  EXPECT_EQ(ErrorCounters().PushbuttonErrors + ErrorCounters().LcdErrors, 0);
  EXPECT_EQ(after.state, 0x00);
}

TEST(FrontPanelTestRun, TheFaultsShowOnTheScreenAndTheLcd) {
  // Button 3 lit though nothing was pressed.
  {
    const test_support::RunResult run =
        RunOnProfile("[faults.front_panel]\nstuck_button = 3\n",
                     std::string(kRunPanelTest) + "wait 1s\nsnap buttons\nbutton 1 down\n"
                                                  "snap held\nbutton 1 up\nsnap released\n",
                     test_support::WholeProgram, true);
    // Bit n-1 for button n. With button 3 always pressed every reading
    // redraws the boxes, so box 1 goes dark again as soon as it is let go.
    for (auto [name, lit] : {std::pair{"buttons", 4}, {"held", 5}, {"released", 4}}) {
      const test_support::Snapshot& s = run.Snap(name);
      for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Box(s, n), (lit >> (n - 1)) & 1 ? kLit : kDark) << name << " box " << n;
      }
    }
  }
  // The box scrolls, the dead LCD stays blank.
  {
    const test_support::RunResult run = RunOnProfile(
        "[faults.front_panel]\ndead_lcd = true\n",
        std::string(kRunPanelTest) + "key Enter\nkey Y\nwait 2s\nnow snap lcd\nnow key Y\n",
        test_support::WholeProgram, true);
    const test_support::Snapshot& lcd = run.Snap("lcd");
    EXPECT_NE(lcd.Text(6, 33, 16), std::string(16, ' '));
    EXPECT_EQ(lcd.Field("lcd"), std::string(16, ' '));
  }
}

TEST(FrontPanelTestRun, ARestartBeginsTheLcdSequenceAfresh) {
  // A pass long enough to fill the line, then the machine restarted: the
  // program is loaded anew and its first pass starts from a blank line again.
  const std::string pass = std::string(kRunPanelTest) + "key Enter\nkey Y\nwait 2s\nnow snap lcd";
  const std::string script = pass + "1\nwait 20s\nnow snap full\nnow key Y\nkey Enter\n"
                                    "key Ctrl+Alt+Del\n" + pass + "2\nnow key Y\n";
  const test_support::RunResult run = RunOnProfile("", script);
  ASSERT_EQ(run.starts.size(), 2u);
  EXPECT_NE(run.Snap("full").Text(6, 33, 1), " ");  // the first start's line is full
  for (const char* name : {"lcd1", "lcd2"}) {
    SCOPED_TRACE(name);
    const std::string shown = run.Snap(name).Text(6, 33, 16);
    const size_t blanks = shown.find_first_not_of(' ');
    ASSERT_NE(blanks, std::string::npos);
    EXPECT_GT(blanks, 0u);
    EXPECT_EQ(shown, LineAfter(' ', static_cast<int>(16 - blanks)));
  }
}

}  // namespace
}  // namespace fdu
