/*
 * Runs the whole program on simulated machines, feeding it scripted keys and checking named
 * snapshots of the screen, then the error counters, interrupt vector and BIOS bytes. The key-list
 * helpers give the keys in internal code order and Press turns a list into script lines, so one
 * script can test a complete layout. The tests cover full passes on the 84-key and 101-key
 * layouts, the 102-key layout's own keys, the rule that a key must be pressed alone, the locks,
 * the ways out, the refusals and faulty keyboards.
 */
#include "diagnostics/keyboard/keyboard_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/keyboard/keyboard_state.h"
#include "systest/test_contract.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;
using test_support::Snapshot;

// The system test with the keyboard test on, F5.
constexpr std::string_view kStart = "key F2\nkey Y\nkey Down\nkey Down\nkey Space\nkey F5\n";

// Script names of every key, in internal code order from 01h.
std::vector<std::string> KeysFrom01() {
  // The order matters, as a key's place in the list is its internal code: Esc is 01h, the twelve
  // keys from "1" are 02h to 0Dh, and "y", sixth after Tab at 0Fh, is 15h, the code that answers
  // the question.
  std::vector<std::string> keys = {"Esc"};
  for (char c : std::string("1234567890-=")) keys.emplace_back(1, c);
  keys.insert(keys.end(), {"Backspace", "Tab"});
  for (char c : std::string("qwertyuiop[]")) keys.emplace_back(1, c);
  keys.insert(keys.end(), {"Enter", "LCtrl"});
  for (char c : std::string("asdfghjkl;'")) keys.emplace_back(1, c);
  keys.insert(keys.end(), {"`", "LShift", "\\"});
  for (char c : std::string("zxcvbnm,./")) keys.emplace_back(1, c);
  keys.insert(keys.end(), {"RShift", "KP*", "LAlt", "Space", "CapsLock"});
  for (int f = 1; f <= 10; ++f) keys.push_back("F" + std::to_string(f));
  keys.insert(keys.end(), {"NumLock", "ScrollLock", "KP7", "KP8", "KP9", "KP-", "KP4", "KP5",
                           "KP6", "KP+", "KP1", "KP2", "KP3", "KP0", "KP."});
  return keys;  // 01h..53h
}

// Adds codes 54h (Print Screen) to 65h (Pause), 18 keys after the first 83, so each of the 101
// records gets tested. Leaving out one would keep the question from appearing.
std::vector<std::string> Keys101() {
  std::vector<std::string> keys = KeysFrom01();
  keys.insert(keys.end(), {"PrintScreen", "KPEnter", "RCtrl", "F11", "F12", "KP/", "RAlt",
                           "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ins",
                           "Del", "Pause"});
  return keys;
}

// A "key" line presses and releases before the next line, so every key is alone, and left Ctrl and
// left Alt are up again by the time keypad 0 is typed.
std::string Press(const std::vector<std::string>& keys) {
  std::string script;
  for (const std::string& k : keys) script += "key " + k + "\n";
  return script;
}

// The attribute of the key picture at (row, column).
int KeyAttr(const Snapshot& snap, int row, int column) { return snap.Attribute(row, column); }

TEST(KeyboardTestRun, EveryKeyOfThe101KeyLayoutLightsAndTheAnswerIsTheResult) {
  struct Case {
    const char* answer;
    uint16_t errors;
    const char* line;
  };
  for (const Case& c : {Case{"Y", 0, "PASSED - Keyboard Test"},
                        Case{"N", 1, "ERROR - Failed Keyboard Test"}}) {
    SCOPED_TRACE(c.answer);
    // The first Y accepts the offered layout. The Y and N inside Keys101 come before the question
    // and only light their keys; the answer after "snap question" is the one that counts.
    const test_support::RunResult run = RunOnProfile(
        "", std::string(kStart) + "snap asked\nkey Y\nsnap start\n" + Press(Keys101()) +
                "snap question\nkey " + c.answer + "\nsnap result\nkey Enter\nsnap after\n",
        test_support::WholeProgram, true);
    const Snapshot& asked = run.Snap("asked");
    EXPECT_EQ(asked.Text(19, 4, 48), "Is this the keyboard that you are using?  (Y/N) ");
    EXPECT_EQ(asked.Text(5, 76, 4), "[SE]");
    // The question is 48 characters from column 4, ending in column 51, so the cursor waits just
    // after it.
    EXPECT_EQ(asked.Field("cursor"), "19,52");
    const Snapshot& start = run.Snap("start");
    EXPECT_EQ(start.Text(1, 23, 35), "══════════ Keyboard Test ══════════");
    EXPECT_EQ(start.Text(18, 1, 33), "The Select key cannot be tested. ");
    EXPECT_EQ(start.Text(21, 1, 39), "Press one key at a time in any sequence");
    EXPECT_EQ(start.Text(24, 1, 53), "Press  [Left Ctrl]-[Left Alt]-[0]  to go to next test");
    EXPECT_EQ(start.Text(25, 1, 64),
              "       [Left Ctrl]-[Left Alt]-[.]  to return to system test menu");
    EXPECT_EQ(start.Text(5, 76, 4), "    ");  // the Select marker only while asking
    EXPECT_EQ(start.Field("cursor"), "hidden");
    // A sample of keys from different rows, all still in the untested attribute.
    for (auto [row, column] : {std::pair{5, 1}, {7, 40}, {9, 46}, {15, 45}, {15, 71}}) {
      EXPECT_EQ(KeyAttr(start, row, column), 0x78) << row << "," << column;
    }
    const Snapshot& question = run.Snap("question");
    // Checks whole rows rather than single keys, since the gaps between keys have attribute 07h
    // too. Columns 65, 68 and 71 of row 5 are the lock indicators, which are not keys and are left
    // out.
    for (int row : {5, 7, 9, 11, 13, 15}) {
      for (int column = 1; column <= 80; ++column) {
        if (row == 5 && (column == 65 || column == 68 || column == 71)) continue;
        ASSERT_EQ(KeyAttr(question, row, column), 0x07) << row << "," << column;
      }
    }
    // Each lock pressed once: all three indicators on.
    EXPECT_EQ(question.Text(5, 65, 7), "▓  ▓  ▓");
    // ShowQuestion blanks the note about the Select key, because its own text now says so.
    EXPECT_EQ(question.Text(18, 1, 65), std::string(65, ' '));
    EXPECT_EQ(question.Text(20, 1, 53), "All keys, except the Select  key, have been tested...");
    EXPECT_EQ(question.Text(21, 1, 55), "Except for the Select  key, is the keyboard OK?  (Y/N) ");
    EXPECT_EQ(question.Field("cursor"), "21,55");
    const Snapshot& result = run.Snap("result");
    EXPECT_EQ(result.Text(1, 33, 15), " Keyboard Test ");
    // The two result lines differ in length, 22 and 28 characters, so only as much of the screen
    // as the expected line is compared.
    EXPECT_EQ(result.Text(4, 5, 28).substr(0, std::string(c.line).size()), c.line);
    EXPECT_EQ(result.Attribute(4, 5), 0x0F);
    test_support::LookAt look(run);
    EXPECT_EQ(ErrorCounters().KeyboardTestErrors, c.errors);
    // Y passes without the errors dialog; N asks about the errors.
    EXPECT_EQ(run.Snap("after").Contains("Do you want to display the errors?"), c.errors != 0);
  }
}

// N counts one error, Enter leaves the result screen and the second Y asks to see the errors. The
// row is the count in the first six columns, followed by the label from ListKeyboardErrors.
TEST(KeyboardTestRun, TheErrorLineNamesTheKeyboardTest) {
  const test_support::RunResult run =
      RunOnProfile("", std::string(kStart) + "key Y\n" + Press(Keys101()) +
                           "key N\nkey Enter\nkey Y\nsnap errors\n");
  EXPECT_EQ(run.Snap("errors").Text(6, 5, 31), "    1             Keyboard Test");
}

TEST(KeyboardTestRun, The84KeyLayoutIsTakenWithoutAskingAndEveryKeyMustBeTested) {
  std::vector<std::string> keys = KeysFrom01();
  // SysReq is code 54h here, the 84th and last key of this layout.
  keys.push_back("SysReq");
  const test_support::RunResult run = RunOnProfile(
      "[keyboard]\ntype = \"84\"\n",
      std::string(kStart) + "snap start\n" + Press(keys) + "snap question\nkey Y\nsnap result\n",
      test_support::WholeProgram, true);
  const Snapshot& start = run.Snap("start");
  EXPECT_FALSE(start.Contains("Is this the keyboard"));
  EXPECT_FALSE(start.Contains("Select"));
  EXPECT_EQ(start.Text(7, 77, 4), "[SR]");
  EXPECT_EQ(KeyAttr(start, 7, 77), 0x78);
  EXPECT_EQ(start.Text(15, 32, 7), "[space]");
  // The indicators are five columns apart on this layout, at 63, 68 and 73, against three on the
  // 101-key one.
  EXPECT_EQ(start.Text(5, 63, 11), "░    ░    ░");
  EXPECT_EQ(start.Text(24, 1, 53), "Press  [Ctrl]-[Alt]-[Ins]  to go to next test        ");
  EXPECT_EQ(start.Text(25, 1, 64), "       [Ctrl]-[Alt]-[Del]  to return to system test menu        ");
  const Snapshot& question = run.Snap("question");
  // The trailing blanks are part of the check: they fill the question to 39 cells and so wipe out
  // the longer prompt that stood on row 21.
  EXPECT_EQ(question.Text(21, 1, 39), "Is the keyboard OK?  (Y/N)             ");
  EXPECT_EQ(question.Field("cursor"), "21,28");
  EXPECT_EQ(KeyAttr(question, 7, 77), 0x07);
  EXPECT_EQ(question.Text(5, 63, 11), "▓    ▓    ▓");
  EXPECT_TRUE(run.Snap("result").Contains("PASSED - Keyboard Test"));
}

TEST(KeyboardTestRun, The102KeyLayoutIsTheSecondOfferAndHasItsOwnKeys) {
  // Right Ctrl is 66h at the place 56h has on the 101-key layout; 56h is
  // the extra key; 2Bh is "#" beside Enter.
  const test_support::RunResult run = RunOnProfile(
      "[keyboard]\ntype = \"102\"\n",
      std::string(kStart) + "key N\nsnap second\nkey Y\nkey RCtrl\nkey Key102\nkey \\\n"
                            "key Up\nkey Home\nsnap keys\n",
      test_support::WholeProgram, true);
  // Taken after N has turned down the first layout and before Y accepts this one, so it shows the
  // picture as offered.
  const Snapshot& second = run.Snap("second");
  EXPECT_EQ(second.Text(13, 9, 1), "\\");
  EXPECT_EQ(second.Text(10, 47, 3), "<─┘");
  EXPECT_EQ(second.Text(15, 35, 8), "[Alt Gr]");
  const Snapshot& keys = run.Snap("keys");
  EXPECT_EQ(keys.Text(15, 45, 6), "[Ctrl]");
  EXPECT_EQ(KeyAttr(keys, 15, 45), 0x07);
  EXPECT_EQ(KeyAttr(keys, 13, 9), 0x07);
  // The script's backslash key sends 2Bh, which this layout pictures as "#"; the backslash caption
  // belongs to the extra key at row 13.
  EXPECT_EQ(keys.Text(11, 43, 1), "#");
  EXPECT_EQ(KeyAttr(keys, 11, 43), 0x07);
  // The grey keys light their own pictures, not their keypad twins'.
  EXPECT_EQ(KeyAttr(keys, 13, 57), 0x07);  // ↑
  EXPECT_EQ(KeyAttr(keys, 7, 57), 0x07);   // HM
  EXPECT_EQ(KeyAttr(keys, 9, 69), 0x78);   // keypad 8
  EXPECT_EQ(KeyAttr(keys, 9, 65), 0x78);   // keypad 7
  EXPECT_EQ(KeyAttr(keys, 15, 1), 0x78);   // left Ctrl
}

TEST(KeyboardTestRun, AKeyCountsOnlyWhenPressedAndReleasedAlone) {
  struct Case {
    const char* what;
    const char* keys;
    int a_attr, s_attr;  // A at (11, 11), S at (11, 14)
  };
  // With S typed while A is held, S fails at its release because A is down, and A fails because
  // the last event was S's release. In the overlapping case each release follows an event of the
  // other key. Repeats do no harm, since they are A's own makes. A tested key pressed again goes
  // from state 4 to 7, which shows as 78h although it has passed.
  const Case cases[] = {
      {"alone", "key a\n", 0x07, 0x78},
      {"S pressed while A is held", "down a\nkey s\nup a\n", 0x78, 0x78},
      {"overlapping", "down a\ndown s\nup a\nup s\n", 0x78, 0x78},
      {"held and repeating, then alone", "down a\nwait 2s\nup a\n", 0x07, 0x78},
      // A held key blinks: the attribute alternates with each repeat.
      {"held", "down a\n", 0x78, 0x78},
      {"tested, pressed again and held", "key a\ndown a\n", 0x78, 0x78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run =
        RunOnProfile("", std::string(kStart) + "key Y\n" + c.keys + "snap keys\n",
                     test_support::WholeProgram, true);
    // Attribute 07h means tested; 78h is shared by untested keys and one phase of a held key.
    EXPECT_EQ(KeyAttr(run.Snap("keys"), 11, 11), c.a_attr);
    EXPECT_EQ(KeyAttr(run.Snap("keys"), 11, 14), c.s_attr);
  }
}

TEST(KeyboardTestRun, AHeldLockKeyTogglesOnceAndTheLedsFollow) {
  // Caps Lock repeats for two seconds but must flip once, while Num Lock is pressed twice and ends
  // where it began. Leaving by Ctrl-Alt-keypad 0 then makes RestoreKeyboard run, so the BIOS bytes
  // can be checked at the end.
  const test_support::RunResult run = RunOnProfile(
      "", std::string(kStart) + "key Y\ndown CapsLock\nwait 2s\nsnap held\nup CapsLock\n"
                                "key NumLock\nkey NumLock\nsnap after\n"
                                "down LCtrl\ndown LAlt\nkey KP0\nup LAlt\nup LCtrl\n",
      test_support::WholeProgram, true, [](platform::Platform& pc) {
        // Put back for the BIOS: Caps Lock on, its LED byte to match.
        EXPECT_EQ(pc.memory().ReadByte({0x40, 0x17}) & 0x70, 0x40);
        // Bit 2 is the Caps Lock LED; bits 0 and 1, Scroll and Num Lock, must be off.
        EXPECT_EQ(pc.memory().ReadByte({0x40, 0x97}) & 0x07, 0x04);
      });
  // Caps Lock is the middle indicator, at column 68.
  EXPECT_EQ(run.Snap("held").Text(5, 65, 7), "░  ▓  ░");
  EXPECT_EQ(run.Snap("after").Text(5, 65, 7), "░  ▓  ░");
}

TEST(KeyboardTestRun, CtrlAltKeypadKeysLeaveTheTestAndTheVectorIsPutBack) {
  struct Case {
    const char* what;
    const char* keys;
    const char* after;  // what the screen shows then
  };
  // The way out needs codes 1Dh and 38h down and then 52h or 53h. Grey Del is 64h and right Ctrl
  // 56h, so the last two cases must stay in the test.
  const Case cases[] = {
      {"keypad 0 goes on to the next test",
       "down LCtrl\ndown LAlt\nkey KP0\nup LAlt\nup LCtrl\n", "Parallel"},
      {"keypad . returns to the menu", "down LCtrl\ndown LAlt\nkey KP.\nup LAlt\nup LCtrl\n",
       " System Test Menu "},
      // Ins and Del are ordinary keys on the enhanced layouts.
      {"grey Del is a key", "down LCtrl\ndown LAlt\nkey Del\nup LAlt\nup LCtrl\n",
       "Keyboard Test"},
      {"right Ctrl does not count", "down RCtrl\ndown LAlt\nkey KP0\nup LAlt\nup RCtrl\n",
       "Keyboard Test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::FarPtr vector09_after;
    // Starts with every bit set, so the mask check below fails if the callback never stores the
    // real value.
    uint8_t mask = 0xFF;
    // The keyboard test and the parallel port test after it.
    const test_support::RunResult run = RunOnProfile(
        "",
        "key F2\nkey Y\nkey Right\nkey Space\nkey Left\nkey Down\nkey Down\nkey Space\n"
        "key F5\nkey Y\n" +
            std::string(c.keys) + "snap after\n",
        test_support::WholeProgram, false, [&](platform::Platform& pc) {
          vector09_after = pc.dos().GetVector(0x09);
          mask = pc.io().In(0x21);
        });
    EXPECT_TRUE(run.Snap("after").Contains(c.after));
    test_support::LookAt look(run);
    // The text is made a string first, since comparing two char pointers would compare addresses.
    if (std::string(c.after) != "Keyboard Test") {
      // Leaving must put back the very vector saved earlier, and the second check rules out that
      // the test's own handler is still installed.
      EXPECT_EQ(vector09_after, KeyboardTestData().saved_vector09);
      EXPECT_NE(vector09_after, *KeyboardTestData().test_irq);
    } else {
      EXPECT_EQ(vector09_after, *KeyboardTestData().test_irq);  // still testing
    }
    EXPECT_EQ(mask & 0x02, 0);  // IRQ 1 stays enabled
  }
}

TEST(KeyboardTestRun, RefusedOnATerminalAndInContinuousMode) {
  // On a terminal the refusal waits for a key, and Esc there requests the abort that leads back to
  // the menu.
  const test_support::RunResult terminal =
      RunOnProfile("[vendor]\nconsole = \"terminal\"\n",
                   "key B\nkey Y\nkey Down\nkey Down\nkey Space\nkey E\nsnap refused\nkey Esc\n"
                   "snap back\n");
  EXPECT_EQ(terminal.Snap("refused").Text(4, 5, 46),
            "The keyboard test cannot be run on a terminal.");
  EXPECT_TRUE(terminal.Snap("back").Contains(" System Test Menu "));

  // Continuous mode (no front panel: the mode field is above the clock
  // test); Esc during the message goes back to single mode and the menu.
  const test_support::RunResult continuous = RunOnProfile(
      "[vendor]\nfront_panel = false\n",
      "key F2\nkey Y\nkey Up\nkey Space\nkey Down\nkey Down\nkey Down\nkey Space\nkey F5\n"
      "wait 100ms\nnow snap refused\nnow key Esc\nsnap back\n");
  EXPECT_EQ(continuous.Snap("refused").Text(4, 5, 54),
            "The keyboard test can be run in single test mode only.");
  EXPECT_TRUE(continuous.Snap("back").Contains(" System Test Menu "));
  test_support::LookAt look(continuous);
  // Esc must change the mode as well as end the test.
  EXPECT_EQ(TestMode(), kSingleTest);
}

TEST(KeyboardTestRun, EachFaultyKeyboardShowsItsFault) {
  // No ID: three tries, then all three layouts offered, 84-key second.
  const test_support::RunResult no_id = RunOnProfile(
      "[faults.keyboard]\nignores_identify = true\n",
      std::string(kStart) + "snap first\nkey N\nsnap second\nkey N\nsnap third\nkey N\n"
                            "snap unsupported\nkey Space\nsnap back\n");
  EXPECT_TRUE(no_id.Snap("first").Contains("[SE]"));
  EXPECT_TRUE(no_id.Snap("second").Contains("[SR]"));
  EXPECT_EQ(no_id.Snap("second").Text(15, 32, 7), "[space]");
  EXPECT_EQ(no_id.Snap("third").Text(15, 35, 8), "[Alt Gr]");
  EXPECT_EQ(no_id.Snap("unsupported").Text(12, 5, 52),
            "Your keyboard is not supported by this test program.");
  EXPECT_EQ(no_id.Snap("unsupported").Text(13, 5, 26), "Press any key to continue.");
  EXPECT_TRUE(no_id.Snap("back").Contains(" System Test Menu "));
  {
    test_support::LookAt look(no_id);
    EXPECT_EQ(ErrorCounters().KeyboardTestErrors, 0);  // neither passed nor failed
  }

  // No LED acknowledge: the indicator still changes and the test goes on.
  const test_support::RunResult no_ack = RunOnProfile(
      "[faults.keyboard]\nno_led_ack = true\n",
      std::string(kStart) + "key Y\nkey CapsLock\nkey a\nsnap keys\n",
      test_support::WholeProgram, true);
  // Column 68 is the Caps Lock indicator. Below, the Caps Lock key itself and the A typed after it
  // must both count as tested.
  EXPECT_EQ(no_ack.Snap("keys").Text(5, 68, 1), "▓");
  EXPECT_EQ(KeyAttr(no_ack.Snap("keys"), 11, 1), 0x07);
  EXPECT_EQ(KeyAttr(no_ack.Snap("keys"), 11, 11), 0x07);

  // A dead J never lights, so the question never comes.
  std::vector<std::string> keys = Keys101();
  const test_support::RunResult dead = RunOnProfile(
      "[faults.keyboard]\ndead_key = 0x24\n",
      std::string(kStart) + "key Y\n" + Press(keys) + "snap keys\n", test_support::WholeProgram,
      true);
  EXPECT_EQ(KeyAttr(dead.Snap("keys"), 11, 29), 0x78);
  EXPECT_EQ(KeyAttr(dead.Snap("keys"), 11, 32), 0x07);
  EXPECT_FALSE(dead.Snap("keys").Contains("is the keyboard OK?"));

  // A stuck K: once pressed it stays down and blinks, and no key after it
  // can be tested.
  const test_support::RunResult stuck = RunOnProfile(
      "[faults.keyboard]\nstuck_key = 0x25\n",
      std::string(kStart) + "key Y\nkey a\nkey k\nkey s\nsnap keys\n", test_support::WholeProgram,
      true);
  EXPECT_EQ(KeyAttr(stuck.Snap("keys"), 11, 11), 0x07);  // A before it
  EXPECT_EQ(KeyAttr(stuck.Snap("keys"), 11, 14), 0x78);  // S after it
  test_support::LookAt look(stuck);
  // The record of code 25h is at index 24h, as the records start with code 1.
  EXPECT_NE(KeyboardTestData().Records[0x25 - 1].state & KeyDown, 0);
}

}  // namespace
}  // namespace fdu
