/*
 * Checks the pattern builders as plain data, with no machine or display memory behind them: a test
 * builds a PatternImage and compares its cells with literal character and attribute codes.
 * ExpectCells probes chosen cells, many of them on the two sides of an edge, while Count tallies
 * the entire image and so notices stray or missing cells between the probes. The convergence grid
 * is instead compared cell by cell, and the last test cuts lines from kCharacterSourceLine without
 * building an image.
 */
#include "diagnostics/display/display_patterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fdu {
namespace {

// Positions are 1-based, as PatternImage takes them. The lists below fill the fields by position,
// so their order matters: {13, 20, 0xDE, 0x07} is character DEh in attribute 07h at row 13, column
// 20.
struct Cell {
  int row;
  int column;
  uint8_t character;
  uint8_t attribute;
};

void ExpectCells(const PatternImage& image, const std::vector<Cell>& cells) {
  for (const Cell& c : cells) {
    // The trace names the position, and EXPECT lets the loop go on, so one run reports every
    // listed cell that is wrong.
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
    EXPECT_EQ(image.Character(c.row, c.column), c.character);
    EXPECT_EQ(image.Attribute(c.row, c.column), c.attribute);
  }
}

// How many cells hold (character, attribute).
int Count(const PatternImage& image, uint8_t character, uint8_t attribute) {
  // Same layout as cells(): attribute in the high byte, character in the low one, so (DBh, 0Fh)
  // becomes 0FDBh. The shift binds before the OR.
  const uint16_t word = static_cast<uint16_t>(character | attribute << 8);
  int n = 0;
  for (uint16_t cell : image.cells()) n += cell == word;
  return n;
}

TEST(DisplayPatterns, PincushionLinesCirclesAndColourBars) {
  const PatternImage colour = PincushionPattern(true);
  // Characters 00h and 20h are told apart although both look empty on screen: (1, 39) must hold
  // 00h, (12, 11) must hold 20h.
  ExpectCells(colour, {
                          {1, 1, 0xDB, 0x07},   {1, 11, 0xDB, 0x0F},  {25, 70, 0xDB, 0x0F},
                          {1, 31, 0xDB, 0x08},  {25, 50, 0xDB, 0x08}, {1, 39, 0x00, 0x07},
                          {25, 42, 0x00, 0x07}, {1, 40, 0xDB, 0x07},  {7, 40, 0x00, 0x07},
                          {19, 41, 0x00, 0x07}, {8, 40, 0xDB, 0x07},  {12, 11, 0x20, 0x07},
                          {14, 80, 0x20, 0x07}, {13, 20, 0xDE, 0x07}, {13, 21, 0xDB, 0x07},
                          {13, 22, 0xDE, 0x07}, {13, 59, 0xDD, 0x07}, {13, 61, 0xDD, 0x07},
                          {13, 11, 0xDB, 0x0F}, {6, 12, 0x20, 0x0F},  {6, 13, 'O', 0x0F},
                          {6, 29, 'O', 0x0F},   {6, 30, 0x20, 0x0F},  {6, 31, 0xDB, 0x08},
                          {20, 51, 0x20, 0x0F}, {20, 52, 'O', 0x0F},  {20, 69, 0x20, 0x0F},
                          {20, 70, 0xDB, 0x0F}, {20, 12, 0xDB, 0x00}, {21, 14, 0xDB, 0x00},
                          {20, 15, 0xDB, 0x01}, {21, 33, 0xDB, 0x07}, {20, 35, 0xDB, 0x07},
                          {20, 36, 0xDB, 0x07}, {22, 12, 0xDB, 0x07}, {20, 11, 0xDB, 0x0F},
                      });
  // The bars cross the bright line at column 31: the bar wins there.
  EXPECT_EQ(colour.Attribute(20, 31), 0x06);
  // The list above probes only three of the letters; the tally fails if any other is missing or
  // drawn twice as wide.
  EXPECT_EQ(Count(colour, 'O', 0x0F), 34);

  // Without colour the bars are not drawn: rows 20 and 21 keep their lines.
  const PatternImage mono = PincushionPattern(false);
  // The same positions as above where a bar would show: (20, 12) is attribute 00h with colour but
  // 07h here, and (20, 31) keeps the line's 08h instead of the bar's 06h.
  ExpectCells(mono, {{20, 12, 0xDB, 0x07}, {21, 15, 0xDB, 0x07}, {20, 31, 0xDB, 0x08},
                     {21, 11, 0xDB, 0x0F}, {20, 52, 'O', 0x0F}});
  // Stops at 6 because attribute 07h also belongs to ordinary line blocks such as (1, 1), so its
  // count cannot be zero.
  for (int attribute = 0; attribute < 7; ++attribute) {
    EXPECT_EQ(Count(mono, 0xDB, static_cast<uint8_t>(attribute)), 0) << attribute;
  }
}

TEST(DisplayPatterns, FocusHasThreeBlocksOnColourAndTwoOnMonochrome) {
  const PatternImage colour = FocusPattern(true);
  // The edges give three blocks of 16 columns, 17-32, 33-48 and 49-64, on rows 9 to 17. The
  // letters around them change from 0Fh to 07h between rows 13 and 14.
  ExpectCells(colour, {
                          {1, 1, 'n', 0x0F},    {13, 80, 'n', 0x0F},  {14, 1, 'n', 0x07},
                          {25, 80, 'n', 0x07},  {9, 16, 'n', 0x0F},   {9, 17, 0xDB, 0x0F},
                          {17, 32, 0xDB, 0x0F}, {9, 33, 0xDB, 0x07},  {17, 48, 0xDB, 0x07},
                          {13, 49, 0xDB, 0x08}, {17, 64, 0xDB, 0x08}, {17, 65, 'n', 0x07},
                          {8, 40, 'n', 0x0F},   {18, 40, 'n', 0x07},
                      });
  // Nine rows by three times 16 columns, 432 cells. The sum alone would accept blocks of unequal
  // width; the edge probes above fix where each begins and ends.
  EXPECT_EQ(Count(colour, 0xDB, 0x0F) + Count(colour, 0xDB, 0x07) + Count(colour, 0xDB, 0x08),
            9 * 48);

  const PatternImage mono = FocusPattern(false);
  // Two blocks of 16 columns, 26-41 and 42-57, so the pair stays centred with 25 'n' columns left
  // of it and 23 right.
  ExpectCells(mono, {
                        {1, 1, 'n', 0x07},    {9, 25, 'n', 0x07},   {9, 26, 0xDB, 0x0F},
                        {17, 41, 0xDB, 0x0F}, {9, 42, 0xDB, 0x07},  {17, 57, 0xDB, 0x07},
                        {17, 58, 'n', 0x07},  {8, 30, 'n', 0x07},   {18, 50, 'n', 0x07},
                    });
  EXPECT_EQ(Count(mono, 'n', 0x0F), 0);
  // Attribute 08h belongs to the third block on colour, so a zero count shows that block is absent
  // here.
  EXPECT_EQ(Count(mono, 0xDB, 0x08), 0);
}

TEST(DisplayPatterns, ConvergenceGridEveryCell) {
  // The expected grid is worked out from these positions alone, independently of the builder. Rows
  // are four apart; columns are ten apart except the first step, from 1 to 10.
  const std::set<int> grid_rows = {1, 5, 9, 13, 17, 21, 25};
  const std::set<int> grid_columns = {1, 10, 20, 30, 40, 50, 60, 70, 80};
  for (uint8_t attribute : {uint8_t{0x0F}, uint8_t{0x05}}) {
    const PatternImage grid = ConvergencePattern(attribute);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const bool on_row = grid_rows.count(row) != 0;
        const bool on_column = grid_columns.count(column) != 0;
        // Stays 0 for a cell on no line, and the attribute check below uses that zero to recognise
        // such a cell.
        uint8_t expected = 0x00;
        if (on_row && on_column) {
          // Columns: left edge, inner, right edge; rows: top, inner, bottom.
          const int across = column == 1 ? 0 : column == 80 ? 2 : 1;
          const int down = row == 1 ? 0 : row == 25 ? 2 : 1;
          // Indexed by row class, then column class: (1, 80) has down 0 and across 2 and expects
          // BFh, while (5, 10) has 1 and 1 and expects C5h.
          const uint8_t kMeetings[3][3] = {
              {0xDA, 0xC2, 0xBF}, {0xC3, 0xC5, 0xB4}, {0xC0, 0xC1, 0xD9}};
          expected = kMeetings[down][across];
        } else if (on_row) {
          expected = 0xC4;
        } else if (on_column) {
          expected = 0xB3;
        }
        SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
        // ASSERT ends the test at the first wrong cell; a grid shifted by one column would
        // otherwise report hundreds of them.
        ASSERT_EQ(grid.Character(row, column), expected);
        // The grid's attribute goes on the lines only. Cells between them keep 07h, for the
        // magenta grid as for the bright one.
        ASSERT_EQ(grid.Attribute(row, column), expected == 0 ? 0x07 : attribute);
      }
    }
  }
}

TEST(DisplayPatterns, WholeScreenFills) {
  struct Case {
    const char* what;
    PatternImage image;
    uint8_t character;
    uint8_t attribute;
  };
  for (const Case& c : std::vector<Case>{
           {"normal intensity", IntensityPattern(0x0F), 0xDB, 0x0F},
           {"dim1", IntensityPattern(0x07), 0xDB, 0x07},
           {"dim2", IntensityPattern(0x08), 0xDB, 0x08},
           {"high voltage", HighVoltagePattern(), 0xDB, 0x8F},
           {"red", FullScreenPattern(0x40), 0x20, 0x40},
           {"green", FullScreenPattern(0x20), 0x20, 0x20},
           {"blue", FullScreenPattern(0x10), 0x20, 0x10},
       }) {
    // 25 rows of 80 columns make 2000 cells, so a full count leaves no room for a single different
    // cell.
    EXPECT_EQ(Count(c.image, c.character, c.attribute), 2000) << c.what;
  }
}

TEST(DisplayPatterns, SixteenColourBars) {
  const PatternImage bars = SixteenColourPattern();
  // Bars are eight columns wide with two blank columns before each: attribute n of the upper row
  // starts at column 3 + 10n, so attribute 3 ends at column 40 and attribute 4 starts at 43. Rows
  // 14 to 22 repeat this for attributes 8 to 15.
  ExpectCells(bars, {
                        {1, 3, 0x20, 0x07},   {2, 2, 0x20, 0x07},   {2, 3, 0xDB, 0x00},
                        {10, 10, 0xDB, 0x00}, {2, 11, 0x20, 0x07},  {2, 13, 0xDB, 0x01},
                        {5, 40, 0xDB, 0x03},  {5, 43, 0xDB, 0x04},  {10, 80, 0xDB, 0x07},
                        {11, 40, 0x20, 0x07}, {13, 40, 0x20, 0x07}, {14, 3, 0xDB, 0x08},
                        {22, 80, 0xDB, 0x0F}, {18, 53, 0xDB, 0x0D}, {23, 3, 0x20, 0x07},
                    });
  for (int attribute = 0; attribute < 16; ++attribute) {
    // Nine rows by eight columns, 72 cells a bar. The black bar can be counted too, because its
    // cells hold DBh and not the blank of the background.
    EXPECT_EQ(Count(bars, 0xDB, static_cast<uint8_t>(attribute)), 9 * 8) << attribute;
  }
}

TEST(DisplayPatterns, AttributesDisplay) {
  const PatternImage p = AttributesPattern();
  // Reads `length` characters rightwards from a 1-based column; the caller keeps the last one,
  // column + length - 1, within column 80.
  auto text = [&](int row, int column, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(p.Character(row, column + i));
    return s;
  };
  EXPECT_EQ(text(3, 33, 18), "Attributes Display");
  EXPECT_EQ(p.Attribute(3, 33), 0x0F);
  EXPECT_EQ(p.Attribute(3, 50), 0x0F);
  EXPECT_EQ(text(5, 26, 6), "Normal");
  EXPECT_EQ(text(5, 40, 8), "Blinking");
  EXPECT_EQ(text(8, 11, 6), "Normal");
  EXPECT_EQ(text(12, 11, 7), "Reverse");
  EXPECT_EQ(text(16, 11, 6), "Bright");
  // The word "Reverse" is itself in normal 07h; only the sample cells beside it are reversed.
  EXPECT_EQ(p.Attribute(12, 11), 0x07);
  struct Block {
    int first_row;
    uint8_t left, middle, right;
  };
  // Each block is three rows high with its label on the middle one, and the middle attribute is
  // the left one with the blink bit, 80h, added: 07h gives 87h, 70h gives F0h.
  for (const Block& b : std::vector<Block>{{7, 0x07, 0x87, 0x01},
                                           {11, 0x70, 0xF0, 0x70},
                                           {15, 0x0F, 0x8F, 0x09}}) {
    for (int row = b.first_row; row < b.first_row + 3; ++row) {
      SCOPED_TRACE(row);
      // The 44 characters run from column 22 to 65: three groups of twelve, three blanks between
      // groups and one at each end. The attribute checks below take the first and last cell of
      // each group and the blanks beside them.
      EXPECT_EQ(text(row, 22, 44), " ABCDEFGHIJKL   MNOPQRSTUVWX   YZ0123456789 ");
      EXPECT_EQ(p.Attribute(row, 22), 0x07);
      EXPECT_EQ(p.Attribute(row, 23), b.left);
      EXPECT_EQ(p.Attribute(row, 34), b.left);
      EXPECT_EQ(p.Attribute(row, 35), 0x07);
      EXPECT_EQ(p.Attribute(row, 38), b.middle);
      EXPECT_EQ(p.Attribute(row, 49), b.middle);
      EXPECT_EQ(p.Attribute(row, 53), b.right);
      EXPECT_EQ(p.Attribute(row, 64), b.right);
      EXPECT_EQ(p.Attribute(row, 65), 0x07);
    }
  }
  // Row 10 is the gap between the blocks on rows 7 to 9 and 11 to 13.
  EXPECT_EQ(text(10, 1, 80), std::string(80, ' '));
}

TEST(DisplayPatterns, ReferenceColumns) {
  const PatternImage p = ReferencePattern();
  for (int row : {1, 13, 25}) {
    ExpectCells(p, {{row, 1, 0x20, 0x07}, {row, 20, 0x20, 0x07}, {row, 21, 0xDB, 0x0F},
                    {row, 40, 0xDB, 0x0F}, {row, 41, 0xDB, 0x07}, {row, 60, 0xDB, 0x07},
                    {row, 61, 0xDB, 0x08}, {row, 80, 0xDB, 0x08}});
  }
}

TEST(DisplayPatterns, FontDisplayShowsEveryCode) {
  const PatternImage p = FontPattern();
  // Code 16h + l stands at row 7 + h, column 18 + 3l. For 40h, h is 4 and l is 0, which gives row
  // 11, column 18.
  ExpectCells(p, {
                     {2, 30, 'F', 0x0F},   {2, 41, 'y', 0x0F},   {5, 18, '0', 0x07},
                     {5, 21, '1', 0x07},   {5, 45, '9', 0x07},   {5, 48, 'A', 0x07},
                     {5, 63, 'F', 0x07},   {5, 19, 0x20, 0x07},  {7, 14, '0', 0x07},
                     {22, 14, 'F', 0x07},  {7, 18, 0x00, 0x07},  {9, 18, 0x20, 0x07},
                     {9, 21, 0x21, 0x07},  {11, 18, 0x40, 0x07}, {22, 63, 0xFF, 0x07},
                     {22, 60, 0xFE, 0x07}, {7, 19, 0x20, 0x07},  {23, 18, 0x20, 0x07},
                 });
  // Each code once in the table, and nothing else off the blank background
  // but the title, the headings and the row digits.
  std::set<int> codes;
  for (int h = 0; h < 16; ++h) {
    for (int l = 0; l < 16; ++l) codes.insert(p.Character(7 + h, 18 + 3 * l));
  }
  // 256 positions were read, so 256 different values mean no code is missing or repeated; their
  // order rests on the probes above.
  EXPECT_EQ(codes.size(), 256u);
  // The subtracted cells are the title, the column headings, the row digits and the table, which
  // leaves 1701 with code 20h added back. The title's twelve cells go as a whole, since attribute
  // 0Fh keeps even a space there out of the count.
  EXPECT_EQ(Count(p, 0x20, 0x07), 2000 - 12 - 16 - 16 - 256 + 1);  // code 20h is a blank too
}

TEST(DisplayPatterns, CharacterPageLinesStartOneFurtherEachLine) {
  // The furthest page line starts at position 24 and takes 79 characters, up to position 102, so
  // 119 are enough for every line the pages use.
  EXPECT_EQ(kCharacterSourceLine.size(), 119u);
  EXPECT_EQ(CharacterPageLine(0, 10), "0123456789");
  EXPECT_EQ(CharacterPageLine(1, 79).substr(0, 3), "123");
  EXPECT_EQ(CharacterPageLine(0, 79).substr(60, 19), "yz[]{}!@#$%^&*()_+,");
  // The last line of the 80-column page ends where the source line's last
  // 16 characters begin.
  EXPECT_EQ(CharacterPageLine(24, 79).size(), 79u);
  // Offset 62 in this line is position 86 of the source line, and its 17 remaining characters end
  // at position 102.
  EXPECT_EQ(CharacterPageLine(24, 79).substr(62), "?~\"'`?.\\|!@#$%^&*");
  EXPECT_EQ(CharacterPageLine(24, 39), "OPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz[");
}

}  // namespace
}  // namespace fdu
