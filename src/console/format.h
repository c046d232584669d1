// Decimal formatting into character buffers that screens then print, and
// hexadecimal numbers as texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fdu {

// Writes `value` right-aligned into the five positions end-4..end of
// `buffer`, blanks where no digit stands. Positions outside the buffer are
// not written.
void FormatDecimalField(uint16_t value, std::span<uint8_t> buffer, size_t end);
// Writes only the digits of `value`, the last at `end`, going backwards;
// the positions before the first digit keep what they held. Digits that
// would fall before the start of the buffer are dropped.
void FormatDecimal(uint16_t value, std::span<uint8_t> buffer, size_t end);
// The last `digits` hexadecimal digits of `value`, upper case, with leading
// zeros: how addresses, patterns and status bytes are shown.
std::string FormatHex(uint32_t value, int digits);

}  // namespace fdu
