/*
 * Turns the program's coded texts into video calls on the current machine, and builds the message
 * line, the frame and the placed texts on top of them. PrintText starts each text in the colour of
 * the console's PaletteIndex, so that index has to be set before printing; ShowMessage and
 * PrintPlaced leave it changed, while DrawFrame puts it back. Field texts take a separate path and
 * carry their colours as attribute runs.
 */
#include "console/print.h"

#include <string>

#include "console/console_state.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/text.h"

namespace fdu {

namespace {

constexpr uint16_t kHiddenCursorShape = 0x0F0F;
constexpr uint8_t kPlainAttribute = 0x07;  // light grey on black
constexpr uint8_t kOffScreen = 0xFF;

// These bytes must go to the teletype alone, since WriteCharAttr would draw them as glyphs.
bool IsTeletypeControl(uint8_t byte) {
  return byte == kLineFeed || byte == kCarriageReturn || byte == kBell || byte == kBackspace;
}

uint8_t RunAttribute(uint8_t code) {
  // The run codes name their attribute, except F0h, which paints reverse
  // video (70h): a blinking-white background is never wanted in a field.
  return code == kRunReverse ? 0x70 : code;
}

// 07h counts as a run code here, so a field text cannot ring the bell.
bool IsRunCode(uint8_t byte) {
  return byte == kRunNormal || byte == kRunBright || byte == kRunReverse || byte == kRunBlinking;
}

}  // namespace

void PrintText(std::string_view text) {
  platform::Video& video = Pc().video();
  const ConsoleState& console = Console();
  uint8_t attribute = PaletteAttribute(console.PaletteIndex);
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  while (i < text.size()) {
    uint8_t byte = at(i);
    if (byte == kTextEnd) return;
    if (byte == kPaletteCode) {
      if (i + 1 >= text.size()) return;
      attribute = PaletteAttribute(at(i + 1));
      i += 2;
      continue;
    }
    if (byte == kCursorCode) {
      // Both operands must lie inside the text: in "y" 7Fh 05h the code is at i = 1, i + 2 equals
      // the size 3, and printing stops.
      if (i + 2 >= text.size()) return;
      SetCursor(at(i + 1), at(i + 2));
      i += 3;
      continue;
    }
    if (IsTeletypeControl(byte)) {
      video.Teletype(byte);
      ++i;
      continue;
    }
    // A terminal has no function keys: the letter key that stands in for
    // one is what the user must read.
    if (console.TerminalMode && byte == 'F' && i + 1 < text.size() && at(i + 1) >= '1' &&
        at(i + 1) <= '8') {
      // The digits 1 to 8 lie 10h below the letters A to H: '8' is 38h and gives 48h, 'H'. The
      // extra step passes over the digit, so two characters print as one.
      byte = static_cast<uint8_t>(at(i + 1) + 0x10);
      ++i;
    }
    // This colours the cell but leaves the cursor where it is; the teletype then writes the same
    // character to move the cursor on and keeps the colour.
    video.WriteCharAttr(byte, attribute, 1);
    video.Teletype(byte);
    ++i;
  }
}

void PrintDosString(std::string_view text) {
  Pc().dos().WriteString(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// DOS stops at the first '$', so a '$' inside the text would cut it short.
void PrintDosText(std::string_view text) { PrintDosString(std::string(text) + '$'); }

void PrintFieldText(std::string_view text) {
  platform::Video& video = Pc().video();
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte == kTextEnd) return;
    if (IsRunCode(byte)) {
      if (i + 1 >= text.size()) return;
      uint8_t count = static_cast<uint8_t>(text[++i]);
      // The run paints cells ahead without moving the cursor, and the characters that follow are
      // typed onto them in those colours.
      video.WriteCharAttr(kSpace, RunAttribute(byte), count);
      continue;
    }
    video.Teletype(byte);
  }
}

// Steps over run codes and their counts as PrintFieldText does, so a change to the format has to
// be made in both.
std::string FieldTextCharacters(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte == kTextEnd) break;
    if (IsRunCode(byte)) {
      ++i;  // the run paints cells and shows no character of its own
      continue;
    }
    if (byte != '\r' && byte != '\n') shown += static_cast<char>(byte);
  }
  return shown;
}

void ShowMessage(std::string_view text) {
  SetCursor(kMessageRow, kMessageColumn);
  Pc().video().WriteCharAttr(kSpace, PaletteAttribute(kPalMessage), kScreenColumns);
  // Set before the call because PrintText reads the index as it starts. The cursor is still at
  // column 2, since the fill did not move it.
  Console().PaletteIndex = kPalMessage;
  PrintText(text);
}

void DrawFrame(uint8_t h) {
  ConsoleState& console = Console();
  const uint8_t saved_index = console.PaletteIndex;
  console.PaletteIndex = kPalFrame;
  ClearScreen();
  HideCursor();

  const std::string line = Repeat(kBoxHorizontal, kScreenColumns - 2);
  SetCursor(1, 1);
  PrintText(Byte(kBoxTopLeft) + line + Byte(kBoxTopRight));
  // Each row needs its own SetCursor, because typing in column 80 sends the cursor to the next
  // line.
  for (int row = h + 1; row >= 2; --row) {
    SetCursor(static_cast<uint8_t>(row), kScreenColumns);
    PrintText(Byte(kBoxVertical));
  }
  SetCursor(2, 1);
  // The bar moves the cursor to column 2, the line feed takes it down a row and the backspace
  // returns it to column 1. With h = 22 the bars fill rows 2 to 23 and the bottom line goes on row
  // 24.
  const std::string left = Byte(kBoxVertical) + Byte(kLineFeed) + Byte(kBackspace);
  for (int row = 2; row <= h + 1; ++row) PrintText(left);
  // The last corner is written in place: a frame reaching row 25 must not
  // make the teletype scroll the screen.
  SetCursor(static_cast<uint8_t>(h + 2), 1);
  PrintText(Byte(kBoxBottomLeft) + line);
  Pc().video().WriteCharAttr(kBoxBottomRight, PaletteAttribute(kPalFrame), 1);

  console.PaletteIndex = saved_index;
}

void ClearMessageLine() {
  SetCursor(kMessageRow, kMessageColumn);
  Pc().video().WriteCharAttr(' ', kPlainAttribute, kScreenColumns);
}

void ClearScreen() {
  // Scrolling by 0 lines blanks the whole window, whose corners are zero-based.
  Pc().video().ScrollUp(0, kPlainAttribute, 0, 0, kMessageRow - 1, kScreenColumns - 1);
  SetCursor(1, 1);
}

void SetCursor(uint8_t row, uint8_t column) {
  Pc().video().SetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

void HideCursor() {
  platform::Video& video = Pc().video();
  video.SetCursorShape(kHiddenCursorShape);
  // The old position is lost, so printing after this needs a SetCursor first.
  video.SetCursorPosition(kOffScreen, kOffScreen);
}

void RestoreCursorShape() { Pc().video().SetCursorShape(Console().CursorShape); }

void IndentLine() {
  const platform::CursorInfo cursor = Pc().video().ReadCursor();
  // The row just read is already zero-based and goes back unchanged; 4 is column 5.
  Pc().video().SetCursorPosition(cursor.row, 4);
}

void PrintPlaced(const PlacedText& placed) {
  Console().PaletteIndex = placed.palette_index;
  SetCursor(placed.row, placed.column);
  PrintText(placed.text);
}

void PrintPlacedTexts(std::span<const PlacedText> table) {
  for (const PlacedText& placed : table) PrintPlaced(placed);
}

}  // namespace fdu
