/*
 * Packs codes, positions and counts into raw bytes, so that pieces can be joined with +.
 */
#include "console/text.h"

namespace fdu {

std::string At(uint8_t row, uint8_t column) {
  return {static_cast<char>(kCursorCode), static_cast<char>(row), static_cast<char>(column)};
}

std::string Pal(uint8_t index) {
  return {static_cast<char>(kPaletteCode), static_cast<char>(index)};
}

std::string Repeat(uint8_t character, size_t count) {
  return std::string(count, static_cast<char>(character));
}

std::string Byte(uint8_t character) { return std::string(1, static_cast<char>(character)); }

// The braces list two characters; in parentheses the code would become a repeat count.
std::string Paint(uint8_t code, uint8_t count) {
  return {static_cast<char>(code), static_cast<char>(count)};
}

}  // namespace fdu
