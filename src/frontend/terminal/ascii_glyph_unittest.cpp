/*
 * Checks the ASCII fallback by way of code page 437: picked bytes must give exact characters, then
 * all 256 must give something printable.
 */
#include "frontend/terminal/ascii_glyph.h"

#include <gtest/gtest.h>

#include "frontend/common/cp437_wide.h"

namespace frontend {
namespace {

TEST(AsciiGlyphTest, WithoutUtf8EveryGlyphFallsBackToAscii) {
  struct Case {
    uint8_t character;
    wchar_t ascii;
  } cases[] = {
      {0xC9, L'+'}, {0xCD, L'-'}, {0xBA, L'|'}, {0xDA, L'+'}, {0xC4, L'-'}, {0xB3, L'|'},
      {0xC5, L'+'}, {0xDB, L'#'}, {0xB1, L'#'}, {0x82, L'e'}, {0x80, L'C'}, {'A', L'A'},
      {0x1E, L'^'}, {0x1F, L'v'}, {0xFA, L'.'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WideToAscii(Cp437ToWide(c.character)), c.ascii) << static_cast<int>(c.character);
  }
  // An int, since a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int c = 0; c < 256; ++c) {
    wchar_t ascii = WideToAscii(Cp437ToWide(static_cast<uint8_t>(c)));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << c;
  }
  // Code page 437 has no multiplication sign, so the loop misses it; D7h - C0h picks entry 23 of
  // the Latin-1 table.
  EXPECT_EQ(WideToAscii(L'\u00D7'), L'x');
}

}  // namespace
}  // namespace frontend
