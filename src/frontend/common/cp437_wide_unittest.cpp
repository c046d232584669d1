/*
 * Checks the wide glyphs of code page 437 against known code points, then the UTF-8 decoder on
 * good and broken input.
 */
#include "frontend/common/cp437_wide.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(Cp437WideTest, ScreenCharactersShowTheirGlyphs) {
  struct Case {
    uint8_t character;
    wchar_t glyph;
  };
  const Case cases[] = {
      {0x00, L' '},   {0xFF, L' '},   {0x20, L' '},   {0x41, L'A'},   {0x7E, L'~'},
      {0x01, 0x263A}, {0x10, 0x25BA}, {0x18, 0x2191}, {0x1A, 0x2192}, {0x1E, 0x25B2},
      {0x7F, 0x2302}, {0x81, 0x00FC}, {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593},
      {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xBC, 0x255D},
      {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580}, {0xE1, 0x00DF},
      {0xE3, 0x03C0}, {0xF8, 0x00B0}, {0xFE, 0x25A0},
  };
  for (const Case& c : cases) {
    // Compared as integers so that a failure prints the code values.
    EXPECT_EQ(static_cast<int>(Cp437ToWide(c.character)), static_cast<int>(c.glyph))
        << "character " << static_cast<int>(c.character);
  }
}

TEST(Cp437WideTest, EveryCharacterIsOneGlyph) {
  // One cell of the PC screen must stay one cell of the terminal.
  for (int c = 0; c < 256; ++c) {
    wchar_t glyph = Cp437ToWide(static_cast<uint8_t>(c));
    EXPECT_GE(glyph, 0x20) << c;
    // Needed beside the check above, which U+FFFD would pass, being greater than 20h.
    EXPECT_NE(glyph, 0xFFFD) << c;
  }
  EXPECT_EQ(Cp437StringToWide(std::string("\xC9\xCD\xBB", 3)), L"\u2554\u2550\u2557");
}

TEST(Cp437WideTest, Utf8Decoding) {
  EXPECT_EQ(Utf8ToWide("a\xC3\xA9"), L"a\u00E9");
  EXPECT_EQ(Utf8ToWide("\xE2\x94\x80"), L"\u2500");
  // The expected value goes through the same cast to wchar_t as the decoder's result.
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), std::wstring(1, static_cast<wchar_t>(0x1F600)));
  // Cut-off and stray bytes come out as replacement characters.
  EXPECT_EQ(Utf8ToWide("\xC3"), L"\uFFFD");
  EXPECT_EQ(Utf8ToWide("\x80x"), L"\uFFFDx");
  // Two good bytes and a wrong third give one replacement, and the y survives because the decoder
  // leaves it for the next round.
  EXPECT_EQ(Utf8ToWide("\xE2\x94y"), L"\uFFFDy");
}

}  // namespace
}  // namespace frontend
