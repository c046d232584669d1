/*
 * Runs the serial port test from its menu to its entries in the error display. SerialPortTest
 * copies the BIOS port table into the shared SerialTestState, then loops: draw the menu, read a
 * line, let CommandOf classify it, and change the settings or act. StartTesting checks port and
 * test selections against that state and either shows a refusal or hands over to RunPasses, which
 * calls RunUartTest and ReportSerialResult for each selected test. Pass and fail counts live in
 * each port's PortState, while ErrorCounters holds the failing passes that ListSerialErrors
 * reports.
 */
#include "diagnostics/serial/serial_port_test.h"

#include <span>
#include <string>
#include <string_view>

#include "console/console_state.h"
#include "console/format.h"
#include "console/keys.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/text.h"
#include "diagnostics/serial/uart_tests.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"
#include "systest/test_menu_line.h"

namespace fdu {

namespace {

constexpr size_t kMaxLineCharacters = 40;
constexpr uint16_t kCom1Base = 0x3F8;
constexpr uint16_t kCom2Base = 0x2F8;

constexpr PlacedText kTitle = {1, 32, kPalFrame, " Serial Port Test "};
// Padded with blanks to the 34 characters of kContinuousText, because both are written at row 15,
// column 5: a shorter text would leave the tail of the longer one on the screen.
constexpr std::string_view kOnceText = "Selected to run test once.        ";
constexpr std::string_view kContinuousText = "Selected to run test continuously.";
constexpr std::string_view kNoTestText = "No test has been selected.";

constexpr PlacedText kMenu[] = {
    {3, 5, kPalEmphasis, "Enter"},
    {3, 15, kPalEmphasis, "T 1,2,3,4"},
    {3, 27, kPalBody, "Select from the following tests:"},
    {4, 27, kPalBody, "1. Transmit/Receive Data Test"},
    {5, 27, kPalBody, "2. Control Lines Test"},
    {6, 27, kPalBody, "3. Force Error Conditions Test"},
    {7, 27, kPalBody, "4. Interrupt Test"},
    {9, 15, kPalEmphasis, "P 1,2"},
    {9, 22, kPalBody, "Select COM1 or COM2"},
    {10, 15, kPalEmphasis, "1"},
    {10, 22, kPalBody, "Select to run test once"},
    {11, 15, kPalEmphasis, "2"},
    {11, 22, kPalBody, "Select to run test continuously"},
    {12, 15, kPalEmphasis, "3"},
    {12, 22, kPalBody, "Display errors"},
    {13, 15, kPalEmphasis, "4"},
    {13, 22, kPalBody, "Start testing"},
};

const std::string& SerialMenuEscLine() {
  static const std::string line = At(22, 5) + Pal(kPalBody) + "Press " + Pal(kPalEmphasis) +
                                  "Esc" + Pal(kPalBody) +
                                  " to return to the serial port test menu.";
  return line;
}

bool Com1Installed(const SerialTestState& s) { return s.SerialPortTable[0] == kCom1Base; }
// The BIOS fills its table from the front, so on a machine whose only port is at 2F8h that address
// is in entry 0. With COM1 present it is in entry 1.
bool Com2Installed(const SerialTestState& s) {
  return s.SerialPortTable[0] == kCom2Base || s.SerialPortTable[1] == kCom2Base;
}
bool AnyTestSelected(const SerialTestState& s) {
  for (bool on : s.Settings.Tests) {
    if (on) return true;
  }
  return false;
}

// A refusal: the frame without footer, the title, the lines, the Esc line;
// Esc goes back to the menu.
void ShowRefusal(std::span<const PlacedText> lines) {
  DrawFrame(kTestFrameHeight);
  PrintPlaced(kTitle);
  PrintPlacedTexts(lines);
  PrintText(SerialMenuEscLine());
  WaitForEscape();
}

void ShowNoTestRefusal() {
  const PlacedText line[] = {{4, 5, kPalEmphasis, kNoTestText}};
  ShowRefusal(line);
}

void ShowNoCardScreen() {
  ShowTestFooter();
  PrintPlaced(kTitle);
  PrintPlaced({4, 5, kPalEmphasis, "Serial I/O card is not installed."});
  PrintText(SerialMenuEscLine());
  WaitForEnterOrEscape();
}

void DrawMenu(const SerialTestState& s) {
  ShowTestFooter();
  PrintPlaced(kTitle);
  PrintPlacedTexts(kMenu);
  PrintPlaced({15, 5, kPalEmphasis, s.Settings.Continuous ? kContinuousText : kOnceText});
  if (s.Settings.Port[0] == '0' && s.Settings.Port[1] == '0') {
    PrintPlaced({16, 5, kPalEmphasis, "No communication port selected."});
  }
  if (s.Settings.Port[0] != '0') PrintPlaced({16, 5, kPalEmphasis, "Serial port COM1 selected."});
  if (s.Settings.Port[1] != '0') PrintPlaced({16, 5, kPalEmphasis, "Serial port COM2 selected."});
  PrintPlaced({18, 5, kPalBody, "Enter your selection > "});
  RestoreCursorShape();
}

void ShowMessageAtCursor(std::string_view message) {
  // An empty message means the command went through, so the bell sounds only for a refused line.
  if (message.empty()) return;
  Pc().dos().WriteChar(kBell);
  PrintDosText(message);
}

// ---- a test run ----

void PollKeyboard(SerialTestState& s) {
  // The flag latches: once a key has been seen, later polls in the same pass leave the keyboard
  // alone. RunPasses clears it at the start of each pass.
  if (s.KeyPressed) return;
  platform::Dos& dos = Pc().dos();
  if (!dos.InputStatus()) return;
  // Empties the keyboard buffer without reading another key, so the key that stops a run is not
  // taken as menu input afterwards.
  dos.FlushAndRead(0x00);
  dos.WriteChar(kBell);
  s.KeyPressed = true;
}

void DrawRunScreen() {
  static const std::string kEscLine = At(3, 5) + Pal(kPalBody) + "(Press " + Pal(kPalEmphasis) +
                                      "Esc" + Pal(kPalBody) +
                                      " to return to the serial port test menu.)";
  HideCursor();
  DrawFrame(kHeaderFrameHeight);
  PrintPlaced(kTitle);
  PrintText(kEscLine);
  Console().PaletteIndex = kPalBody;
  SetCursor(5, 1);
}

// Runs the selected tests in order, once or until a key is pressed. `errors` counts failing
// passes, not failing tests: if tests 1, 2 and 3 fail in one pass, each FailCount goes up by 1 and
// `errors` also goes up by just 1. ReportSerialResult sets FailedThisPass, so it has to be cleared
// before each pass.
void RunPasses(SerialTestState& s, const SerialPortContext& port, uint16_t& errors) {
  for (;;) {
    PortState(port).FailedThisPass = false;
    s.KeyPressed = false;
    PrintDosText("\r\n");
    for (int number = 1; number <= kSerialTestCount; ++number) {
      // Polled before the selection is looked at, so the keyboard is checked four times a pass
      // even with one test selected. A key does not cut the pass short; the remaining tests still
      // run.
      PollKeyboard(s);
      if (!s.Settings.Tests[static_cast<size_t>(number - 1)]) continue;
      const SerialResultFlags flags = RunUartTest(port, number);
      PrintDosText("\r\n");
      ReportSerialResult(port, number, flags);
    }
    if (PortState(port).FailedThisPass) ++errors;
    if (s.Settings.Continuous && !s.KeyPressed) continue;
    // The passes' lines give way to the menu once a key is pressed.
    Pc().run_log().ResultsShown();
    // A single pass waits here so that its results can be read. If a key was already seen during
    // the pass, the loop is skipped and the menu returns at once.
    while (!s.KeyPressed) {
      PollKeyboard(s);
      if (!s.KeyPressed) Pc().cpu().Idle();
    }
    return;
  }
}

// Prepares the port and clears its history counts. The interrupt controller's mask must be saved
// before the first test, because SerialInterruptTest overwrites it with the port's own mask and
// puts SavedMask back when it ends.
void StartRun(const SerialPortContext& port) {
  InitUart(port);
  PortState(port).PassCount.fill(0);
  PortState(port).FailCount.fill(0);
  PortState(port).SavedMask = Pc().io().In(kPicMasterMask);
}

void TestCom1(SerialTestState& s) {
  StartRun(Com1Context());
  // Checked after StartRun, so a refused run has already zeroed COM1's pass and fail counts, but
  // Com1Errors keeps its value. For COM2, StartTesting makes this check before calling TestCom2,
  // and a refusal there leaves the counts as they were.
  if (!AnyTestSelected(s)) {
    ShowNoTestRefusal();
    return;
  }
  DrawRunScreen();
  ErrorCounters().Com1Errors = 0;
  RunPasses(s, Com1Context(), ErrorCounters().Com1Errors);
}

void TestCom2(SerialTestState& s) {
  DrawRunScreen();
  ErrorCounters().Com2Errors = 0;
  StartRun(Com2Context());
  RunPasses(s, Com2Context(), ErrorCounters().Com2Errors);
}

// COM1 is looked at first and its branch always returns, so with both ports selected, as after a
// bare "P", only COM1 is dealt with. The last part is reached only when neither port is selected.
void StartTesting(SerialTestState& s) {
  ClearScreen();
  if (s.Settings.Port[0] == '1') {
    if (Com1Installed(s)) {
      TestCom1(s);
    } else {
      const PlacedText line[] = {{4, 5, kPalEmphasis, "Serial port COM1 is not installed."}};
      ShowRefusal(line);
    }
    return;
  }
  if (s.Settings.Port[1] == '2') {
    if (!Com2Installed(s)) {
      const PlacedText line[] = {{4, 6, kPalEmphasis, "Serial port COM2 is not installed."}};
      ShowRefusal(line);
    } else if (!AnyTestSelected(s)) {
      ShowNoTestRefusal();
    } else {
      TestCom2(s);
    }
    return;
  }
  if (AnyTestSelected(s)) {
    const PlacedText line[] = {{4, 5, kPalBody, "No serial port has been selected."}};
    ShowRefusal(line);
  } else {
    const PlacedText lines[] = {{4, 5, kPalEmphasis, kNoTestText},
                                {5, 5, kPalBody, "No serial port has been selected."}};
    ShowRefusal(lines);
  }
}

// ---- the error history ----

void PrintHistoryRows(const SerialPortContext& port) {
  for (size_t i = 0; i < kSerialTestCount; ++i) {
    std::string row(port.Labels[i]);
    // Five characters are enough for the largest 16-bit count, 65535.
    std::array<uint8_t, 5> field;
    field.fill(' ');
    FormatDecimalField(PortState(port).PassCount[i], field, 4);
    row.append(field.begin(), field.end());
    // The 5-character field and these 12 blanks make 17 columns, the distance between the headings
    // at columns 45 and 62. Change one and the others must follow.
    row += std::string(12, ' ');
    field.fill(' ');
    FormatDecimalField(PortState(port).FailCount[i], field, 4);
    row.append(field.begin(), field.end());
    row += "\r\n";
    IndentLine();
    PrintText(row);
  }
}

void ShowHistory(const SerialTestState& s) {
  static constexpr PlacedText kHeadings[] = {
      {4, 5, kPalEmphasis, "ERROR HISTORY"},
      {7, 5, kPalBody, "Test Description"},
      {7, 45, kPalBody, "Pass Count"},
      {7, 62, kPalBody, "Fail Count"},
  };
  DrawFrame(kTestFrameHeight);
  PrintPlaced(kTitle);
  PrintPlacedTexts(kHeadings);
  SetCursor(9, 1);
  PrintHistoryRows(Com1Context());
  if (s.SerialPortTable[1] != 0) {
    PrintText("\r\n");
    PrintHistoryRows(Com2Context());
  }
  PrintText(SerialMenuEscLine());
  Pc().run_log().ResultsShown();
  WaitForEscape();
}

}  // namespace

SerialTestState& SerialTestData() { return CurrentRecords().Record<SerialTestState>(); }

// Clears the error display's counters only; the pass and fail history stays until StartRun clears
// it for the port being run.
void ResetSerialErrorCounts() {
  TestErrorCounters& c = ErrorCounters();
  c.Com1Errors = 0;
  c.Com2Errors = 0;
  c.SerialCardErrors = 0;
  // A new run of the tests places the interrupt handlers afresh: a restart
  // of the machine has taken the old code addresses away.
  PortState(Com1Context()).Handler.reset();
  PortState(Com2Context()).Handler.reset();
}

void SerialPortTest() {
  SerialTestState& s = SerialTestData();
  platform::Memory& memory = Pc().memory();
  for (uint16_t i = 0; i < s.SerialPortTable.size(); ++i) {
    // Entries are 16-bit words, so entry 1 is read 2 bytes after entry 0 and entry 3 is 6 bytes
    // after it.
    s.SerialPortTable[i] = memory.ReadWord({kBdaSegment, static_cast<uint16_t>(kBdaSerialPorts + 2 * i)});
  }
  if (s.SerialPortTable[0] == 0) {
    ShowNoCardScreen();
    return;
  }
  // Only the tests are forgotten between entries; the port and the once or continuous choice carry
  // over. In continuous test mode a second entry can therefore have COM1 selected and still be
  // refused for want of a test.
  s.Settings.Tests.fill(false);
  // Testing starts before the menu is shown in this mode, and the menu follows when the run or
  // refusal ends.
  if (TestMode() == kContinuousTest) StartTesting(s);
  std::string line;
  for (;;) {
    DrawMenu(s);
    if (!ReadTestMenuLine(line, kMaxLineCharacters, EscapeEcho::kEchoed)) return;
    switch (CommandOf(line)) {
      case SerialCommand::kLeave:
        return;
      case SerialCommand::kSelectTests:
        ShowMessageAtCursor(SelectTests(line, s.Settings));
        break;
      case SerialCommand::kSelectPorts:
        ShowMessageAtCursor(SelectPorts(line, s.Settings));
        break;
      case SerialCommand::kRunOnce:
        s.Settings.Continuous = false;
        PrintPlaced({15, 5, kPalEmphasis, kOnceText});
        break;
      case SerialCommand::kRunContinuously:
        s.Settings.Continuous = true;
        PrintPlaced({15, 5, kPalEmphasis, kContinuousText});
        break;
      case SerialCommand::kShowHistory:
        ShowHistory(s);
        break;
      case SerialCommand::kStartTesting:
        StartTesting(s);
        break;
      case SerialCommand::kNothing:
        break;
    }
  }
}

void ListSerialErrors() {
  const TestErrorCounters& c = ErrorCounters();
  // TestCom1 and TestCom2 zero their counter as a run begins, so these figures are failing passes
  // of the port's latest run, not a total over several.
  ListErrorCount(c.Com1Errors, "            Serial Port (COM1) Test\r\n");
  ListErrorCount(c.Com2Errors, "            Serial Port (COM2) Test\r\n");
  if (c.SerialCardErrors != 0) {
    ListErrorNote("                  Serial I/O card is not installed\r\n");
  }
}

void RegisterSerialTest() {
  RegisterComponentTest(kSerialTestEntry,
                        {ResetSerialErrorCounts, SerialPortTest, ListSerialErrors, false});
}

}  // namespace fdu
