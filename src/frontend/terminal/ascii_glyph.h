// The terminal's last resort without a UTF-8 locale: each glyph as the
// ASCII character nearest to it, so frames and blocks still read as such.
#pragma once

namespace frontend {

// What a terminal without UTF-8 can show of a glyph: box drawing as + - |,
// blocks and shades as #, accented letters as their plain letter, anything
// else outside ASCII as ?.
wchar_t WideToAscii(wchar_t glyph);

}  // namespace frontend
