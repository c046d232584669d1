/*
 * Turns code page 437 bytes and UTF-8 text into wide characters, and wide characters into plain
 * ASCII look-alikes. The glyph table is made once by sending all 256 bytes through Cp437ToUtf8 and
 * the UTF-8 decoder here, after which a lookup is a plain array index. WideToAscii works on the
 * result of such a lookup, not on the code page byte.
 */
#include "frontend/terminal/cp437_wide.h"

#include <array>

#include "frontend/headless/cp437.h"

namespace frontend {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], moving i past it.
wchar_t DecodeOne(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  // Needs i < text.size(). The lead byte is used up even when it is bad, so the loop in Utf8ToWide
  // moves on every time.
  unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is left for the next call: E2 94 'y' gives U+FFFD and then
    // y.
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
    value = (value << 6) | (byte(i++) & 0x3F);
  }
  return static_cast<wchar_t>(value);
}

std::array<wchar_t, 256> BuildTable() {
  std::array<wchar_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::wstring wide = Utf8ToWide(Cp437ToUtf8(static_cast<uint8_t>(c)));
    table[static_cast<size_t>(c)] = wide.size() == 1 ? wide[0] : L' ';
  }
  return table;
}

}  // namespace

wchar_t Cp437ToWide(uint8_t character) {
  static const std::array<wchar_t, 256> table = BuildTable();
  return table[character];
}

std::wstring Cp437StringToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) out += Cp437ToWide(static_cast<uint8_t>(c));
  return out;
}

wchar_t WideToAscii(wchar_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return glyph;
  // Latin-1 letters U+00C0..U+00FF without their accents.
  static constexpr std::wstring_view kLatin1 =
      L"AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs"
      L"aaaaaaaceeeeiiiidnooooo/ouuuuypy";
  // The table holds 64 characters, one for each code from C0h to FFh: U+00E9 is index 41, an e.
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

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  // Each wide character uses up at least one byte, so this is enough room.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out += DecodeOne(text, i);
  return out;
}

}  // namespace frontend
