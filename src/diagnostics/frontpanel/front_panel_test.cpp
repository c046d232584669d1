/*
 * Runs an interactive check of a panel with three pushbuttons and a 16-column LCD, using the
 * user's Y or N answers as the verdict. FrontPanelTest saves the panel state, switches the panel
 * into test control and, in single mode, runs the pushbutton part before the LCD part; otherwise
 * it runs the LCD part alone. Answers of N raise the shared error counters, which the summary and
 * the error list read later. Progress through the LCD sequence lives in the test's record, so a
 * later pass continues where the last one stopped. Once the state is saved, each way out has to
 * put the panel back.
 */
#include "diagnostics/frontpanel/front_panel_test.h"

#include <string>

#include "console/console_state.h"
#include "console/busy_loops.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/text.h"
#include "console/vendor_calls.h"
#include "systest/error_display.h"
#include "systest/program_data.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {


// The pushbuttons: read at 28Eh (active low), latches cleared at 28Dh.
constexpr uint16_t kButtonPort = 0x28E;
constexpr uint16_t kLatchPort = 0x28D;
constexpr uint8_t kButtonBitsMask = 0x70;
constexpr uint8_t kClearLatches = 0x00;
constexpr uint8_t kArmLatches = 0x78;
// Left edges of the boxes. They must agree with kBoxWidth and the three-blank gap used when
// drawing: 5 + 8 + 3 = 16, and 16 + 8 + 3 = 27.
constexpr std::array<uint8_t, 3> kBoxColumns = {5, 16, 27};
constexpr uint8_t kBoxWidth = 8;
constexpr uint8_t kBoxInside = kBoxWidth - 2;
constexpr uint8_t kBoxTopRow = 8;
constexpr uint8_t kLowerHalfBlock = 0xDC;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kUpperHalfBlock = 0xDF;

// The LCD sequence and the box that shows it on the screen.
constexpr uint8_t kLastLcdCharacter = 0x7D;
constexpr uint8_t kSkippedLcdCharacter = 0x5C;  // the LCD's character set has no backslash there
// The count is decremented before a character is shown, so 93 gives 92. A full round of the
// sequence is 93 steps, so each uninterrupted pass ends one character earlier in the sequence than
// the one before.
constexpr uint8_t kLcdCharactersPerPass = 93;   // continuous mode: 92 shown
constexpr uint8_t kLcdBoxColumn = 31;
constexpr uint8_t kLcdBoxTopRow = 5;
constexpr uint8_t kLcdBoxInside = 18;
constexpr uint8_t kLcdLineRow = 6;
constexpr uint8_t kLcdLineColumn = 33;

bool IsYes(uint8_t c) { return c == 'Y' || c == 'y'; }
bool IsNo(uint8_t c) { return c == 'N' || c == 'n'; }

// A character the user typed, if one is waiting (INT 21h AH=0Bh, AH=08h).
bool TakeCharacter(uint8_t* character) {
  platform::Dos& dos = Pc().dos();
  if (!dos.InputStatus()) return false;
  *character = dos.ReadCharNoEcho();
  return true;
}

// Sends a text to the LCD through the vendor BIOS, which finds it in the
// program's data segment.
void SendToLcd(uint16_t function, const uint8_t* text, size_t length) {
  // Writes length + 1 bytes at the LCD text address, because the end mark follows the text.
  const platform::FarPtr at = LcdTextAddress();
  platform::Memory& memory = Pc().memory();
  for (size_t i = 0; i < length; ++i) {
    memory.WriteByte({at.segment, static_cast<uint16_t>(at.offset + i)}, text[i]);
  }
  memory.WriteByte({at.segment, static_cast<uint16_t>(at.offset + length)}, kTextEnd);
  VendorBiosServices(function, 0, at);
}

// `saved` must be the byte read before the test changed the panel; its upper bits, shifted down,
// are the control value.
void PutPanelBack(uint8_t saved) {
  VendorBiosServices(kVendorPanelRestore, saved);
  VendorBiosServices(kVendorPanelControl, static_cast<uint8_t>(saved >> kPanelControlShift));
}

void LeaveWithEscape(const FrontPanelTestState& s) {
  AbortRequested() = kAbort;
  PutPanelBack(s.FrontPanelStateByte);
}

void DrawPushbuttonScreen() {
  static const std::string kEscLine = At(22, 5) + "Press " + Pal(kPalEmphasis) + "Esc" +
                                      Pal(kPalBody) + " to return to the system test menu.";
  static const std::string kEnterLine =
      At(6, 5) + Pal(kPalEmphasis) + "Enter" + Pal(kPalBody) + " when you are finished.";
  static const std::string kGap(3, ' ');
  static const std::string kBoxes =
      At(kBoxTopRow, kBoxColumns[0]) + Repeat(kLowerHalfBlock, kBoxWidth) + kGap +
      Repeat(kLowerHalfBlock, kBoxWidth) + kGap + Repeat(kLowerHalfBlock, kBoxWidth) +
      At(kBoxTopRow + 1, kBoxColumns[0]) + Byte(kFullBlock) + Repeat(' ', kBoxInside) +
      Byte(kFullBlock) + kGap + Byte(kFullBlock) + Repeat(' ', kBoxInside) + Byte(kFullBlock) +
      kGap + Byte(kFullBlock) + Repeat(' ', kBoxInside) + Byte(kFullBlock) +
      At(kBoxTopRow + 2, kBoxColumns[0]) + Repeat(kUpperHalfBlock, kBoxWidth) + kGap +
      Repeat(kUpperHalfBlock, kBoxWidth) + kGap + Repeat(kUpperHalfBlock, kBoxWidth);
  DrawFrame(kTestFrameHeight);
  PrintText(kEscLine);
  PrintPlaced({1, 25, kPalFrame, " Front Panel Test - Pushbuttons "});
  PrintPlaced(
      {4, 5, kPalBody, "Press each of the three pushbuttons below the front panel LCD unit."});
  PrintPlaced({5, 5, kPalBody,
               "The boxes shown below should light up as you press the buttons.  Press"});
  PrintText(kEnterLine);
  PrintText(kBoxes);
  PrintPlaced({11, 5, kPalBody, "   1          2          3"});
}

// The next character typed, the pushbuttons shown as they are pressed
// meanwhile and the cursor kept at `row`, `column` (where it is when row is
// negative); false on Esc, which leaves the test.
bool NextCharacter(FrontPanelTestState& s, uint8_t& c, int row = -1, int column = -1) {
  // Polling comes first on each turn, so the boxes keep following the buttons while no key is
  // waiting. It can leave the cursor inside a box, which is why the cursor is placed again
  // afterwards.
  for (;;) {
    PollPushbuttons();
    if (row >= 0) SetCursor(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
    if (TakeCharacter(&c)) break;
    Pc().cpu().Idle();
  }
  if (c != kEscape) return true;
  LeaveWithEscape(s);
  return false;
}

// The pushbutton part of a single pass; false when the user left with Esc.
bool PushbuttonPart(FrontPanelTestState& s) {
  DrawPushbuttonScreen();
  uint8_t c = 0;
  // Keys other than Enter and Esc are read and dropped.
  do {
    if (!NextCharacter(s, c)) return false;
  } while (c != kEnter);
  RestoreCursorShape();
  PrintPlaced({13, 5, kPalBody, "Are the front panel pushbuttons working properly?  (Y/N) "});
  for (;;) {
    // The question is 57 characters long and starts in column 5, so column 62 is the cell just
    // after it. Any key but Y, N or Esc asks again.
    if (!NextCharacter(s, c, 13, 62)) return false;
    if (IsYes(c)) return true;
    if (IsNo(c)) {
      ++ErrorCounters().PushbuttonErrors;
      return true;
    }
  }
}

void DrawLcdScreen(bool single) {
  const std::string inside = Repeat(kBoxHorizontal, kLcdBoxInside);
  ShowTestFooter();
  PrintPlaced({1, 26, kPalFrame, " Front Panel Test - LCD Unit "});
  // The 18 inner cells are 32 to 49. The 16 characters start at column 33, which leaves one blank
  // on either side.
  PrintText(At(kLcdBoxTopRow, kLcdBoxColumn) + Byte(kBoxTopLeft) + inside + Byte(kBoxTopRight) +
            At(kLcdBoxTopRow + 1, kLcdBoxColumn) + Byte(kBoxVertical) +
            Repeat(' ', kLcdBoxInside) + Byte(kBoxVertical) +
            At(kLcdBoxTopRow + 2, kLcdBoxColumn) + Byte(kBoxBottomLeft) + inside +
            Byte(kBoxBottomRight));
  if (single) {
    PrintPlaced({11, 5, kPalBody,
                 "Observe the LCD unit.  Is it displaying the same characters as shown"});
    PrintPlaced({12, 5, kPalBody, "in the box above?  (Y/N) "});
    RestoreCursorShape();
  }
}

void LcdPart(FrontPanelTestState& s, bool single) {
  DrawLcdScreen(single);
  // Starts the LCD with the same 16 characters as LcdLine; from here on both advance by one
  // character per turn, which keeps them comparable.
  SendToLcd(kVendorLcdShowLine, s.LcdLine.data(), kLcdColumns);
  s.LcdCharsLeft = kLcdCharactersPerPass;
  for (;;) {
    const uint8_t next = NextLcdCharacter(s.LcdLine[kLcdColumns - 1]);
    // Leaves before `next` is stored, so the line still ends on the last character shown and the
    // next pass resumes from there.
    if (!single && --s.LcdCharsLeft == 0) break;
    // Shifts the line left by one. The copy stops short of the 00h in the last element, which
    // stays in place.
    std::copy(s.LcdLine.begin() + 1, s.LcdLine.begin() + kLcdColumns, s.LcdLine.begin());
    s.LcdLine[kLcdColumns - 1] = next;
    HideCursor();
    SetCursor(kLcdLineRow, kLcdLineColumn);
    PrintText(std::string_view(reinterpret_cast<const char*>(s.LcdLine.data()), kLcdColumns));
    // Just after the "(Y/N) " prompt: 25 characters from column 5 end at column 29.
    SetCursor(12, 30);
    if (single) RestoreCursorShape();
    SendToLcd(kVendorLcdAddChar, &next, 1);
    uint8_t c = 0;
    // With no key waiting the scrolling simply goes on, so the user answers while the characters
    // move.
    if (!TakeCharacter(&c)) continue;
    // Esc works in both modes. It only breaks out, since the code after the loop blanks the LCD
    // and restores the panel.
    if (c == kEscape) {
      AbortRequested() = kAbort;
      s.LcdAnswerSkipped = true;
      break;
    }
    // In continuous mode other keys are taken and ignored.
    if (!single) continue;
    if (IsYes(c)) break;
    // Enter leaves without a verdict: no error is counted and the summary is not shown.
    if (c == kEnter) {
      s.LcdAnswerSkipped = true;
      break;
    }
    if (IsNo(c)) {
      ++ErrorCounters().LcdErrors;
      break;
    }
  }
  // Blanks the LCD only; LcdLine keeps its characters for the next pass.
  const std::array<uint8_t, kLcdColumns> blank = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  SendToLcd(kVendorLcdShowLine, blank.data(), blank.size());
  PutPanelBack(s.FrontPanelStateByte);
}

void ShowSummary() {
  ShowTestFooter();
  PrintPlaced({1, 32, kPalFrame, " Front Panel Test "});
  ShowResultLine(5, ErrorCounters().PushbuttonErrors == 0, "Front Panel Button Test");
  ShowResultLine(6, ErrorCounters().LcdErrors == 0, "Front Panel LCD Test");
  WaitForEnterOrEscape();
}

}  // namespace

FrontPanelTestState& FrontPanelTestData() { return CurrentRecords().Record<FrontPanelTestState>(); }

// For example, 5Bh gives 5Ch, which is skipped to 5Dh; 7Dh gives 7Eh, which is past the end and
// becomes a blank; a blank gives 21h.
uint8_t NextLcdCharacter(uint8_t last) {
  uint8_t next = static_cast<uint8_t>(last + 1);
  if (next == kSkippedLcdCharacter) ++next;
  if (next > kLastLcdCharacter) next = ' ';
  return next;
}

void PollPushbuttons() {
  FrontPanelTestState& s = FrontPanelTestData();
  platform::Io& io = Pc().io();
  s.ButtonBits = static_cast<uint8_t>(~io.In(kButtonPort));
  // With no button pressed the boxes are left alone, so the last one lit stays lit after its
  // release.
  if ((s.ButtonBits & kButtonBitsMask) == 0) return;
  static const std::string kLit = Repeat(kFullBlock, kBoxInside);
  static const std::string kDark = Repeat(' ', kBoxInside);
  for (size_t button = 0; button < kBoxColumns.size(); ++button) {
    SetCursor(kBoxTopRow + 1, static_cast<uint8_t>(kBoxColumns[button] + 1));
    // Button 2 is bit 5: a reading of DFh inverts to 20h, which matches 10h << 1, so box 2 is lit
    // and the other two go dark.
    const bool pressed = (s.ButtonBits & (0x10 << button)) != 0;
    PrintFieldText(pressed ? kLit : kDark);
  }
  // Clearing drops the press just shown; the second write, after a delay, arms the latches for the
  // next one.
  io.Out(kLatchPort, kClearLatches);
  ShortDelay();
  io.Out(kLatchPort, kArmLatches);
}

void ResetFrontPanelTest() {
  ErrorCounters().PushbuttonErrors = 0;
  ErrorCounters().LcdErrors = 0;
  // LcdPart only ever sets this flag, so it has to be cleared here. LcdLine is left as it is, and
  // the sequence carries on.
  FrontPanelTestData().LcdAnswerSkipped = false;
}

void FrontPanelTest() {
  FrontPanelTestState& s = FrontPanelTestData();
  AbortRequested() = kNoAbort;
  Console().PaletteIndex = kPalBody;
  // Must be read before the control value is changed below, since this byte is what PutPanelBack
  // restores.
  s.FrontPanelStateByte = VendorBiosServices(kVendorPanelState).al();
  VendorBiosServices(kVendorPanelControl,
                     static_cast<uint8_t>((s.FrontPanelStateByte >> kPanelControlShift) | kPanelControlTestBit));
  const bool single = TestMode() == kSingleTest;
  // On Esc the panel has already been put back by LeaveWithEscape, so returning directly is
  // enough.
  if (single && !PushbuttonPart(s)) return;
  LcdPart(s, single);
  if (single && !s.LcdAnswerSkipped) ShowSummary();
}

void ListFrontPanelErrors() {
  const TestErrorCounters& c = ErrorCounters();
  ListErrorCount(c.PushbuttonErrors, "            Front Panel Pushbutton Test\r\n");
  ListErrorCount(c.LcdErrors, "            LCD Unit Test\r\n");
}

void RegisterFrontPanelTest() {
  RegisterComponentTest(kLcdPanelTestEntry,
                        {ResetFrontPanelTest, FrontPanelTest, ListFrontPanelErrors, true});
}

}  // namespace fdu
