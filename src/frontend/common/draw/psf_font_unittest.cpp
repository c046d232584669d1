#include "frontend/common/draw/psf_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

// A PSF1 font of 256 glyphs `height` rows high; glyph g's rows are all g.
// Its table names glyph 1 U+263A and glyph 2 U+263B and U+25D8, with a
// sequence after them that must not be taken for a character.
std::vector<uint8_t> Psf1(int height, bool table) {
  std::vector<uint8_t> d = {0x36, 0x04, static_cast<uint8_t>(table ? 0x02 : 0x00), static_cast<uint8_t>(height)};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < height; ++r) d.push_back(static_cast<uint8_t>(g));
  if (table) {
    auto u16 = [&](uint16_t v) {
      d.push_back(static_cast<uint8_t>(v));
      d.push_back(static_cast<uint8_t>(v >> 8));
    };
    u16(0xFFFF);                                  // glyph 0: nothing
    u16(0x263A), u16(0xFFFF);                     // glyph 1
    u16(0x263B), u16(0x25D8), u16(0xFFFE), u16(0x0041), u16(0x030A), u16(0xFFFF);  // glyph 2
    for (int g = 3; g < 256; ++g) u16(static_cast<uint16_t>(g)), u16(0xFFFF);
  }
  return d;
}

void Put32(std::vector<uint8_t>& d, uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF2 font of `count` glyphs 10 dots wide (two bytes a row) and 3 rows.
std::vector<uint8_t> Psf2(uint32_t count, const std::string& utf8_table) {
  std::vector<uint8_t> d;
  Put32(d, 0x864AB572);
  Put32(d, 0);
  Put32(d, 32);
  Put32(d, utf8_table.empty() ? 0 : 1);
  Put32(d, count);
  Put32(d, 6);
  Put32(d, 3);
  Put32(d, 10);
  for (uint32_t g = 0; g < count; ++g) {
    for (int r = 0; r < 3; ++r) {
      d.push_back(static_cast<uint8_t>(g));
      d.push_back(0x40);  // dot 9 lit
    }
  }
  d.insert(d.end(), utf8_table.begin(), utf8_table.end());
  return d;
}

TEST(PsfFontTest, ReadsVersionOneGlyphsAndTheirUnicodeNames) {
  PsfResult r = ParsePsf(Psf1(8, true));
  ASSERT_TRUE(r.font) << r.error;
  EXPECT_EQ(r.font->width, 8);
  EXPECT_EQ(r.font->height, 8);
  ASSERT_EQ(r.font->glyphs.size(), 256u);
  EXPECT_EQ(r.font->glyphs[0xA5][7], 0xA5);
  EXPECT_EQ(r.font->glyph_of.at(U'\u263A'), 1);
  EXPECT_EQ(r.font->glyph_of.at(U'\u25D8'), 2);
  EXPECT_EQ(r.font->glyph_of.at(U'A'), 0x41);  // the sequence A + ring did not claim it
  EXPECT_TRUE(r.font->Pixel(0x80, 0, 0));
  EXPECT_FALSE(r.font->Pixel(0x80, 0, 1));
  EXPECT_TRUE(ParsePsf(Psf1(14, false)).font->glyph_of.empty());
}

TEST(PsfFontTest, ReadsVersionTwoWideGlyphsAndAUtf8Table) {
  std::string table = "\xFF";                      // glyph 0
  table += "\xE2\x96\xBA" "\xE2\x96\xB6" "\xFF";  // glyph 1: U+25BA and U+25B6
  table += "a\xFE" "b\xCC\x81" "\xFF";             // glyph 2: 'a', then a sequence
  PsfResult r = ParsePsf(Psf2(3, table));
  ASSERT_TRUE(r.font) << r.error;
  EXPECT_EQ(r.font->width, 10);
  EXPECT_EQ(r.font->bytes_per_row, 2);
  EXPECT_TRUE(r.font->Pixel(2, 1, 9));
  EXPECT_FALSE(r.font->Pixel(2, 1, 8));
  EXPECT_EQ(r.font->glyph_of.at(U'\u25BA'), 1);
  EXPECT_EQ(r.font->glyph_of.at(U'\u25B6'), 1);
  EXPECT_EQ(r.font->glyph_of.at(U'a'), 2);
  EXPECT_EQ(r.font->glyph_of.count(U'b'), 0u);
}

TEST(PsfFontTest, RefusesWhatIsNotAWholeFontWithAReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  std::vector<uint8_t> short1 = Psf1(8, false);
  short1.resize(4 + 255 * 8);
  std::vector<uint8_t> short2 = Psf2(3, "");
  short2.pop_back();
  std::vector<uint8_t> huge = Psf2(1, "");
  huge[28] = 200;  // 200 dots wide
  std::vector<uint8_t> mismatch = Psf2(1, "");
  mismatch[20] = 7;  // seven bytes a glyph for 2 x 3
  std::vector<uint8_t> bad_utf8 = Psf2(1, "\xC3");
  const std::vector<Case> cases = {
      {{}, "not a PSF console font"},
      {{'h', 'e', 'l', 'l', 'o'}, "not a PSF console font"},
      {{0x36, 0x04, 0x00}, "the PSF header ends early"},
      {{0x36, 0x04, 0x00, 0x00}, "a PSF font with glyphs 0 rows high"},
      {short1, "the glyphs end early"},
      {short2, "the glyphs end early"},
      {huge, "a PSF font with glyphs of 200 x 3"},
      {mismatch, "the glyph size does not match the glyph's width and height"},
      {bad_utf8, "the Unicode table is damaged"},
      {{0x1F, 0x8B, 0x08, 0x00}, "cannot unpack it: not a gzip file"},
  };
  for (const Case& c : cases) {
    PsfResult r = ParsePsf(c.bytes);
    EXPECT_FALSE(r.font);
    EXPECT_EQ(r.error, c.error);
  }
  PsfResult missing = LoadPsfFile("/nonexistent/font.psf");
  EXPECT_EQ(missing.error, "/nonexistent/font.psf: No such file or directory");
}

}  // namespace
}  // namespace frontend
