// Code page 437 as the wide characters curses draws. Built from the same
// table the headless snapshots use, so both frontends show one glyph set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frontend {

// The glyph of one screen character; 00h and FFh are blanks.
wchar_t Cp437ToWide(uint8_t character);

// A code page 437 byte string (the LCD line, for example) as wide text.
std::wstring Cp437StringToWide(std::string_view text);

// What a terminal without UTF-8 can show of a glyph: box drawing as + - |,
// blocks and shades as #, accented letters as their plain letter, anything
// else outside ASCII as ?.
wchar_t WideToAscii(wchar_t glyph);

// UTF-8 text as wide characters; a malformed sequence gives U+FFFD.
std::wstring Utf8ToWide(std::string_view text);

}  // namespace frontend
