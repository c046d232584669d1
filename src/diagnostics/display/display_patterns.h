// The display test's full-screen patterns as pictures of the 80 x 25 text
// screen, built before a single byte goes to display memory so that each
// pattern reads as the list of fills and overwrites it is.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fdu {

inline constexpr int kPatternRows = 25;
inline constexpr int kPatternColumns = 80;
inline constexpr int kPatternCells = kPatternRows * kPatternColumns;

// The characters the patterns are drawn with.
inline constexpr uint8_t kBlock = 0xDB;           // full block
inline constexpr uint8_t kRightHalfBlock = 0xDE;  // right half block
inline constexpr uint8_t kLeftHalfBlock = 0xDD;   // left half block
inline constexpr uint8_t kBlankCell = 0x20;

// The attributes they use.
inline constexpr uint8_t kAttrNormal = 0x07;
inline constexpr uint8_t kAttrBright = 0x0F;
inline constexpr uint8_t kAttrDim = 0x08;
inline constexpr uint8_t kAttrMagenta = 0x05;
inline constexpr uint8_t kAttrBlinkingBright = 0x8F;
inline constexpr uint8_t kAttrRed = 0x40;    // red background
inline constexpr uint8_t kAttrGreen = 0x20;  // green background
inline constexpr uint8_t kAttrBlue = 0x10;   // blue background

// One screen: each cell as display memory holds it, the character in the
// low byte and the attribute in the high byte, row by row.
class PatternImage {
 public:
  PatternImage(uint8_t character, uint8_t attribute) { Fill(character, attribute); }

  void Fill(uint8_t character, uint8_t attribute);
  // Rows and columns 1-based, ranges inclusive, as the patterns are described.
  void Put(int row, int column, uint8_t character, uint8_t attribute);
  void Span(int row, int first_column, int last_column, uint8_t character, uint8_t attribute);
  void Rows(int first_row, int last_row, int first_column, int last_column, uint8_t character,
            uint8_t attribute);
  void Text(int row, int column, std::string_view text, uint8_t attribute);

  uint8_t Character(int row, int column) const { return static_cast<uint8_t>(At(row, column)); }
  uint8_t Attribute(int row, int column) const { return static_cast<uint8_t>(At(row, column) >> 8); }
  const std::array<uint16_t, kPatternCells>& cells() const { return cells_; }

 private:
  uint16_t At(int row, int column) const;

  std::array<uint16_t, kPatternCells> cells_{};
};

PatternImage PincushionPattern(bool colour);
PatternImage FocusPattern(bool colour);
// F3 in bright white, F4 in magenta: the same grid.
PatternImage ConvergencePattern(uint8_t attribute);
// Normal, dim1 and dim2 intensity: the whole screen one block attribute.
PatternImage IntensityPattern(uint8_t attribute);
PatternImage HighVoltagePattern();
PatternImage SixteenColourPattern();
PatternImage AttributesPattern();
PatternImage ReferencePattern();
PatternImage FontPattern();
// Full screen red, green or blue: blanks on that background.
PatternImage FullScreenPattern(uint8_t attribute);

// The 119 characters the 80 x 25 and 40 x 25 pages are cut from.
inline constexpr std::string_view kCharacterSourceLine =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    "[]{}!@#$%^&*()_+,-:;/<=>?~\"'`?.\\|!@#$%^&*()_+1234567890-=";

// Line `line` (0..24) of a character page: `length` characters of the
// source line from its position `line`.
std::string_view CharacterPageLine(int line, int length);

}  // namespace fdu
