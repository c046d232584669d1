/*
 * Turns UTF-8 into wide characters, and builds the code page 437 glyph table by sending the UTF-8
 * table through the same decoder.
 */
#include "frontend/common/cp437_wide.h"

#include <array>

#include "frontend/common/cp437.h"

namespace frontend {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], moving i past it.
wchar_t DecodeOne(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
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
  // Each continuation byte adds six bits: E2 94 80 starts as 2, becomes 94h, then 2500h. A byte
  // that doesn't fit is not consumed, so it is decoded next as a lead byte of its own.
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
    value = (value << 6) | (byte(i++) & 0x3F);
  }
  return static_cast<wchar_t>(value);
}

std::array<wchar_t, 256> BuildTable() {
  std::array<wchar_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::wstring wide = Utf8ToWide(Cp437ToUtf8(static_cast<uint8_t>(c)));
    // Keeps one cell to one character: an entry that isn't exactly one wide character becomes a
    // space.
    table[static_cast<size_t>(c)] = wide.size() == 1 ? wide[0] : L' ';
  }
  return table;
}

}  // namespace

wchar_t Cp437ToWide(uint8_t character) {
  // Built on the first call and shared by later ones.
  static const std::array<wchar_t, 256> table = BuildTable();
  return table[character];
}

std::wstring Cp437StringToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) out += Cp437ToWide(static_cast<uint8_t>(c));
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out += DecodeOne(text, i);
  return out;
}

}  // namespace frontend
