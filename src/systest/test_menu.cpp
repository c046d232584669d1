/*
 * Draws the system test menu and turns keystrokes into moves of the highlight, switched tests, a
 * run, the error display or the help page. SystemTestMenu waits for a key and hands it to
 * Dispatch, whose answer says whether the screen still stands, must be drawn again, or is left.
 * Which entries exist is held in the run's records beside the highlighted entry; MarkTestEntries
 * sets the machine's part of it, and drawing and movement both consult it.
 */
#include "systest/test_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console_state.h"
#include "console/key_footer.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/text.h"
#include "systest/error_display.h"
#include "systest/sequencer.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

constexpr uint8_t kTabScan = 0x0F;
// Tab and Shift+Tab arrive with the same scan code, so the character is what tells Dispatch which
// way to move.
constexpr uint8_t kShiftTabCharacter = 0x00;  // Tab's scan code without its character

struct MenuEntry {
  uint8_t row;
  uint8_t column;
  std::string_view label;
  uint8_t value_row;
  uint8_t value_column;
};

// The index is the entry number, and some entries share a place: 7 and 11 on row 9, 8, 10 and 12
// on row 12, 9 and 13 on row 15. At most one entry of each group may be available, or they would
// print over each other.
constexpr std::array<MenuEntry, kTestMenuEntries> kEntries = {{
    {3, 5, "Real Time Clock Test:", 3, 27},
    {6, 5, "Display Test:", 6, 27},
    {9, 5, "Keyboard Test:", 9, 27},
    {12, 5, "Serial Port Test:", 12, 27},
    {15, 5, "Multiport Test:", 15, 27},
    {3, 41, "Parallel Printer Port Test:", 3, 69},
    {6, 41, "Coprocessor Test:", 6, 69},
    {9, 41, "Expansion Memory Test:", 9, 69},
    {12, 41, "LCD Panel Test:", 12, 69},
    {15, 41, "Clock Speed Switch Test:", 15, 69},
    {12, 41, "Clock Speed Switch Test:", 12, 69},
    {9, 41, "Test Mode:", 9, 61},
    {12, 41, "Test Mode:", 12, 61},
    {15, 41, "Test Mode:", 15, 61},
}};

// Bit 0: the entry is shown and can be selected.
constexpr std::array<uint8_t, kTestMenuEntries> kInitialAvailability = {1, 1, 1, 1, 1, 1, 1,
                                                                        1, 0, 0, 0, 0, 0, 0};

using MoveTable = std::array<uint8_t, kTestMenuEntries>;
constexpr MoveTable kNextTable = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
constexpr MoveTable kPreviousTable = {13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// Each left entry leads to the right-hand entries of its row one after another and then back. Row
// 12 goes 3, 8, 10, 12, 3 and row 15 goes 4, 9, 13, 4, so MoveTarget lands on whichever of them
// the machine has. Entry 11 leads to itself.
constexpr MoveTable kSidewaysTable = {5, 6, 7, 8, 9, 0, 1, 2, 10, 13, 12, 11, 3, 4};

constexpr std::array<PlacedText, 16> kMenuCaptions = {{
    {22, 2, kPalKeyCaption, " Change "},
    {23, 2, kPalKeyCaption, " Entry  "},
    {22, 12, kPalKeyCaption, "        "},
    {23, 12, kPalKeyCaption, "        "},
    {22, 22, kPalKeyCaption, "        "},
    {23, 22, kPalKeyCaption, "        "},
    {22, 32, kPalKeyCaption, "        "},
    {23, 32, kPalKeyCaption, "        "},
    {22, 43, kPalKeyCaption, "  Begin "},
    {23, 43, kPalKeyCaption, " Testing"},
    {22, 53, kPalKeyCaption, "Display "},
    {23, 53, kPalKeyCaption, " Errors "},
    {22, 63, kPalKeyCaption, "  Help  "},
    {23, 63, kPalKeyCaption, "        "},
    {22, 73, kPalKeyCaption, "  Main  "},
    {23, 73, kPalKeyCaption, "  Menu  "},
}};

constexpr PlacedText kMenuTitle = {1, 32, kPalFrame, " System Test Menu "};

constexpr std::array<PlacedText, 2> kMenuTexts = {{
    {17, 5, kPalBody, "Please turn on the test(s) which you want to run, and then press F5 to"},
    {18, 5, kPalBody, "begin testing."},
}};

constexpr std::array<PlacedText, 14> kHelpTexts = {{
    {1, 32, kPalFrame, " System Test Help "},
    {3, 5, kPalEmphasis, "The system test screen displays the diagnostic tests which you can run"},
    {4, 5, kPalEmphasis, "on your system:"},
    {6, 5, kPalBody, "1.  Press the arrow keys or the TAB key to highlight the field next to"},
    {7, 5, kPalBody, "    the test (or tests) which you want to run."},
    {9, 5, kPalBody, "2.  Press the \"Change Entry\" key to turn the test(s) on."},
    {11, 5, kPalBody, "3.  Move to the \"Test Mode\" field and press the \"Change Entry\" key to"},
    {12, 9, kPalBody, "select \"Single Test\" if you want to run the test only once.  If you"},
    {13, 9, kPalBody, "want to run the test continuously, select \"Continuous Test\".  (Con-"},
    {14, 9, kPalBody, "tinuous testing may be stopped by pressing Esc.)"},
    {16, 5, kPalBody, "4.  Press the \"Begin Testing\" key to run the tests."},
    {18, 5, kPalBody, "Some of the tests can be run only in single test mode."},
    {22, 75, kPalKeyCaption, "Test"},
    {23, 75, kPalKeyCaption, "Menu"},
}};

// Held in the run's records and not in SystemTestMenu, so the highlight survives leaving the menu
// and coming back.
struct MenuState {
  std::array<uint8_t, kTestMenuEntries> availability = kInitialAvailability;
  uint8_t current = 0;
};

MenuState& Menu() { return CurrentRecords().Record<MenuState>(); }

std::string_view ValueText(uint8_t entry) {
  if (entry >= kFirstTestModeEntry) return TestModeText();
  return TestIsOn(entry) ? " On     " : " Off    ";
}

void DrawValue(uint8_t entry, uint8_t palette_index) {
  const MenuEntry& e = kEntries[entry];
  PrintPlaced({e.value_row, e.value_column, palette_index, ValueText(entry)});
  HideCursor();
}

void GoTo(uint8_t target) {
  // CurrentTestEntry gives a reference, so the old number has to be copied before it is
  // overwritten. The target is painted last: when a move ends where it began, the entry stays
  // highlighted.
  const uint8_t old = CurrentTestEntry();
  CurrentTestEntry() = target;
  DrawValue(old, kPalValue);
  DrawValue(target, kPalSelected);
}

void ChangeEntry() {
  const uint8_t entry = CurrentTestEntry();
  // Entries 0 to 10 each own a selection byte. The test-mode places 11 to 13 lie past that array
  // and all switch the one shared mode.
  if (entry < kTestCount) {
    TestSelection()[entry] = TestIsOn(entry) ? kTestOff : kTestOn;
  } else {
    TestMode() = TestMode() == kSingleTest ? kContinuousTest : kSingleTest;
  }
  DrawValue(entry, kPalSelected);
}

// The highest available entry, looking from 11 downwards.
uint8_t LastEntry() {
  // Starting at 11 leaves the test-mode places 12 and 13 out. A machine without panel and speed
  // switch gets 7, expansion memory, although its test-mode field is entry 13.
  for (int entry = kFirstTestModeEntry; entry > 0; --entry) {
    if (TestEntryAvailable(static_cast<uint8_t>(entry))) return static_cast<uint8_t>(entry);
  }
  return 0;
}

void WaitForKeystroke() {
  // The key is only looked at and stays queued for ReadKey, which lets the caller clear row 25 in
  // between.
  platform::KeyStroke peek;
  while (!Pc().keyboard().KeyAvailable(&peek)) Pc().cpu().Idle();
}

// A message stays on row 25 until the next key arrives.
void ShowInvalidEntry() { ShowMessage(kInvalidEntry); }

void DrawHelpPage() {
  DrawKeyFooterFrame();
  PrintPlacedTexts(kHelpTexts);
}

void TestMenuHelp() {
  DrawHelpPage();
  while (ReadMenuKey() != 7) ShowInvalidEntry();
}

enum class Next : uint8_t { kStay, kRedraw, kLeave };

// Carries out one key. Moves and changes repaint just the values they touch and answer kStay;
// kRedraw is for keys that put another screen in the menu's place.
Next Dispatch(const platform::KeyStroke& key) {
  switch (LookupNavigationKey(key.scan)) {
    case kNavTab:
      GoTo(MoveTarget(key.scan == kTabScan && key.character == kShiftTabCharacter
                          ? TestMenuMove::kPrevious
                          : TestMenuMove::kNext,
                      CurrentTestEntry()));
      return Next::kStay;
    case kNavEnter:
    case kNavDown:
      GoTo(MoveTarget(TestMenuMove::kNext, CurrentTestEntry()));
      return Next::kStay;
    case kNavUp:
      GoTo(MoveTarget(TestMenuMove::kPrevious, CurrentTestEntry()));
      return Next::kStay;
    case kNavLeft:
    case kNavRight:
      GoTo(MoveTarget(TestMenuMove::kSideways, CurrentTestEntry()));
      return Next::kStay;
    case kNavSpace:
    case kNavF1:
      ChangeEntry();
      return Next::kStay;
    case kNavF5:
      // With no test on there is no run: the menu is still on the screen, and drawing it again is
      // not needed.
      return RunSelectedTests() ? Next::kRedraw : Next::kStay;
    case kNavF6:
      ShowErrorHistoryFile();
      return Next::kRedraw;
    case kNavF7:
      TestMenuHelp();
      return Next::kRedraw;
    case kNavF8:
      return Next::kLeave;
    case kNavHome:
    case kNavPgUp:
      GoTo(0);
      return Next::kStay;
    case kNavEnd:
    case kNavPgDn:
      GoTo(LastEntry());
      return Next::kStay;
    default:  // F2, F3, F4 and keys outside the table
      ShowInvalidEntry();
      return Next::kStay;
  }
}

}  // namespace

// Both texts are sixteen cells wide, so either one fully covers the other when the mode changes.
std::string_view TestModeText() {
  return TestMode() == kContinuousTest ? " Continuous Test" : " Single Test    ";
}

// The LCD panel and the row 12 speed switch must not both be set, since entries 8 and 10 print in
// the same place. With only the row 15 switch set, entry 12 becomes the test-mode field; with the
// LCD panel as well, there is no such field.
void MarkTestEntries(bool lcd_panel, bool speed_switch_row15, bool speed_switch_row12) {
  MenuState& menu = Menu();
  menu.availability[kLcdPanelTestEntry] = lcd_panel ? 1 : 0;
  menu.availability[kSpeedSwitchTestEntry] = speed_switch_row15 ? 1 : 0;
  menu.availability[kSpeedCheckTestEntry] = speed_switch_row12 ? 1 : 0;
  // The test-mode field goes where the machine leaves a row of the right
  // column free, so that continuous testing, which the help page tells the
  // user to choose there, can be reached: row 15 when there is no clock
  // speed switch test of the front panel, else row 12 when neither the LCD
  // panel test nor the speed check takes it. Row 9 always holds the
  // expansion memory test, so entry 11 is never offered.
  const bool row15_free = !speed_switch_row15;
  const bool row12_free = !lcd_panel && !speed_switch_row12;
  menu.availability[kTestModeRow12Entry] = !row15_free && row12_free ? 1 : 0;
  menu.availability[kTestModeRow15Entry] = row15_free ? 1 : 0;
}

bool TestEntryAvailable(uint8_t entry) {
  return entry < kTestMenuEntries && (Menu().availability[entry] & 0x01) != 0;
}

uint8_t& CurrentTestEntry() { return Menu().current; }

// Follows the table until it meets an available entry. Next from 7 on a machine without panel and
// speed switch passes 8 to 12 and stops at 13.
uint8_t MoveTarget(TestMenuMove move, uint8_t from) {
  const MoveTable& table = move == TestMenuMove::kNext       ? kNextTable
                           : move == TestMenuMove::kPrevious ? kPreviousTable
                                                             : kSidewaysTable;
  if (from >= kTestMenuEntries) return 0;
  uint8_t target = table[from];
  // Every chain of a table comes back to where it started; the bound only
  // guards against a table edited into one that does not.
  for (int step = 0; step < kTestMenuEntries && !TestEntryAvailable(target); ++step) {
    target = table[target];
  }
  // A full circle ends on the starting entry, so a move with no other target changes nothing. The
  // fallback covers a chain with no available entry at all, such as sideways from 11.
  return TestEntryAvailable(target) ? target : from;
}

void DrawSystemTestMenu() {
  // The frame has to come first, because the title is written over its top row.
  DrawFrame(kKeyFooterFrameHeight);
  PrintPlaced(kMenuTitle);
  DrawKeyLabels();
  PrintPlacedTexts(kMenuCaptions);
  PrintPlacedTexts(kMenuTexts);
  for (uint8_t entry = 0; entry < kTestMenuEntries; ++entry) {
    // An entry that is not available must not be printed even as blanks, since its place may
    // belong to another one.
    if (!TestEntryAvailable(entry)) continue;
    const MenuEntry& e = kEntries[entry];
    PrintPlaced({e.row, e.column, kPalBody, e.label});
    DrawValue(entry, entry == CurrentTestEntry() ? kPalSelected : kPalValue);
  }
}

void SystemTestMenu() {
  DrawSystemTestMenu();
  for (;;) {
    // Set on every round, so each key is handled from the body colour whatever the previous
    // handler left.
    Console().PaletteIndex = kPalBody;
    WaitForKeystroke();
    // Clearing after the wait keeps a message readable until a key arrives. Clearing before
    // Dispatch keeps the message that this key may cause.
    ClearMessageLine();
    switch (Dispatch(Pc().keyboard().ReadKey())) {
      case Next::kStay:
        break;
      case Next::kRedraw:
        DrawSystemTestMenu();
        break;
      case Next::kLeave:
        return;
    }
  }
}

}  // namespace fdu
