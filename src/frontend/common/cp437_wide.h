// Code page 437 as wide characters, as curses and the window's menus draw
// them. Built from the table the snapshots use, so every frontend shows one
// glyph set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frontend {

// The glyph of one screen character; 00h and FFh are blanks.
wchar_t Cp437ToWide(uint8_t character);

// A code page 437 byte string (the LCD line, for example) as wide text.
std::wstring Cp437StringToWide(std::string_view text);

// UTF-8 text as wide characters; a malformed sequence gives U+FFFD.
std::wstring Utf8ToWide(std::string_view text);

}  // namespace frontend
