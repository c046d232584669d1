/*
 * Runs the parallel port menu: an entry reads the BIOS port table and the interrupt mask, then
 * loops over typed lines, which Command carries out and whose result says whether to redraw, stay
 * or leave. Selections live in the shared ParallelTestState, so they outlast the menu. A "4" line
 * must get past CheckSelections before RunPasses calls the chosen checks. These report through the
 * same state: FailedThisPass feeds the system test's error counters, and Counts feeds the history
 * screen.
 */
#include "diagnostics/parallel/parallel_test.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console_state.h"
#include "console/format.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"
#include "diagnostics/parallel/parallel_checks.h"
#include "diagnostics/parallel/parallel_commands.h"
#include "diagnostics/parallel/parallel_state.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"
#include "systest/test_menu_line.h"

namespace fdu {

namespace {

constexpr size_t kLineLength = 9;  // characters before the carriage return
constexpr uint8_t kFieldWidth = 28;
constexpr uint8_t kPromptRow = 18;
constexpr uint8_t kPromptEnd = 73;
constexpr uint8_t kHistoryFirstRow = 9;

constexpr PlacedText kTitle = {1, 31, kPalFrame, " Parallel Port Test "};
// Padded to 28 characters, the length of PortLine's text and of the field, so either message on
// row 14 covers the other completely.
constexpr std::string_view kNoPort = "No port has been selected.  ";
constexpr std::string_view kNoTest = "No test has been selected.  ";
constexpr std::string_view kPrompt = "Enter your selection >";

constexpr std::array<PlacedText, 16> kMenuTexts = {{
    {4, 5, kPalEmphasis, "Enter"},
    {4, 13, kPalEmphasis, "T 1,2,3"},
    {4, 22, kPalBody, "Select following tests"},
    {5, 25, kPalBody, "1  Data Test"},
    {6, 25, kPalBody, "2  Control & Status Line Test"},
    {7, 25, kPalBody, "3  Interrupt Test"},
    {8, 13, kPalEmphasis, "P 1,2"},
    {8, 22, kPalBody, "Select LPT1 or LPT2"},
    {9, 13, kPalEmphasis, "1"},
    {9, 22, kPalBody, "Select to run test once"},
    {10, 13, kPalEmphasis, "2"},
    {10, 22, kPalBody, "Select to run test continuously"},
    {11, 13, kPalEmphasis, "3"},
    {11, 22, kPalBody, "Display errors"},
    {12, 13, kPalEmphasis, "4"},
    {12, 22, kPalBody, "Start testing"},
}};

// A 28-cell bright field at (row, 5) with `text` written into it.
void Field(uint8_t row, std::string_view text) {
  SetCursor(row, 5);
  PrintFieldText(Paint(kRunBright, kFieldWidth) + std::string(text));
}

std::string PortLine(const ParallelTestState& s) {
  std::string line = "Parallel port LPT0 selected.";
  // Index 17 is the "0" of "LPT0"; PortSelection already holds a character, so '2' gives "LPT2"
  // without conversion.
  line[17] = static_cast<char>(s.PortSelection);
  return line;
}

void EscLine() {
  static const std::string kText = At(22, 5) + Pal(kPalBody) + "Press " + Pal(kPalEmphasis) +
                                   "Esc" + Pal(kPalBody) +
                                   " to return to the parallel port test menu.";
  PrintText(kText);
}

// Rows 15 and 18: the run mode and an empty prompt with the cursor after it.
void DrawModeAndPrompt(const ParallelTestState& s) {
  // Both texts are 35 characters long: after a "1" or "2" line only these two rows are rewritten,
  // and a shorter text would leave the end of the other standing.
  PrintPlaced({15, 5, kPalEmphasis,
               s.Continuous ? "Selected to run tests continuously."
                            : "Selected to run tests only once.   "});
  // Blanks from the prompt to column 73 wipe the line typed before: 73 - 5 + 1 = 69 cells, less 22
  // for the prompt, is 47 spaces.
  PrintPlaced({kPromptRow, 5, kPalBody,
               std::string(kPrompt) + std::string(kPromptEnd - 5 + 1 - kPrompt.size(), ' ')});
  SetCursor(kPromptRow, 28);
  RestoreCursorShape();
}

void DrawMenu(const ParallelTestState& s) {
  ShowTestFooter();
  PrintPlaced(kTitle);
  PrintPlacedTexts(kMenuTexts);
  Field(14, ParallelPortSelected(s) ? PortLine(s) : std::string(kNoPort));
  DrawModeAndPrompt(s);
}

void NoCardScreen() {
  ShowTestFooter();
  PrintPlaced(kTitle);
  PrintPlaced({4, 5, kPalEmphasis, "Parallel I/O card is not installed."});
  WaitForEnterOrEscape();
}

void RefusalScreen() {
  DrawFrame(kTestFrameHeight);
  EscLine();
  PrintPlaced(kTitle);
}

// False when the run was refused (the refusal screen has been shown).
bool CheckSelections(const ParallelTestState& s) {
  // Taken before the first branch so that a user who has chosen neither a test nor a port sees
  // both messages on one screen, rows 4 and 5.
  const bool port = ParallelPortSelected(s);
  if (!ParallelTestSelected(s)) {
    RefusalScreen();
    Field(4, kNoTest);
    if (!port) Field(5, kNoPort);
  } else if (!port) {
    RefusalScreen();
    Field(4, kNoPort);
  } else if (s.PortSelection == '2' && s.PortTable[1] == 0) {
    // LPT1 needs no such check, since ParallelPortTest does not reach the menu when word 0 of the
    // table is zero. For LPT2 a zero word would put the data port at address 0.
    RefusalScreen();
    PrintPlaced({4, 5, kPalEmphasis, "Parallel port LPT2 is not installed."});
  } else {
    return true;
  }
  WaitForEscape();
  return false;
}

// Esc asked for; any other waiting key is taken and ignored.
bool EscapePressed() {
  // The status is asked first so that a continuous run goes on when no key is waiting. One key is
  // taken per call, so an Esc typed behind another key is seen a pass later.
  platform::Dos& dos = Pc().dos();
  if (!dos.InputStatus()) return false;
  uint8_t c = 0;
  return dos.DirectConsoleInput(&c) && c == kEscape;
}

// Repeats the selected tests on one port until Esc, or once. Counts and the error counter start
// again from zero, for this port alone. Esc is looked at between passes, when InterruptTest has
// already put back the vector and the mask.
void RunPasses(ParallelTestState& s) {
  const int lpt = SelectedLpt(s);
  s.Counts[lpt] = {};
  // A reference, so the increments below go straight into the system test's counter. It counts
  // passes with a failure, not failures.
  uint16_t& errors = lpt == 0 ? ErrorCounters().Lpt1Errors : ErrorCounters().Lpt2Errors;
  errors = 0;
  DrawFrame(kHeaderFrameHeight);
  PrintPlaced(kTitle);
  PrintText(At(3, 5) + Pal(kPalBody) + "Press " + Pal(kPalEmphasis) + "Esc" + Pal(kPalBody) +
            " to return to the parallel port test menu.");
  // Each pass opens with a line feed, so starting on row 6 puts the first result on row 7; later
  // passes are set apart by a blank line.
  SetCursor(6, 5);
  const platform::FarPtr handler = Pc().cpu().InstallHandler(ParallelInterruptHandler);
  for (;;) {
    // The checks set this flag but never clear it; left standing, one bad pass would make every
    // later one count as an error.
    s.FailedThisPass[lpt] = false;
    PrintDosString("\r\n$");
    if (s.TestSelected[kDataLineTest]) DataLineTest(s);
    if (s.TestSelected[kControlStatusTest]) ControlStatusLineTest(s);
    if (s.TestSelected[kParallelInterruptTest]) InterruptTest(s, handler);
    if (s.FailedThisPass[lpt]) ++errors;
    // The passes' lines give way to the menu once the user goes back.
    if (EscapePressed()) {
      Pc().run_log().ResultsShown();
      return;
    }
    if (!s.Continuous) {
      Pc().run_log().ResultsShown();
      // Reached when no Esc was waiting after the pass, so the results stay up until the user has
      // read them.
      WaitForEscape();
      return;
    }
  }
}

// Builds a 58-character row: 5 for the port, 28 for the label, 5 for the passes, 15 blanks, 5 for
// the failures. Five digits hold the largest count, 65535. Labels must stay 28 long or the columns
// shift.
std::string HistoryRow(int lpt, std::string_view label, uint16_t pass, uint16_t fail) {
  std::string row = lpt == 0 ? "LPT1 " : "LPT2 ";
  row += label;
  std::array<uint8_t, 5> field;
  field.fill(' ');
  FormatDecimalField(pass, field, field.size() - 1);
  row.append(field.begin(), field.end());
  row += std::string(15, ' ');
  // Blanked again so that no digit of the pass count shows through in front of a shorter fail
  // count.
  field.fill(' ');
  FormatDecimalField(fail, field, field.size() - 1);
  row.append(field.begin(), field.end());
  return row;
}

// The rows of one port from `row` on; gives the row after the last.
uint8_t HistoryRows(const ParallelTestState& s, int lpt, uint8_t row) {
  const ParallelPortCounts& c = s.Counts[lpt];
  auto put = [&](std::string_view label, uint16_t pass, uint16_t fail) {
    PrintPlaced({row++, 5, kPalBody, HistoryRow(lpt, label, pass, fail)});
  };
  put("Data Line Test:             ", c.DataPass, c.DataFail);
  // A failure in either half splits the combined line in two, to show which half failed; a port
  // then takes four rows instead of three.
  if (c.ControlFail != 0 || c.StatusFail != 0) {
    put("Control Line Test:          ", c.ControlPass, c.ControlFail);
    put("Status Line Test:           ", c.StatusPass, c.StatusFail);
  } else {
    put("Control & Status Line Test: ", c.ControlStatusPass, 0);
  }
  put("Interrupt Test:             ", c.InterruptPass, c.InterruptFail);
  return row;
}

void ErrorHistory(const ParallelTestState& s) {
  DrawFrame(kTestFrameHeight);
  EscLine();
  PrintPlaced(kTitle);
  PrintPlaced({4, 5, kPalBody, "ERROR HISTORY"});
  PrintPlaced({7, 5, kPalBody, "Test Description                Pass Count          Fail Count"});
  const uint8_t next = HistoryRows(s, 0, kHistoryFirstRow);
  // One row is left blank between the ports: three LPT1 rows from 9 give back 12, and LPT2 starts
  // on 13.
  if (s.PortTable[1] != 0) HistoryRows(s, 1, static_cast<uint8_t>(next + 1));
  Pc().run_log().ResultsShown();
  WaitForEscape();
}

enum class MenuResult { kRedraw, kStay, kLeave };

// The line must not be empty; Enter alone arrives as its carriage return and leaves the menu.
// Digit commands look at the first character and ignore the rest.
MenuResult Command(ParallelTestState& s, const std::string& line) {
  switch (line.front()) {
    case kEnter:
      return MenuResult::kLeave;
    case '1':
    case '2':
      s.Continuous = line.front() == '2';
      DrawModeAndPrompt(s);
      return MenuResult::kStay;
    case '3':
      ErrorHistory(s);
      return MenuResult::kRedraw;
    case '4':
      if (CheckSelections(s)) RunPasses(s);
      return MenuResult::kRedraw;
    case 'T':
    case 't':
      // A refused line has still changed the selection: "T 1,4" beeps at the 4 but leaves test 1
      // chosen and the others cleared.
      if (!ApplyTestCommand(line, s)) Beep();
      return MenuResult::kRedraw;
    case 'P':
    case 'p':
      if (!ApplyPortCommand(line, s)) Beep();
      return MenuResult::kRedraw;
    default:
      Beep();
      return MenuResult::kRedraw;
  }
}

}  // namespace

void ParallelPortTest() {
  ParallelTestState& s = ParallelTestData();
  for (size_t i = 0; i < s.PortTable.size(); ++i) {
    s.PortTable[i] =
        Pc().memory().ReadWord({kBdaSegment, static_cast<uint16_t>(kBdaPrinterPorts + 2 * i)});
  }
  // Read before any test touches the controller, because InterruptTest and its handler write this
  // value back as the mask to restore.
  s.SavedMask = Pc().io().In(kPicMasterMask);
  if (s.PortTable[0] == 0) {
    NoCardScreen();
    return;
  }
  DrawMenu(s);
  std::string line;
  for (;;) {
    if (!ReadTestMenuLine(line, kLineLength, EscapeEcho::kSilent)) return;
    switch (Command(s, line)) {
      case MenuResult::kLeave:
        return;
      case MenuResult::kRedraw:
        DrawMenu(s);
        break;
      case MenuResult::kStay:
        break;
    }
  }
}

// The two port figures come from the latest run of each port, since RunPasses zeroes its counter
// at the start.
void ListParallelErrors() {
  const TestErrorCounters& c = ErrorCounters();
  ListErrorCount(c.Lpt1Errors, "            Parallel Port (LPT1) Test\r\n");
  ListErrorCount(c.Lpt2Errors, "            Parallel Port (LPT2) Test\r\n");
  if (c.ParallelCardErrors != 0) {
    ListErrorNote("                  Parallel port card is not installed.\r\n");
  }
}

void RegisterParallelTest() {
  // The sequencer's preparation call has nothing to do for this test: a run
  // of a port zeroes that port's counts itself.
  RegisterComponentTest(kParallelTestEntry, {nullptr, ParallelPortTest, ListParallelErrors, false});
}

}  // namespace fdu
