// Builders for the program's texts. A text is a code page 437 byte string;
// PrintText texts carry FFh n (palette index) and 7Fh r c (cursor) codes,
// PrintFieldText texts carry attribute runs. Building them from these helpers
// keeps every position readable instead of hand-counted escape bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fdu {

// The control bytes of a PrintText text.
inline constexpr uint8_t kTextEnd = 0x00;
inline constexpr uint8_t kPaletteCode = 0xFF;
inline constexpr uint8_t kCursorCode = 0x7F;

// The run codes of a PrintFieldText text and the attribute each paints.
inline constexpr uint8_t kRunNormal = 0x07;    // attribute 07h
inline constexpr uint8_t kRunBright = 0x0F;    // attribute 0Fh
inline constexpr uint8_t kRunReverse = 0xF0;   // attribute 70h
inline constexpr uint8_t kRunBlinking = 0x8F;  // attribute 8Fh

// The double-line box characters of the frame.
inline constexpr uint8_t kBoxTopLeft = 0xC9;
inline constexpr uint8_t kBoxHorizontal = 0xCD;
inline constexpr uint8_t kBoxTopRight = 0xBB;
inline constexpr uint8_t kBoxVertical = 0xBA;
inline constexpr uint8_t kBoxBottomLeft = 0xC8;
inline constexpr uint8_t kBoxBottomRight = 0xBC;

// 7Fh r c: cursor to row r, column c (1-based, so never a 00h byte).
std::string At(uint8_t row, uint8_t column);
// FFh n: palette index n for the rest of the text.
std::string Pal(uint8_t index);
// `count` copies of one byte.
std::string Repeat(uint8_t character, size_t count);
// One byte as a text piece (for code page 437 bytes above 7Fh).
std::string Byte(uint8_t character);
// A run code and its count for a field text.
std::string Paint(uint8_t code, uint8_t count);

}  // namespace fdu
