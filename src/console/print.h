// Text output: the coded-text printer, the field-text printer, the message
// line, the screen frame and cursor handling. Coordinates are 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fdu {

// The screen, and the message line on its last row.
inline constexpr uint8_t kScreenColumns = 80;
inline constexpr uint8_t kMessageRow = 25;
inline constexpr uint8_t kMessageColumn = 2;
// What a screen shows on the message line for a key it has no use for.
inline constexpr std::string_view kInvalidEntry = "Invalid entry.";

// The frame heights (rows of the side borders) most screens share.
inline constexpr uint8_t kTestFrameHeight = 22;    // rows 1..24: tests, results, error lists
inline constexpr uint8_t kHeaderFrameHeight = 3;   // rows 1..5: a header above a scrolling log

// Prints a text with palette (FFh n) and cursor (7Fh r c) codes at the cursor,
// up to its 00h or the end of the view. A code cut off by the end of the text
// ends it.
void PrintText(std::string_view text);
// Prints a field text (attribute runs 07h/0Fh/F0h/8Fh n, the rest teletype).
void PrintFieldText(std::string_view text);
// The characters a field text shows, without its attribute runs and its
// carriage returns and line feeds: the line as the screen reads.
std::string FieldTextCharacters(std::string_view text);
// Writes `text`, which ends in its `$`, to standard output through DOS
// (INT 21h AH=09h).
void PrintDosString(std::string_view text);
// The same for a text without its `$`: the call adds it.
void PrintDosText(std::string_view text);
// Shows a PrintText text on the message line, row 25, and leaves
// PaletteIndex at the message index.
void ShowMessage(std::string_view text);
// Blanks the message line (columns 2..80 of row 25) in attribute 07h.
void ClearMessageLine();
// Clears the screen and draws the double-line frame with side borders `h`
// rows high (rows 1..h+2); the cursor is left hidden.
void DrawFrame(uint8_t h);
void ClearScreen();
void SetCursor(uint8_t row, uint8_t column);
void HideCursor();
void RestoreCursorShape();
// Moves the cursor to column 5 of its row: where result lines start.
void IndentLine();

// One text of a screen table: printed at (row, column) with the palette index
// set before it.
struct PlacedText {
  uint8_t row;
  uint8_t column;
  uint8_t palette_index;
  std::string_view text;
};
void PrintPlaced(const PlacedText& placed);
void PrintPlacedTexts(std::span<const PlacedText> table);

}  // namespace fdu
