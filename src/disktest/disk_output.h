// The disk test's console output and typed lines: DOS output at the cursor
// ('$'-terminated texts), the common footer, numbers as the logs show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/line_editor.h"

namespace fdu {

inline constexpr size_t kLineLength = 32;

// "\n\r" and the like, byte by byte as the program writes them.
inline constexpr std::string_view kLfCr = "\n\r";

std::string Decimal(uint32_t value, int digits);  // leading zeros, cut to the last digits
// A character taken as a hexadecimal digit: its low four bits, plus 9 above "9".
uint8_t HexDigit(uint8_t c);

// Row 24: "Press Esc to return to floppy/hard disk test menu".
void DiskTestFooter();
// How the disk test's screens wait for Esc: the type-ahead thrown away
// first, then keys read without echo (AH=08h), others ignored.
inline constexpr EscapeWait kDiskEscapeWait = {.read_function = kDosReadNoEcho,
                                               .type_ahead = TypeAhead::kFlushedOnce,
                                               .extended_keys_dropped = false};

// A typed line, each character echoed (DOS AH=01h). Ends with Enter (the
// carriage return is stored) or Esc (`escaped`). The line is cut at
// kLineLength characters: what is typed beyond is taken back off the screen.
TypedLine ReadTypedLine();

// The numbers typed for B, P and D F, not checked: every character counts
// with its low four bits (a hexadecimal digit above "9" plus 9). A number
// is four characters, or fewer ended by the carriage return (and, for the
// decimal ones, a space): "5" Enter is 5, as the user means it, not
// whatever lay in the line beyond what was typed.
// Decimal from `from`; `*end` is set to the first character not taken.
uint16_t DecimalField(const TypedLine& line, size_t from, size_t* end);
uint16_t HexField(const TypedLine& line);

}  // namespace fdu
