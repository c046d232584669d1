/*
 * Feeds scripted key presses to MainMenu on a simulated machine and checks the screen, the bells
 * and the handlers that ran. The menu keeps asking for keys, so a test queues them first and the
 * run ends in an exception: OutOfKeys when the queue is empty, ExitCalled when the menu leaves for
 * DOS. The on_key_ hook runs as a key is taken but before it takes effect, so it sees the result
 * of the key before.
 */
#include "console/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_state.h"
#include "console/main_help.h"
#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;
using test_support::ExitCalled;
using test_support::OutOfKeys;

constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                  kF7 = 0x41, kF8 = 0x42, kEsc = 0x01;

class MainMenuTest : public ConsoleTest {
 protected:
  // The palette is set after the base set-up, and calls_ is emptied because, being static, it
  // keeps its text from one test to the next.
  void SetUp() override {
    ConsoleTest::SetUp();
    Console().Palette = &ColourPalette;
    calls_.clear();
  }
  // Runs the menu until it waits for a key the test did not give.
  void RunMenu() { EXPECT_THROW(MainMenu(), OutOfKeys); }
  // Static so that handlers written as lambdas without captures can append to it; the order of the
  // entries is the order of the calls.
  static inline std::string calls_;
};

TEST_F(MainMenuTest, UnregisteredAndUnusedKeysBeepWithoutRedrawing) {
  struct Case {
    bool terminal;
    uint8_t scan;
    uint8_t character;
  };
  // F7 and F8 are absent for the PC keyboard because they work there without a handler. On a
  // terminal both beep, and 'd' stands in for F4.
  const Case cases[] = {
      {false, kF1, 0},   {false, kF2, 0}, {false, kF3, 0},    {false, kF4, 0},
      {false, kF5, 0},   {false, kF6, 0}, {false, 0x1E, 'a'}, {false, kEsc, 0x1B},
      {true, 0x20, 'd'}, {true, kF7, 0},  {true, kF8, 0},     {true, 0x1E, 'a'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "terminal " << c.terminal << " scan " << int(c.scan));
    Reset();
    Console().Palette = &ColourPalette;
    Console().TerminalMode = c.terminal;
    SelectKeyTables(c.terminal);
    pc_.PushKey(c.scan, c.character);
    pc_.PushKey(c.scan, c.character);  // a held key beeps on every repeat
    // Below zero means no key has been taken yet, so only the first hook call stores the count and
    // the menu's first drawing is left out of it.
    long teletypes_before = -1;
    pc_.keyboard_.on_key_ = [&] {
      if (teletypes_before < 0) teletypes_before = pc_.video_.teletype_count_;
    };
    RunMenu();
    EXPECT_EQ(pc_.dos_.bells_, 2);
    // Only the two bells went to the screen after the first key: no redraw.
    EXPECT_EQ(pc_.video_.teletype_count_ - teletypes_before, 2);
  }
}

TEST_F(MainMenuTest, RegisteredFunctionsRunAndTheMenuIsDrawnAgain) {
  MainMenuHandlers& handlers = RegisteredMainMenuHandlers();
  handlers.system_setup = [] { calls_ += "setup;"; };
  handlers.disk_test = [] { calls_ += "disk;"; };
  handlers.hard_disk_preparation = [] { calls_ += "prep;"; };
  handlers.show_error_history = [] { calls_ += "errors;"; };
  // F4 comes last and runs nothing: taking it lets the hook see the menu as redrawn after F6.
  for (uint8_t scan : {kF1, kF3, kF5, kF6, kF4}) pc_.PushKey(scan);
  int menus_seen = 0;
  pc_.keyboard_.on_key_ = [&] {
    // Each function scribbles on the screen; the menu must be back for the next key.
    if (pc_.video_.TextAt(3, 36, 9) == "Main Menu") ++menus_seen;
    pc_.video_.Clear();
  };
  RunMenu();
  EXPECT_EQ(calls_, "setup;disk;prep;errors;");
  EXPECT_EQ(menus_seen, 5);
  EXPECT_EQ(pc_.dos_.bells_, 1);  // F4 at the end
}

TEST_F(MainMenuTest, ExitReturnsToDosWithStatusZero) {
  pc_.PushKey(kF8);
  try {
    MainMenu();
    FAIL() << "the menu returned";
  } catch (const ExitCalled& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  Reset();
  Console().TerminalMode = true;
  SelectKeyTables(true);
  // On a terminal the letter H takes the place of F8.
  pc_.PushKey(0x23, 'h');
  EXPECT_THROW(MainMenu(), ExitCalled);
}

TEST_F(MainMenuTest, TestSystemGoesToTheTestMenuAfterACleanCheck) {
  MainMenuHandlers& handlers = RegisteredMainMenuHandlers();
  // Static so that the lambda below can read it without a capture, which lets each run set its own
  // count.
  static uint16_t discrepancies;
  handlers.equipment_check = [] {
    calls_ += "check;";
    return discrepancies;
  };
  handlers.record_equipment_errors = [](uint16_t count) {
    calls_ += "record " + std::to_string(count) + ";";
  };
  handlers.system_test_menu = [] { calls_ += "tests;"; };
  discrepancies = 0;
  pc_.PushKey(kF2);
  RunMenu();
  EXPECT_EQ(calls_, "check;record 0;tests;");

  // With a discrepancy the text stays until Esc; other keys are ignored.
  calls_.clear();
  discrepancies = 2;
  pc_.PushKey(kF2);
  pc_.PushKey(0x1C, '\r');
  pc_.PushKey(0x15, 'y');
  pc_.PushKey(kEsc, 0x1B);
  std::string after_enter;
  uint8_t esc_attribute = 0, text_attribute = 0;
  int keys = 0;
  pc_.keyboard_.on_key_ = [&] {
    // The third key is 'y', so the screen is sampled after Enter was handled and while the text
    // must still stand.
    if (++keys != 3) return;
    after_enter = pc_.video_.Row(21);
    esc_attribute = pc_.video_.AttrAt(21, 68);
    text_attribute = pc_.video_.AttrAt(21, 5);
  };
  RunMenu();
  EXPECT_EQ(calls_, "check;record 2;");
  // Offset 4 is column 5, and the 66 characters end with "Esc" in columns 68 to 70, which is why
  // the bright attribute is read at column 68.
  EXPECT_EQ(after_enter.substr(4, 66),
            "failure relating to the discrepancy in the above list.  (Press Esc");
  EXPECT_EQ(esc_attribute, 0x0F);  // "Esc" stands out
  EXPECT_EQ(text_attribute, 0x07);
  EXPECT_EQ(pc_.video_.TextAt(3, 36, 9), "Main Menu");  // drawn again after Esc
  EXPECT_EQ(pc_.dos_.bells_, 0);
}

TEST_F(MainMenuTest, HelpPagesTurnAndRefuseOtherKeys) {
  struct Step {
    uint8_t scan;
    const char* title;  // at (1, 28) after the key
    bool invalid;       // "Invalid entry." on row 25
  };
  const Step steps[] = {
      {kF7, " Main Menu Help - Page 1 ", false}, {kF1, " Main Menu Help - Page 1 ", true},
      {kF2, " Main Menu Help - Page 2 ", false}, {kF2, " Main Menu Help - Page 2 ", true},
      {kF1, " Main Menu Help - Page 1 ", false}, {kF3, " Main Menu Help - Page 1 ", true},
      {kF2, " Main Menu Help - Page 2 ", false}, {kF8, nullptr, false},
  };
  for (const Step& step : steps) pc_.PushKey(step.scan);
  size_t taken = 0;
  std::vector<std::string> titles, message_rows;
  pc_.keyboard_.on_key_ = [&] {
    ++taken;
    // The first call still shows the main menu and is skipped. Eight keys therefore give seven
    // samples, and the one taken after the run makes eight, one for each step.
    if (taken >= 2) {
      titles.push_back(pc_.video_.TextAt(1, 28, 25));
      message_rows.push_back(pc_.video_.TextAt(25, 2, 14));
    }
  };
  RunMenu();
  titles.push_back(pc_.video_.TextAt(1, 28, 25));
  message_rows.push_back(pc_.video_.TextAt(25, 2, 14));
  ASSERT_EQ(titles.size(), std::size(steps));
  for (size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    // F8 has left the help by now, so the final screen is checked for the menu instead of a page
    // title.
    if (steps[k].title == nullptr) {
      EXPECT_EQ(pc_.video_.TextAt(3, 36, 9), "Main Menu");
      continue;
    }
    EXPECT_EQ(titles[k], steps[k].title);
    EXPECT_EQ(message_rows[k] == "Invalid entry.", steps[k].invalid);
  }
  EXPECT_EQ(pc_.dos_.bells_, 0);
}

}  // namespace
}  // namespace fdu
