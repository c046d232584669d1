/*
 * Builds whole text screens in memory, one function for each pattern, without touching the
 * display. A pattern starts as a PatternImage filled with a single cell value and, where it has
 * shapes, paints them over that fill, so the order of the calls decides what is seen where shapes
 * cross. Span, Rows and Text end in Put, which drops positions off the screen. The finished image
 * is returned by value. CharacterPageLine stands apart: it hands out slices of the source line,
 * not cells.
 */
#include "diagnostics/display/display_patterns.h"

#include <algorithm>

namespace fdu {

namespace {

// The single-line box characters of the convergence grid.
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kVertical = 0xB3;
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopTee = 0xC2;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kLeftTee = 0xC3;
constexpr uint8_t kCross = 0xC5;
constexpr uint8_t kRightTee = 0xB4;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomTee = 0xC1;
constexpr uint8_t kBottomRight = 0xD9;

constexpr uint8_t kBlack = 0x00;  // the character 00h: an empty cell
constexpr uint8_t kFocusLetter = 'n';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Columns of the convergence grid's vertical lines, and rows of its
// horizontal ones.
constexpr std::array<int, 9> kGridColumns = {1, 10, 20, 30, 40, 50, 60, 70, 80};
// Ascending, with the screen edges at both ends: ConvergencePattern takes the first and last
// entries of the two tables as the places for corners and side tees.
constexpr std::array<int, 7> kGridRows = {1, 5, 9, 13, 17, 21, 25};

// First columns of the eight colour bars of the 16 colour display.
constexpr std::array<int, 8> kBarColumns = {3, 13, 23, 33, 43, 53, 63, 73};
// The bars cover columns 3..10, 13..20 and so on up to 73..80, with two blank columns between
// neighbours.
constexpr int kBarWidth = 8;

// The letter blocks of the attributes display: their first columns, and the
// attribute of each block by row group (normal, reverse, bright).
constexpr std::array<int, 3> kLetterColumns = {23, 38, 53};
// Twelve characters each, so the blocks fill columns 23..34, 38..49 and 53..64.
constexpr std::array<std::string_view, 3> kLetters = {"ABCDEFGHIJKL", "MNOPQRSTUVWX",
                                                      "YZ0123456789"};
struct AttributeRowGroup {
  int first_row;
  std::string_view label;
  std::array<uint8_t, 3> attributes;
};
// The middle block's attribute is the left one with bit 7, the blink bit, set: 07h becomes 87h and
// 70h becomes F0h.
constexpr std::array<AttributeRowGroup, 3> kAttributeRows = {{
    {7, "Normal", {0x07, 0x87, 0x01}},
    {11, "Reverse", {0x70, 0xF0, 0x70}},
    {15, "Bright", {0x0F, 0x8F, 0x09}},
}};

// The font display's sixteen columns of codes.
constexpr int kFontFirstColumn = 18;
constexpr int kFontColumnStep = 3;
constexpr int kFontFirstRow = 7;

// Ten digits, 52 letters and 57 signs and digits: room for 25 lines of 79.
static_assert(kCharacterSourceLine.size() == 119);

}  // namespace

void PatternImage::Fill(uint8_t character, uint8_t attribute) {
  // The shift is done in int and cut back to 16 bits: DBh in attribute 07h is stored as 07DBh.
  cells_.fill(static_cast<uint16_t>(character | attribute << 8));
}

void PatternImage::Put(int row, int column, uint8_t character, uint8_t attribute) {
  // Without this test column 81 would land in column 1 of the next row, and row 26 beyond the end
  // of the array.
  if (row < 1 || row > kPatternRows || column < 1 || column > kPatternColumns) return;
  cells_[static_cast<size_t>((row - 1) * kPatternColumns + column - 1)] =
      static_cast<uint16_t>(character | attribute << 8);
}

void PatternImage::Span(int row, int first_column, int last_column, uint8_t character,
                        uint8_t attribute) {
  for (int column = first_column; column <= last_column; ++column) {
    Put(row, column, character, attribute);
  }
}

void PatternImage::Rows(int first_row, int last_row, int first_column, int last_column,
                        uint8_t character, uint8_t attribute) {
  for (int row = first_row; row <= last_row; ++row) {
    Span(row, first_column, last_column, character, attribute);
  }
}

void PatternImage::Text(int row, int column, std::string_view text, uint8_t attribute) {
  // Text that runs past column 80 is cut off by Put; it does not go on in the next row.
  for (char c : text) Put(row, column++, static_cast<uint8_t>(c), attribute);
}

uint16_t PatternImage::At(int row, int column) const {
  // Reads are moved to the nearest cell where writes are dropped: row 0 reads row 1, column 90
  // reads column 80.
  row = std::clamp(row, 1, kPatternRows);
  column = std::clamp(column, 1, kPatternColumns);
  return cells_[static_cast<size_t>((row - 1) * kPatternColumns + column - 1)];
}

PatternImage PincushionPattern(bool colour) {
  PatternImage p(kBlock, kAttrNormal);
  for (int row = 1; row <= kPatternRows; ++row) {
    for (int column : {11, 70}) p.Put(row, column, kBlock, kAttrBright);
    for (int column : {31, 50}) p.Put(row, column, kBlock, kAttrDim);
    for (int column : {39, 42}) p.Put(row, column, kBlack, kAttrNormal);
  }
  for (int row : {7, 19}) p.Span(row, 39, 42, kBlack, kAttrNormal);
  // Drawn after the vertical lines, so the two blank rows cut through them, while row 13 in
  // between keeps them.
  for (int row : {12, 14}) p.Span(row, 1, kPatternColumns, kBlankCell, kAttrNormal);
  for (int column : {20, 22}) p.Put(13, column, kRightHalfBlock, kAttrNormal);
  for (int column : {59, 61}) p.Put(13, column, kLeftHalfBlock, kAttrNormal);
  const std::string_view kCircles = " OOOOOOOOOOOOOOOOO ";
  // With its two blanks the string is 19 characters: columns 12..30 here and 51..69 on row 20,
  // which just fits between the neighbouring vertical lines.
  p.Text(6, 12, kCircles, kAttrBright);
  p.Text(20, 51, kCircles, kAttrBright);
  if (colour) {
    // Eight bars of three columns in the colours 0 to 7.
    for (int bar = 0; bar < 8; ++bar) {
      // Bar 0 covers columns 12..14 and bar 7 covers 33..35. Bar 6, on 30..32, replaces the dim
      // line at column 31, which is why the bars come last.
      const int first = 12 + 3 * bar;
      p.Rows(20, 21, first, first + 2, kBlock, static_cast<uint8_t>(bar));
    }
  }
  return p;
}

PatternImage FocusPattern(bool colour) {
  PatternImage p(kFocusLetter, kAttrNormal);
  if (colour) {
    // Must come before the blocks: they share rows 9..13 with this area, and it would wipe out
    // their upper part.
    p.Rows(1, 13, 1, kPatternColumns, kFocusLetter, kAttrBright);
    p.Rows(9, 17, 17, 32, kBlock, kAttrBright);
    p.Rows(9, 17, 33, 48, kBlock, kAttrNormal);
    p.Rows(9, 17, 49, 64, kBlock, kAttrDim);
  } else {
    p.Rows(9, 17, 26, 41, kBlock, kAttrBright);
    p.Rows(9, 17, 42, 57, kBlock, kAttrNormal);
  }
  return p;
}

PatternImage ConvergencePattern(uint8_t attribute) {
  PatternImage p(kBlack, kAttrNormal);
  for (int row : kGridRows) p.Span(row, 1, kPatternColumns, kHorizontal, attribute);
  // The verticals overwrite the horizontals where they cross, so the meeting characters have to be
  // put in afterwards. Cells off the lines keep attribute 07h whatever the grid's attribute is.
  for (int column : kGridColumns) {
    for (int row = 1; row <= kPatternRows; ++row) p.Put(row, column, kVertical, attribute);
  }
  for (int row : kGridRows) {
    const bool top = row == kGridRows.front();
    const bool bottom = row == kGridRows.back();
    for (int column : kGridColumns) {
      uint8_t meeting = top ? kTopTee : bottom ? kBottomTee : kCross;
      // The row gives a first choice that the edge columns replace: at row 1, column 80 a top tee
      // becomes the top right corner, at row 5, column 1 a cross becomes a left tee.
      if (column == kGridColumns.front()) meeting = top ? kTopLeft : bottom ? kBottomLeft : kLeftTee;
      if (column == kGridColumns.back()) {
        meeting = top ? kTopRight : bottom ? kBottomRight : kRightTee;
      }
      p.Put(row, column, meeting, attribute);
    }
  }
  return p;
}

PatternImage IntensityPattern(uint8_t attribute) { return PatternImage(kBlock, attribute); }

PatternImage HighVoltagePattern() { return PatternImage(kBlock, kAttrBlinkingBright); }

PatternImage SixteenColourPattern() {
  PatternImage p(kBlankCell, kAttrNormal);
  for (int bar = 0; bar < 8; ++bar) {
    const int first = kBarColumns[static_cast<size_t>(bar)];
    const int last = first + kBarWidth - 1;
    p.Rows(2, 10, first, last, kBlock, static_cast<uint8_t>(bar));
    // Adding 8 sets the intensity bit: bar 5, from column 53, is 05h above and 0Dh below.
    p.Rows(14, 22, first, last, kBlock, static_cast<uint8_t>(bar + 8));
  }
  return p;
}

PatternImage AttributesPattern() {
  PatternImage p(kBlankCell, kAttrNormal);
  p.Text(3, 33, "Attributes Display", kAttrBright);
  p.Text(5, 26, "Normal", kAttrNormal);
  p.Text(5, 40, "Blinking", kAttrNormal);
  for (const AttributeRowGroup& group : kAttributeRows) {
    // The label stands beside the middle one of the group's three rows.
    p.Text(group.first_row + 1, 11, group.label, kAttrNormal);
    for (int row = group.first_row; row < group.first_row + 3; ++row) {
      for (size_t block = 0; block < kLetters.size(); ++block) {
        p.Text(row, kLetterColumns[block], kLetters[block], group.attributes[block]);
      }
    }
  }
  return p;
}

PatternImage ReferencePattern() {
  PatternImage p(kBlankCell, kAttrNormal);
  p.Rows(1, kPatternRows, 21, 40, kBlock, kAttrBright);
  p.Rows(1, kPatternRows, 41, 60, kBlock, kAttrNormal);
  p.Rows(1, kPatternRows, 61, 80, kBlock, kAttrDim);
  return p;
}

PatternImage FontPattern() {
  PatternImage p(kBlankCell, kAttrNormal);
  p.Text(2, 30, "Font Display", kAttrBright);
  for (int digit = 0; digit < 16; ++digit) {
    const int column = kFontFirstColumn + kFontColumnStep * digit;
    const auto hex = static_cast<uint8_t>(kHexDigits[digit]);
    p.Put(5, column, hex, kAttrNormal);
    p.Put(kFontFirstRow + digit, 14, hex, kAttrNormal);
    for (int low = 0; low < 16; ++low) {
      // The row gives the high hex digit and the column the low one: code 41h is at row 11, column
      // 21.
      p.Put(kFontFirstRow + digit, kFontFirstColumn + kFontColumnStep * low,
            static_cast<uint8_t>(16 * digit + low), kAttrNormal);
    }
  }
  return p;
}

// A blank has no foreground dots, so the background half of the attribute is what shows.
PatternImage FullScreenPattern(uint8_t attribute) { return PatternImage(kBlankCell, attribute); }

std::string_view CharacterPageLine(int line, int length) {
  // The clamp keeps the start within the source line, since substr throws when it lies beyond the
  // end. A length that is too long is simply cut, and a negative one gives an empty view.
  const size_t from = static_cast<size_t>(std::clamp(line, 0, kPatternRows - 1));
  return kCharacterSourceLine.substr(from, static_cast<size_t>(std::max(length, 0)));
}

}  // namespace fdu
