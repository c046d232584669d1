#include "frontend/common/draw/cell_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "frontend/common/cp437_wide.h"

namespace frontend {
namespace {

// A font whose glyph for each code page 437 character (by Unicode) has
// every row equal to `mark` ^ the character, except the characters left out.
PsfFont FontOf(int height, uint8_t mark, const std::set<int>& left_out,
               const std::vector<char32_t>& extra = {}) {
  PsfFont f;
  f.width = 8;
  f.height = height;
  for (int c = 0; c < 256; ++c) {
    f.glyphs.emplace_back(static_cast<size_t>(height), static_cast<uint8_t>(mark ^ c));
    if (!left_out.count(c)) f.glyph_of.emplace(static_cast<char32_t>(Cp437ToWide(static_cast<uint8_t>(c))), c);
  }
  for (char32_t e : extra) {
    f.glyphs.emplace_back(static_cast<size_t>(height), static_cast<uint8_t>(0x5A));
    f.glyph_of.emplace(e, static_cast<int>(f.glyphs.size()) - 1);
  }
  return f;
}

TEST(CellFontTest, EachCharacterComesFromTheFirstFontThatHasItOrFromALookAlike) {
  // The first font lacks the peseta sign (9Eh) and the right pointer
  // (10h) but draws U+25B6; the second has the peseta sign.
  std::vector<PsfFont> fonts = {FontOf(8, 0x00, {0x9E, 0x10}, {U'\u25B6'}), FontOf(8, 0xFF, {})};
  CellFontResult r = BuildCellFont(fonts, 8);
  ASSERT_TRUE(r.font) << r.error;
  EXPECT_EQ(r.font->width(), 8);
  EXPECT_EQ(r.font->Row('A', 7), 'A');
  EXPECT_EQ(r.font->Row(0x9E, 0), 0xFF ^ 0x9E);  // the second font's
  // The second font has 10h itself: a character by its own name wins over
  // a look-alike in an earlier font.
  EXPECT_EQ(r.font->Row(0x10, 0), 0xFF ^ 0x10);
  fonts[1] = FontOf(8, 0xFF, {0x10});
  r = BuildCellFont(fonts, 8);
  ASSERT_TRUE(r.font) << r.error;
  EXPECT_EQ(r.font->Row(0x10, 0), 0x5A);  // the triangle
}

TEST(CellFontTest, ATallerFontGivesTheRowsThatLoseNoDotsAndFontsThatCannotFillTheCellAreLeftOut) {
  PsfFont tall = FontOf(9, 0x00, {});
  tall.glyphs['B'][8] = 0xEE;  // the ninth row is not the cell's
  // Sixteen rows into fourteen: the middle ones, or those keeping every dot.
  PsfFont vga = FontOf(16, 0x00, {});
  auto shape = [&](int c, std::vector<int> lit) {
    std::vector<uint8_t>& g = vga.glyphs[static_cast<size_t>(c)];
    std::fill(g.begin(), g.end(), 0);
    for (int r : lit) g[static_cast<size_t>(r)] = static_cast<uint8_t>(0x80 | r);
  };
  shape('x', {3, 9});           // nothing at the edges: rows 1..14
  shape('^', {0, 4});           // the top row lit, the last two dark: rows 0..13
  shape(0xF4, {2, 14, 15});     // the bottom rows lit, the top two dark: rows 2..15
  shape(0xB3, {0, 1, 14, 15});  // a line through the whole glyph: the middle
  shape(0xC9, {5, 7, 15});      // a corner: the middle, to meet its lines
  std::vector<PsfFont> sixteen = {vga};
  CellFontResult v = BuildCellFont(sixteen, 14);
  ASSERT_TRUE(v.font) << v.error;
  EXPECT_EQ(v.font->Row('x', 2), 0x80 | 3);
  EXPECT_EQ(v.font->Row('^', 0), 0x80);
  EXPECT_EQ(v.font->Row(0xF4, 13), 0x80 | 15);
  EXPECT_EQ(v.font->Row(0xB3, 0), 0x80 | 1);
  EXPECT_EQ(v.font->Row(0xB3, 13), 0x80 | 14);
  EXPECT_EQ(v.font->Row(0xC9, 4), 0x80 | 5);
  PsfFont wide = FontOf(8, 0x11, {});
  wide.width = 9;
  PsfFont short_one = FontOf(7, 0x22, {});
  std::vector<PsfFont> fonts = {short_one, wide, tall};
  CellFontResult r = BuildCellFont(fonts, 8);
  ASSERT_TRUE(r.font) << r.error;
  for (int row = 0; row < 8; ++row) EXPECT_EQ(r.font->Row('B', row), 'B');
}

TEST(CellFontTest, AFontSetLackingCharactersIsRefusedNamingThem) {
  std::vector<PsfFont> fonts = {FontOf(14, 0, {0x03, 0xEC, 0xF0})};
  CellFontResult r = BuildCellFont(fonts, 14);
  EXPECT_FALSE(r.font);
  EXPECT_EQ(r.error, "the console fonts lack characters of code page 437 (03h ECh F0h)");
  CellFontResult none = LoadCellFont("/nonexistent", 8);
  EXPECT_FALSE(none.font);
  EXPECT_NE(none.error.find("install the packages console-data"), std::string::npos)
      << none.error;
}

TEST(CellFontTest, TheNinthColumnRepeatsTheEighthOnlyForTheLineDrawingCharacters) {
  CellFont font(8, 14);
  for (int c : {0xBF, 0xC0, 0xC4, 0xDF, 0xE0}) font.SetRow(static_cast<uint8_t>(c), 5, 0xFF);
  font.SetRow(0xC5, 5, 0x18);
  CellFont nine = font.WithNinthColumn();
  EXPECT_EQ(nine.width(), 9);
  EXPECT_EQ(nine.Row(0xBF, 5), 0x1FE);  // a corner open to the left: no ninth dot
  EXPECT_EQ(nine.Row(0xC0, 5), 0x1FF);
  EXPECT_EQ(nine.Row(0xC4, 5), 0x1FF);
  EXPECT_EQ(nine.Row(0xDF, 5), 0x1FF);
  EXPECT_EQ(nine.Row(0xE0, 5), 0x1FE);
  EXPECT_EQ(nine.Row(0xC5, 5), 0x030);  // eighth dot dark: so is the ninth
}

// The fonts this frontend really draws with, where they are installed.
TEST(CellFontTest, TheInstalledConsoleFontsGiveEveryCharacterInBothCells) {
  for (int height : {8, 14}) {
    for (const FontSource& s : FontSourcesFor(height)) {
      if (!std::filesystem::exists(std::string(kConsoleFontDirectory) + "/" + std::string(s.file)))
        GTEST_SKIP() << s.file << " (" << s.package << ") is not installed";
    }
    CellFontResult r = LoadCellFont(kConsoleFontDirectory, height);
    ASSERT_TRUE(r.font) << r.error;
    const CellFont& f = *r.font;
    std::set<std::vector<uint16_t>> shapes;
    for (int c = 0; c < 256; ++c) {
      std::vector<uint16_t> rows;
      for (int row = 0; row < height; ++row) rows.push_back(f.Row(static_cast<uint8_t>(c), row));
      shapes.insert(rows);
    }
    // 00h, 20h and FFh are blank alike; every other character is its own.
    EXPECT_EQ(shapes.size(), 254u) << height;
    for (int row = 0; row < height; ++row) {
      EXPECT_EQ(f.Row(0xDB, row), 0xFF) << "full block, row " << row;
      EXPECT_EQ(f.Row(0x20, row), 0) << "space, row " << row;
    }
    // The vertical line reaches the top and bottom of the cell, so stacked
    // lines have no gaps.
    EXPECT_NE(f.Row(0xB3, 0), 0);
    EXPECT_NE(f.Row(0xB3, height - 1), 0);
    EXPECT_NE(f.Row(0xBA, 0), 0);
    EXPECT_NE(f.Row(0xBA, height - 1), 0);
    // Each corner and tee reaches the cell's edge on the rows of its line,
    // and only there, so it meets the line beside it.
    struct Joint {
      int character;
      int line;  // CDh or C4h
      bool left, right;
    };
    for (Joint j : {Joint{0xC9, 0xCD, false, true}, {0xBB, 0xCD, true, false}, {0xC8, 0xCD, false, true},
                    {0xBC, 0xCD, true, false}, {0xCB, 0xCD, true, true}, {0xCA, 0xCD, true, true},
                    {0xCC, 0xCD, false, true}, {0xB9, 0xCD, true, false}, {0xCE, 0xCD, true, true},
                    {0xDA, 0xC4, false, true}, {0xBF, 0xC4, true, false}, {0xC0, 0xC4, false, true},
                    {0xD9, 0xC4, true, false}, {0xC2, 0xC4, true, true}, {0xC1, 0xC4, true, true},
                    {0xC3, 0xC4, false, true}, {0xB4, 0xC4, true, false}, {0xC5, 0xC4, true, true}}) {
      for (int row = 0; row < height; ++row) {
        const bool line = f.Row(static_cast<uint8_t>(j.line), row) != 0;
        const uint16_t bits = f.Row(static_cast<uint8_t>(j.character), row);
        if (j.left) {
          EXPECT_EQ((bits & 0x80) != 0, line) << std::hex << j.character << " row " << row;
        }
        if (j.right) {
          EXPECT_EQ((bits & 0x01) != 0, line) << std::hex << j.character << " row " << row;
        }
      }
    }
    bool full_row = false;
    for (int row = 0; row < height; ++row) full_row |= f.Row(0xCD, row) == 0xFF;
    EXPECT_TRUE(full_row) << "the double horizontal line spans the cell";
  }
}

}  // namespace
}  // namespace frontend
