/*
 * Turns numbers into fixed-width text and typed characters into numbers, and supplies the disk
 * test's footer and line input. The field parsers reject nothing, so a mistyped field still yields
 * a value.
 */
#include "disktest/disk_output.h"

#include <vector>

#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/text.h"

namespace fdu {

std::string Decimal(uint32_t value, int digits) {
  std::string out(static_cast<size_t>(digits), '0');
  // Fills from the right, so higher digits drop off: 123 in two digits gives "23".
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out;
}

uint8_t HexDigit(uint8_t c) {
  // The low four bits of 'A' and 'a' are both 1, so either case gives 10.
  return static_cast<uint8_t>(c > '9' ? ((c & 0x0F) + 9) & 0x0F : c & 0x0F);
}

uint16_t DecimalField(const TypedLine& line, size_t from, size_t* end) {
  uint16_t value = 0;
  size_t i = from;
  for (; i < from + 4 && line.at(i) != kCarriageReturn && line.at(i) != ' '; ++i) {
    // Four characters of at most 15 each reach 16665, so the value cannot overflow.
    value = static_cast<uint16_t>(value * 10 + (line.at(i) & 0x0F));
  }
  if (end != nullptr) *end = i;
  return value;
}

uint16_t HexField(const TypedLine& line) {
  uint16_t value = 0;
  for (size_t i = 0; i < 4 && line.at(i) != kCarriageReturn; ++i) {
    // A space does not end this field; it shifts in a 0 digit.
    value = static_cast<uint16_t>(value << 4 | HexDigit(line.at(i)));
  }
  return value;
}

void DiskTestFooter() {
  SetCursor(24, 1);
  PrintFieldText("Press " + Paint(kRunBright, 3) + "Esc to return to floppy/hard disk test menu");
}

TypedLine ReadTypedLine() {
  // An extended key is dropped, its scan code echoed as DOS reads it; a
  // Backspace at the start steps back off the prompt by writing what is
  // there.
  return ReadLine({.max_characters = kLineLength,
                   .read = KeyRead::kDosEcho,
                   .extended = ExtendedKey::kDropped,
                   .escape_echoed = false,
                   .return_kept = true,
                   .when_full = FullLine::kTakeBack,
                   .backspace_at_start = BackspaceAtStart::kRewriteUnderCursor});
}

}  // namespace fdu
