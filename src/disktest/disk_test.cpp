#include "disktest/disk_test.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "disktest/disk_commands.h"
#include "disktest/disk_data_area.h"
#include "disktest/disk_engine.h"
#include "disktest/disk_error_screens.h"
#include "disktest/disk_errors.h"
#include "disktest/disk_output.h"
#include "disktest/disk_test_settings.h"

namespace fdu {

namespace {

constexpr uint8_t kAttemptLimit = 5;

struct MenuRow {
  std::string_view lead;
  std::string_view command;
  std::string_view description;
};
constexpr MenuRow kMenuRows[] = {
    {"Enter   ", "D [parm]", "   A/B for floppy, C/D for hard disk"},
    {"        ", "T", "          Select floppy media type"},
    {"        ", "P", "          Set hard disk parameters"},
    {"        ", "B", "          Enter bad track numbers"},
    {"        ", "D [parm]", "   F for fix data, R for random data"},
    {"        ", "L", "          Enable/disable continuous testing"},
    {"        ", "H", "          Display the test history file"},
    {"        ", "E", "          Display the error count"},
    {"        ", "I [parm]", "   E to init error count, H to init history, D to init drive"},
    {"        ", "CTRL D", "     Enable/disable test display (while test is in progress)"},
    {"        ", "F", "          Format disk"},
    {"        ", "W", "          Write disk"},
    {"        ", "R", "          Read disk"},
    {"        ", "S", "          Seek disk"},
    {"        ", "C", "          Write and read disk combination"},
    {"        ", "O", "          Write and read odd/even tracks"},
};

// What the menu says a command does ("Display the error count"): the E
// screen has no title of its own.
std::string_view MenuCaption(char command) {
  for (const MenuRow& m : kMenuRows) {
    if (m.command.size() == 1 && m.command[0] == command) {
      return m.description.substr(m.description.find_first_not_of(' '));
    }
  }
  return {};
}

// The menu's line of the test mode, 33 columns.
std::string_view ModeLine() {
  return DiskSettings().ContinuousTesting ? "Continuous test mode is selected."
                                          : "Single test mode is selected.    ";
}

// `text` in the attribute of `run_code`, over as many cells as it has.
void PrintPainted(uint8_t run_code, std::string_view text) {
  PrintFieldText(Paint(run_code, static_cast<uint8_t>(text.size())));
  PrintFieldText(text);
}

// Drawn after every command line: its pieces are printed in turn rather
// than joined into a string first.
void DrawMenu() {
  DiskTestSettings& s = DiskSettings();
  ClearScreen();
  RestoreCursorShape();  // the commands are typed at a visible cursor
  SetCursor(24, 1);
  PrintFieldText("Press " + Paint(kRunBright, 3) + "Esc to return to main menu");
  SetCursor(1, 1);
  PrintPainted(kRunReverse, "FLOPPY/HARD DISK TEST");
  uint8_t row = 3;
  for (const MenuRow& m : kMenuRows) {
    SetCursor(row++, 1);
    PrintFieldText(m.lead);
    PrintPainted(kRunBright, m.command);
    PrintFieldText(m.description);
  }
  SetCursor(19, 1);
  char drive[] = "Drive 0: is selected.";
  if (s.SelectedLetter != kNoLetter) drive[6] = static_cast<char>(s.SelectedLetter);
  PrintPainted(kRunBright, s.SelectedLetter == kNoLetter ? std::string_view("No drive is selected.")
                                                         : std::string_view(drive));
  SetCursor(20, 1);
  PrintPainted(kRunBright, ModeLine());
  s.AttemptLimit = kAttemptLimit;
}

// B belongs here because DiskTest has no case of its own for it. It therefore runs through the
// chain and can stand among other commands, as in "B,W".
bool IsOperation(uint8_t c) {
  return c == 'F' || c == 'W' || c == 'R' || c == 'S' || c == 'C' || c == 'O' || c == 'B';
}

// The warning before the first of F, W, C and O on a line. True: run it.
bool Warn(bool* skip) {
  DiskTestSettings& s = DiskSettings();
  s.Warned = true;
  ClearScreen();
  DiskTestFooter();
  for (;;) {
    SetCursor(1, 1);
    PrintFieldText(Paint(kRunBright, 16) + "W A R N I N G !!");
    PrintDosText("\r\n\n");
    PrintDosText(IsDiskette(s.CurrentDrive) ? "Data on the diskette will be destroyed."
                                       : "Data on the hard disk will be destroyed.");
    PrintDosText(kLfCr);
    PrintDosText("Do you want to continue (Y/N)?  ");
    uint8_t answer = Upper(Pc().dos().ReadCharEcho());
    if (answer == 'Y') return true;
    if (answer == 'N') {
      *skip = true;
      return false;
    }
    if (answer == kEscape) {
      s.Abort = true;
      return false;
    }
  }
}

void RunCommandOnce(uint8_t c, OperationOptions options) {
  switch (c) {
    case 'F':
      RunOperation(kOpFormat, options);
      break;
    case 'W':
      RunOperation(kOpWrite, options);
      break;
    case 'R':
      RunOperation(kOpRead, options);
      break;
    case 'S':
      RunOperation(kOpSeek, options);
      break;
    case 'C':
      RunOperation(kOpCombination, options);
      break;
    case 'O':
      options.odd_even = true;
      RunOperation(kOpWrite, options);
      if (!DiskSettings().Abort) RunOperation(kOpRead, options);
      break;
    case 'B':
      EnterBadTracks();
      break;
  }
}

// The soft and hard errors counted so far, every drive and operation.
uint64_t DiskErrorsCounted() {
  uint64_t sum = 0;
  for (const auto& drive : DiskErrorCounts()) {
    for (uint32_t count : drive[kEventSoft]) sum += count;
    for (uint32_t count : drive[kEventHard]) sum += count;
  }
  return sum;
}

// The name the menu gives an operation command, for the machine's run log.
const char* CommandName(uint8_t c) {
  switch (c) {
    case 'F': return "Disk Test: Format disk";
    case 'W': return "Disk Test: Write disk";
    case 'R': return "Disk Test: Read disk";
    case 'S': return "Disk Test: Seek disk";
    case 'C': return "Disk Test: Write and read disk combination";
    case 'O': return "Disk Test: Write and read odd/even tracks";
    default: return nullptr;
  }
}

// One command, and what it found told to the machine's run log. The
// counters wrap at 2^24, so a difference below zero is taken modulo that.
void RunCommand(uint8_t c, OperationOptions options) {
  const uint64_t before = DiskErrorsCounted();
  RunCommandOnce(c, options);
  const char* name = CommandName(c);
  if (name == nullptr) return;
  const uint64_t after = DiskErrorsCounted();
  const uint64_t found = after >= before ? after - before : after + kCounterLimit - before;
  // The counts and the history as the E and H commands would show them now.
  const std::vector<std::string> counts = ErrorCountLines();
  const std::vector<std::string> history = ErrorHistoryLines();
  const platform::RunPage pages[] = {{MenuCaption('E'), counts}, {ErrorHistoryTitle(), history}};
  std::string_view mode = ModeLine();
  mode = mode.substr(0, mode.find_last_not_of(' ') + 1);
  Pc().run_log().TestRan({name, static_cast<uint32_t>(found), true, mode, pages});
}

// The operation commands of a line, chained, and in continuous testing the
// line again and again until Esc.
void RunLine(const TypedLine& line) {
  DiskTestSettings& s = DiskSettings();
  // A command the user answered N for stays skipped when the line comes
  // round again: the repetitions ask no more, and running it there would
  // destroy the data the answer kept.
  std::bitset<kLineLength + 1> declined;
  for (;;) {
    size_t i = 0;
    while (!s.Abort) {
      const uint8_t c = Upper(line.at(i));
      if (c == kCarriageReturn) break;
      size_t next = i + 1;
      if (IsOperation(c)) {
        OperationOptions options;
        if (line.at(i + 1) == ' ') {
          const uint8_t option = Upper(line.at(i + 2));
          options.odd_even = option == 'O';
          options.random = option == 'R';
          next = i + 3;
        }
        bool run = !declined[i];
        const bool destroys = c == 'F' || c == 'W' || c == 'C' || c == 'O';
        if (run && destroys && !s.Warned) {
          bool skip = false;
          run = Warn(&skip);
          declined[i] = skip;
        }
        if (run) RunCommand(c, options);
      }
      if (line.at(next) == ',') ++next;
      i = next;
    }
    if (s.Abort || !s.ContinuousTesting) return;
    // A line whose every operation found nothing to do (no drives, every
    // track skipped) makes no BIOS call that would look at the keys: look
    // on every pass, so Esc always ends the repetition.
    CheckKeys();
  }
}

void Leave() {
  DiskTestSettings& s = DiskSettings();
  s.CurrentDrive = kDriveA;
  s.MediaType[0] = 3;
  Pc().dos().SetVector(kDisketteParameterVector, s.SavedDisketteVector);
}

}  // namespace

void DiskTest() {
  DiskTestSettings& s = DiskSettings();
  ClearErrorHistory();
  s.DataPattern = DataPatternKind::kPosition;
  s.SavedDisketteVector = Pc().dos().GetVector(kDisketteParameterVector);
  // Before any command: P and I D install a diskette parameter table too,
  // and an area not yet laid out would put it over the vector table.
  PlaceDataArea();
  DrawMenu();
  for (;;) {
    s.Abort = false;
    s.Warned = false;
    SetCursor(22, 1);
    PrintFieldText("Enter your selection > ");
    const TypedLine line = ReadTypedLine();
    if (line.escaped) {
      Leave();
      return;
    }
    bool draw = true;
    switch (Upper(line.at(0))) {
      case kCarriageReturn:
      case 'M':
        break;
      case 'D':
        draw = DriveCommand(line);
        break;
      case 'T':
        MediaTypeCommand();
        break;
      case 'P':
        HardDiskRangeCommand();
        break;
      case 'L':
        s.ContinuousTesting = !s.ContinuousTesting;
        break;
      case 'I':
        InitCommand(line);
        break;
      case 'E':
        ShowErrorCounts();
        break;
      case 'H':
        ShowErrorHistory();
        break;
      default:
        RunLine(line);
        break;
    }
    if (draw) DrawMenu();
  }
}

}  // namespace fdu
