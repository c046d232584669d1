/*
 * Turns numbers into digits from the last one backwards; the decimal routines check each position
 * against the buffer before writing to it.
 */
#include "console/format.h"

namespace fdu {

namespace {
constexpr size_t kFieldWidth = 5;  // 65535 has five digits
}

void FormatDecimal(uint16_t value, std::span<uint8_t> buffer, size_t end) {
  size_t position = end;
  unsigned rest = value;
  // The body runs before the test, so 0 still gives one digit.
  do {
    if (position < buffer.size()) buffer[position] = static_cast<uint8_t>('0' + rest % 10);
    rest /= 10;
    // position is unsigned, so a step below 0 would wrap round to a huge index.
    if (position == 0) return;
    --position;
  } while (rest != 0);
}

void FormatDecimalField(uint16_t value, std::span<uint8_t> buffer, size_t end) {
  for (size_t k = 0; k < kFieldWidth; ++k) {
    if (end < k) break;
    const size_t position = end - k;
    if (position < buffer.size()) buffer[position] = ' ';
  }
  FormatDecimal(value, buffer, end);
}

std::string FormatHex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return text;
}

}  // namespace fdu
