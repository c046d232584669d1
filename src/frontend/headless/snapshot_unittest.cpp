/*
 * Holds the code page 437 table and the snapshot text to exact strings, since other tools read
 * that text back. Header tests fill a bare ScreenView, while row tests draw on a TestScreen, which
 * owns the cell memory its view points to. FormatSnapshot's output then goes through Lines, which
 * leaves the header at index 0 and screen row 0 at index 1.
 */
#include "frontend/headless/snapshot.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "frontend/common/cp437.h"

namespace frontend {
namespace {

// A screen of `columns` × `rows` blanks in attribute 07h to draw on.
struct TestScreen {
  TestScreen(int columns, int rows) : cells(static_cast<size_t>(columns * rows * 2)) {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = 0x20;
      cells[i + 1] = 0x07;
    }
    view.columns = columns;
    view.rows = rows;
    // The view keeps a bare pointer into the vector, so the vector must not be resized afterwards,
    // and a copied TestScreen would still show the first one's cells.
    view.cells = cells.data();
  }
  void Put(int row, int column, uint8_t character, uint8_t attribute) {
    // Row and column count from 0 and are not checked against the screen. On 80 columns, row 24,
    // column 2 gives (24 * 80 + 2) * 2 = 3844, with the attribute at 3845.
    size_t at = static_cast<size_t>((row * view.columns + column) * 2);
    cells[at] = character;
    cells[at + 1] = attribute;
  }
  std::vector<uint8_t> cells;
  machine::ScreenView view;
};

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text behind the last line feed is never pushed. For "a\nb" the loop stops with start at 2
  // while the size is 3, which the check below reports.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the output does not end in a line feed";
  return lines;
}

TEST(Cp437Test, DrawsTheGraphicCharactersAsUnicode) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x00, " "}, {0xFF, " "}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x01, "☺"}, {0x10, "►"},
      {0x18, "↑"}, {0x1B, "←"}, {0x1F, "▼"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x9E, "₧"}, {0xB0, "░"},
      {0xB1, "▒"}, {0xB2, "▓"}, {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"}, {0xBC, "╝"}, {0xC4, "─"},
      {0xC8, "╚"}, {0xC9, "╔"}, {0xCD, "═"}, {0xDA, "┌"}, {0xD9, "┘"}, {0xDB, "█"}, {0xDF, "▀"},
      {0xE0, "α"}, {0xE1, "ß"}, {0xE3, "π"}, {0xE6, "µ"}, {0xEA, "Ω"}, {0xF8, "°"}, {0xFA, "·"},
      {0xFB, "√"}, {0xFD, "²"}, {0xFE, "■"},
  };
  // The cast makes a failure print the byte as a number instead of a raw character.
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
}

// Each of the 256 bytes is one character cell, so each must be exactly one
// code point, and the characters apart from the two blanks all differ.
TEST(Cp437Test, EveryByteIsOneDistinctCodePoint) {
  std::set<std::string_view> seen;
  for (int b = 0; b < 256; ++b) {
    std::string_view s = Cp437ToUtf8(static_cast<uint8_t>(b));
    ASSERT_FALSE(s.empty()) << b;
    int starts = 0;
    // UTF-8 continuation bytes have 10 as their top bits, so counting the others counts code
    // points: E2 96 91 (░) gives 1.
    for (char c : s) starts += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_EQ(starts, 1) << b;
    // Both bytes draw as the same space as 20h, and would fail the insert as duplicates.
    if (b != 0x00 && b != 0xFF) {
      EXPECT_TRUE(seen.insert(s).second) << b;
    }
  }
}

TEST(SnapshotTest, HeaderCarriesTimeModeCursorShapeBellBorderAndLcd) {
  machine::ScreenView screen;
  screen.mode = 3;
  screen.cursor_visible = true;
  screen.cursor_row = 16;
  screen.cursor_column = 61;
  screen.cursor_start = 7;
  screen.cursor_end = 8;
  screen.lcd = "ABCDEFGHIJKLMNOP";
  // 12,345,678,901 ns is cut to 12345 ms, and the cursor, held from 0, prints from 1: 16,61
  // becomes 17,62.
  EXPECT_EQ(SnapshotHeader("main", 12'345'678'901, screen, 1),
            "--- snap main t=12.345s mode=3 cursor=17,62 shape=0708 bell=1 "
            "lcd=\"ABCDEFGHIJKLMNOP\"");

  // The time 999'999 is one nanosecond short of a millisecond and must still print 0.000. Quotes
  // inside the LCD text go out unescaped.
  struct Case {
    machine::Nanos t;
    bool visible;
    uint8_t mode, start, end;
    std::string lcd;
    int bells;
    uint8_t border;
    const char* header;
  } cases[] = {
      {0, false, 7, 0x0B, 0x0C, "", 0, 0,
       "--- snap x t=0.000s mode=7 cursor=hidden shape=0B0C bell=0"},
      {999'999, true, 3, 0x20, 0x00, "", 3, 0,
       "--- snap x t=0.000s mode=3 cursor=1,1 shape=2000 bell=3"},
      {61'000'000'000, false, 0, 6, 7, "LCD \"quoted\"\xB0", 0, 0,
       "--- snap x t=61.000s mode=0 cursor=hidden shape=0607 bell=0 lcd=\"LCD \"quoted\"░\""},
      // A border other than black is named, before the LCD.
      {0, false, 3, 0x0F, 0x0F, "PANEL", 0, 15,
       "--- snap x t=0.000s mode=3 cursor=hidden shape=0F0F bell=0 border=15 lcd=\"PANEL\""},
      {0, false, 0, 6, 7, "", 1, 1,
       "--- snap x t=0.000s mode=0 cursor=hidden shape=0607 bell=1 border=1"},
  };
  for (const Case& c : cases) {
    // A fresh view for each case keeps fields from carrying over; the cursor position stays at its
    // default, hence 1,1 in the visible case.
    machine::ScreenView s;
    s.mode = c.mode;
    s.cursor_visible = c.visible;
    s.cursor_start = c.start;
    s.cursor_end = c.end;
    s.lcd = c.lcd;
    s.border = c.border;
    EXPECT_EQ(SnapshotHeader("x", c.t, s, c.bells), c.header);
  }
}

TEST(SnapshotTest, RowsAreFullWidthUtf8WithTrailingBlanks) {
  TestScreen screen(80, 25);
  screen.Put(0, 0, 0xC9, 0x1F);
  screen.Put(0, 1, 0xCD, 0x1F);
  screen.Put(0, 79, 0xBB, 0x1F);
  screen.Put(24, 0, 0x00, 0x70);
  screen.Put(24, 1, 'x', 0x70);
  screen.Put(24, 2, 0xFF, 0x8F);
  std::vector<std::string> lines = Lines(FormatSnapshot("s", 0, screen.view, 0, false));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[1], "╔═" + std::string(77, ' ') + "╗");
  EXPECT_EQ(lines[2], std::string(80, ' '));
  // 00h and FFh both come out as spaces, so the row still fills 80 cells.
  EXPECT_EQ(lines[25], " x" + std::string(78, ' '));
}

TEST(SnapshotTest, AttributesFollowEachRowAsHex) {
  TestScreen screen(40, 25);
  screen.view.mode = 1;
  screen.Put(0, 0, 'A', 0x1F);
  screen.Put(0, 39, 'B', 0xF0);
  screen.Put(3, 5, 0xDB, 0x8C);
  std::vector<std::string> lines = Lines(FormatSnapshot("s", 0, screen.view, 0, true));
  // One header and two lines for each of 25 rows: row r has its text at 1 + 2r and its attributes
  // at 2 + 2r, so row 3 is at 7 and 8.
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[1], "A" + std::string(38, ' ') + "B");
  EXPECT_EQ(lines[2], "1F" + Repeat("07", 38) + "F0");
  EXPECT_EQ(lines[7], std::string(5, ' ') + "█" + std::string(34, ' '));
  // Two digits per cell put column 4 at digit 8: its untouched 07, then the 8C drawn in column 5.
  EXPECT_EQ(lines[8].substr(8, 4), "078C");
  EXPECT_EQ(lines[8].size(), 80u);
  for (size_t i = 1; i < lines.size(); i += 2) {
    EXPECT_EQ(lines[i + 1].size(), 80u) << "attribute line of row " << i / 2;
  }
}

}  // namespace
}  // namespace frontend
