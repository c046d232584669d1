/*
 * Draws the main menu and runs the function behind each key. MainMenu draws, then passes keys to
 * Dispatch until one of them has replaced the screen, and draws again. The functions come from a
 * table of handlers that other parts fill in, so an entry may be null and has to be tested before
 * the call. TestSystem chains two of these handlers, the equipment check and the test menu.
 */
#include "console/main_menu.h"

#include <array>
#include <string>

#include "console/console_state.h"
#include "console/keys.h"
#include "console/main_help.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/startup.h"
#include "console/text.h"

namespace fdu {

namespace {

// The height counts the rows between the top and bottom lines, so 23 gives 25 rows in all.
constexpr uint8_t kKeyboardFrameHeight = 23;  // rows 1..25
// One row less, which leaves row 25 outside the frame.
constexpr uint8_t kTerminalFrameHeight = 22;  // rows 1..24

constexpr std::array<PlacedText, 8> kKeyboardLabels = {{
    {6, 3, kPalKeyLabel, "F1"},
    {11, 3, kPalKeyLabel, "F2"},
    {16, 3, kPalKeyLabel, "F3"},
    {21, 3, kPalKeyLabel, "F4"},
    {6, 43, kPalKeyLabel, "F5"},
    {11, 43, kPalKeyLabel, "F6"},
    {16, 43, kPalKeyLabel, "F7"},
    {21, 43, kPalKeyLabel, "F8"},
}};

// Single letters start one column further right than "F1", so both kinds of label end in the same
// column, next to the box.
constexpr std::array<PlacedText, 8> kTerminalLabels = {{
    {6, 4, kPalKeyLabel, "A"},
    {11, 4, kPalKeyLabel, "B"},
    {16, 4, kPalKeyLabel, "C"},
    {21, 4, kPalKeyLabel, "D"},
    {6, 44, kPalKeyLabel, "E"},
    {11, 44, kPalKeyLabel, "F"},
    {16, 44, kPalKeyLabel, "G"},
    {21, 44, kPalKeyLabel, "H"},
}};

constexpr std::array<PlacedText, 2> kTitles = {{
    {1, 21, kPalFrame, "  Field Diagnostics Utility, Ver. 1.07  "},
    {3, 36, kPalFrame, "Main Menu"},
}};

// Each caption is padded to eight characters so that its palette colours the full width of the
// box. The blank pair at row 21, column 6 is the box of F4.
constexpr std::array<PlacedText, 16> kOptionBoxes = {{
    {6, 6, kPalKeyCaption, " System "},
    {7, 6, kPalKeyCaption, " Setup  "},
    {11, 6, kPalKeyCaption, "  Test  "},
    {12, 6, kPalKeyCaption, " System "},
    {16, 6, kPalKeyCaption, "  Test  "},
    {17, 6, kPalKeyCaption, "  Disk  "},
    {21, 6, kPalKeyCaption, "        "},
    {22, 6, kPalKeyCaption, "        "},
    {6, 46, kPalKeyCaption, "Prepare "},
    {7, 46, kPalKeyCaption, "HardDisk"},
    {11, 46, kPalKeyCaption, "Display "},
    {12, 46, kPalKeyCaption, " Errors "},
    {16, 46, kPalKeyCaption, "  Help  "},
    {17, 46, kPalKeyCaption, "        "},
    {21, 46, kPalKeyCaption, "  Exit  "},
    {22, 46, kPalKeyCaption, "        "},
}};

constexpr std::array<PlacedText, 13> kDescriptions = {{
    {6, 16, kPalBody, "Setup system"},
    {7, 16, kPalBody, "configuration"},
    {11, 16, kPalBody, "Test system components"},
    {16, 16, kPalBody, "Test hard disk/floppy"},
    {17, 16, kPalBody, "drive"},
    {6, 56, kPalBody, "Prepare a hard disk at"},
    {7, 56, kPalBody, "initial configuration"},
    {11, 56, kPalBody, "Display error messages"},
    {12, 56, kPalBody, "from file"},
    {16, 56, kPalBody, "Additional information"},
    {17, 56, kPalBody, "on options"},
    {21, 56, kPalBody, "Exit Setup & Test"},
    {22, 56, kPalBody, "utility"},
}};

// The discrepancy text under the equipment list; "Esc" stands out.
void ShowConfigurationError() {
  // Built on the first call and kept. The palette returns to the body after "Esc", so the rest of
  // the sentence is not emphasised.
  static const std::string kText =
      At(18, 5) + "Error in system configuration.  Check the system setup and make sure" +
      At(19, 5) + "that all of the settings match what is actually installed in your" + At(20, 5) +
      "system.  If the system setup is correct, then there is a hardware" + At(21, 5) +
      "failure relating to the discrepancy in the above list.  (Press " + Pal(kPalEmphasis) +
      "Esc" + Pal(kPalBody) + At(22, 5) + "to return to the main menu.)";
  Console().PaletteIndex = kPalBody;
  PrintText(kText);
  WaitForEscape();
}

// What a key does; true when the menu must be drawn again.
bool Dispatch(uint8_t index) {
  const MainMenuHandlers& handlers = RegisteredMainMenuHandlers();
  // A missing handler leaves the screen untouched, so false spares the redraw.
  auto run = [](void (*handler)()) {
    if (handler == nullptr) {
      Beep();
      return false;
    }
    handler();
    return true;
  };
  switch (index) {
    case 0:
      return run(handlers.system_setup);
    case 1:
      // TestSystem calls both handlers without a test of its own, so they are checked here. The
      // recording handler may be missing; TestSystem allows for that.
      if (handlers.equipment_check == nullptr || handlers.system_test_menu == nullptr) {
        Beep();
        return false;
      }
      TestSystem();
      return true;
    case 2:
      return run(handlers.disk_test);
    case 4:
      return run(handlers.hard_disk_preparation);
    case 5:
      return run(handlers.show_error_history);
    case 6:
      MainHelp();
      return true;
    case 7:
      // No break follows because the run ends here; if the call came back, control would fall into
      // the beep below.
      ExitProgram();
    default:  // F4 has no function, and keys outside the table
      Beep();
      return false;
  }
}

}  // namespace

MainMenuHandlers& RegisteredMainMenuHandlers() { return CurrentRecords().Record<MainMenuHandlers>(); }

void DrawMainMenu() {
  const bool terminal = Console().TerminalMode;
  HideCursor();
  DrawFrame(terminal ? kTerminalFrameHeight : kKeyboardFrameHeight);
  // Both label tables must keep the same length, or this conditional has no common type.
  PrintPlacedTexts(terminal ? kTerminalLabels : kKeyboardLabels);
  PrintPlacedTexts(kTitles);
  PrintPlacedTexts(kOptionBoxes);
  PrintPlacedTexts(kDescriptions);
  HideCursor();
}

void MainMenu() {
  for (;;) {
    DrawMainMenu();
    // Keys that only beep are read in this inner loop, so the menu is not drawn again for each of
    // them.
    while (!Dispatch(ReadMenuKey())) {
    }
  }
}

// Needs equipment_check and system_test_menu to be set.
void TestSystem() {
  const MainMenuHandlers& handlers = RegisteredMainMenuHandlers();
  const uint16_t discrepancies = handlers.equipment_check();
  // Recorded before the branch, so a clean check passes on its count of 0 as well.
  if (handlers.record_equipment_errors != nullptr) handlers.record_equipment_errors(discrepancies);
  if (discrepancies == 0) {
    handlers.system_test_menu();
    return;
  }
  ShowConfigurationError();
}

}  // namespace fdu
