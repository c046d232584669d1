// Code page 437 as Unicode, so the screen can be written as UTF-8 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frontend {

// The UTF-8 form of one code page 437 character as the display draws it:
// the graphic glyphs for 01h-1Fh and 7Fh, box drawing, shades, Greek and so
// on; 00h and FFh show as blank cells and come back as a space.
std::string_view Cp437ToUtf8(uint8_t character);

// A whole code page 437 byte string in UTF-8.
std::string Cp437StringToUtf8(std::string_view text);

}  // namespace frontend
