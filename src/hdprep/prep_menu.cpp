/*
 * Draws the hard disk preparation menu and loops on single keys, passing control to the drive
 * prompt, to one of four operations or back to the caller. The selection lives in the shared
 * PrepSession: entry clears it, SelectDrive changes it, and the loop reads it afresh for every key
 * to decide whether an operation that needs a drive may run. The whole menu is redrawn after an
 * operation has run, while a key that starts nothing just brings the prompt again.
 */
#include "hdprep/prep_menu.h"

#include <string>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/startup_facts.h"
#include "console/text.h"
#include "hdprep/bad_track_screens.h"
#include "hdprep/initialize_disk.h"
#include "hdprep/interleave_screen.h"
#include "hdprep/prep_output.h"
#include "hdprep/prep_session.h"

namespace fdu::hdprep {

namespace {

constexpr uint8_t kSelectionRow = 13;
constexpr uint8_t kPromptRow = 16;  // the CR LF before the prompt puts it on row 17

struct MenuEntry {
  char key;
  std::string_view text;
};
// This table only draws the menu; the keys are acted on in the switch of HardDiskPreparation, so a
// new entry needs a case there too.
constexpr MenuEntry kEntries[] = {
    {'1', "Enter bad tracks"},
    {'2', "Select interleave factor"},
    {'3', "Initialize hard disk"},
    {'4', "Display current bad track list"},
};

std::string BrightCell(char c) { return Paint(kRunBright, 1) + std::string(1, c); }

void DrawSelectionLine() {
  SetCursor(kSelectionRow, 1);
  // Both texts are 28 characters long, so each covers the other completely when SelectDrive draws
  // over it without clearing the row.
  const std::string line = Session().SelectedDrive == kNoDrive
                               ? std::string("No hard disk drive selected.")
                               : std::string("Hard disk drive ") + Session().DriveLetter +
                                     ": selected.";
  PrintFieldText(Paint(kRunBright, static_cast<uint8_t>(line.size())) + line);
}

void Prompt(std::string_view text) {
  SetCursor(kPromptRow, 1);
  PrepText("\r\n" + std::string(text));
}

// The drive prompt over the menu prompt: C or D selects, Esc keeps the
// selection and redraws, anything else clears it. Gives whether to redraw.
bool SelectDrive() {
  Prompt("Enter drive (C or D) > ");
  const uint8_t key = ReadUpperKey();
  PrepSession& s = Session();
  if (key == kEscape) return true;
  if (key == 'C' || key == 'D') {
    s.SelectedDrive = key == 'C' ? kDriveCodeC : kDriveCodeD;
    s.DriveLetter = static_cast<char>(key);
  } else {
    // DriveLetter keeps its old value; DrawSelectionLine looks at SelectedDrive first and does not
    // show it.
    s.SelectedDrive = kNoDrive;
  }
  DrawSelectionLine();
  return false;
}

}  // namespace

void DrawPrepMenu() {
  ClearScreen();
  PrintFieldText(Paint(kRunReverse, 21) + "HARD DISK PREPARATION");
  SetCursor(4, 1);
  PrintFieldText("Enter  " + BrightCell('0') + "       Select drive");
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    SetCursor(static_cast<uint8_t>(5 + i), 1);
    PrintFieldText("       " + BrightCell(kEntries[i].key) + "       " +
                   std::string(kEntries[i].text));
  }
  DrawSelectionLine();
  SetCursor(25, 1);
  PrintFieldText("Press " + Paint(kRunBright, 3) + "Esc to return to main menu");
}

void HardDiskPreparation() {
  Session().SelectedDrive = kNoDrive;
  DrawPrepMenu();
  for (;;) {
    Prompt("Enter your selection > ");
    RestoreCursorShape();
    const uint8_t key = ReadUpperKey();
    const bool selected = Session().SelectedDrive != kNoDrive;
    bool ran = false;
    switch (key) {
      case kEscape:
        return;
      case '0':
        // Esc alone asks for the full redraw. After any other key SelectDrive has already renewed
        // the selection line.
        if (SelectDrive()) DrawPrepMenu();
        continue;
      case '1':
        if (selected) {
          EnterBadTracks();
          ran = true;
        }
        break;
      case '2':
        // The one operation here that runs without a selected drive.
        SelectInterleave();
        ran = true;
        break;
      case '3':
        // Even declined, an initialization may have begun to change the
        // disk under DOS: leaving the program restarts the machine.
        Facts().RestartOnExit = true;
        if (selected) {
          InitializeHardDisk();
          ran = true;
        }
        break;
      case '4':
        if (selected) {
          DisplayBadTrackList();
          ran = true;
        }
        break;
      default:
        break;
    }
    if (ran) DrawPrepMenu();
  }
}

}  // namespace fdu::hdprep
