#include "frontend/terminal/ascii_glyph.h"

#include <cstddef>
#include <string_view>

namespace frontend {

wchar_t WideToAscii(wchar_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return glyph;
  // Latin-1 letters U+00C0..U+00FF without their accents.
  static constexpr std::wstring_view kLatin1 =
      L"AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs"
      L"aaaaaaaceeeeiiiidnooooo/ouuuuypy";
  if (glyph >= 0xC0 && glyph <= 0xFF) return kLatin1[static_cast<size_t>(glyph - 0xC0)];
  if (glyph == 0xD7) return L'x';
  if (glyph == 0xB7 || glyph == 0x2022 || glyph == 0x2219) return L'.';
  if (glyph >= 0x2500 && glyph <= 0x257F) {
    // Box drawing: the plain lines, single and double, and corners and
    // crossings, which are all drawn as +.
    switch (glyph) {
      case 0x2500: case 0x2501: case 0x2550: case 0x254C: case 0x254D:
        return L'-';
      case 0x2502: case 0x2503: case 0x2551: case 0x254E: case 0x254F:
        return L'|';
      default:
        return L'+';
    }
  }
  if (glyph >= 0x2580 && glyph <= 0x259F) return L'#';
  if (glyph == 0x25B2 || glyph == 0x2191) return L'^';
  if (glyph == 0x25BC || glyph == 0x2193) return L'v';
  if (glyph == 0x25BA || glyph == 0x2192) return L'>';
  if (glyph == 0x25C4 || glyph == 0x2190) return L'<';
  return L'?';
}

}  // namespace frontend
