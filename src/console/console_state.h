// The console's record of the run: palette, cursor shapes, console kind and
// the key tables. Start-up fills it; screens read it and set PaletteIndex.
#pragma once

#include <array>
#include <cstdint>

namespace fdu {

using Palette = std::array<uint8_t, 9>;

// Palette indices by what the screens use them for.
inline constexpr uint8_t kPalFrame = 0;       // frame and screen title
inline constexpr uint8_t kPalSelected = 1;    // value of the selected entry
inline constexpr uint8_t kPalValue = 2;       // values of the other entries
inline constexpr uint8_t kPalMessage = 3;     // the message line, row 25
inline constexpr uint8_t kPalSpare = 4;       // no screen uses it
inline constexpr uint8_t kPalBody = 5;        // body text
inline constexpr uint8_t kPalKeyLabel = 6;    // "F1".."F8" (or "A".."H")
inline constexpr uint8_t kPalKeyCaption = 7;  // key captions and menu option boxes
inline constexpr uint8_t kPalEmphasis = 8;    // key names, headings, result lines

inline constexpr Palette ColourPalette = {0x03, 0x30, 0x70, 0x4F, 0x4F, 0x07, 0x03, 0x70, 0x0F};
inline constexpr Palette MonochromePalette = {0x07, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x07, 0x70, 0x0F};

// Scan codes of the main menu and help keys; the position is the menu index.
using MenuKeys = std::array<uint8_t, 8>;
inline constexpr MenuKeys kKeyboardMenuKeys = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42};
inline constexpr MenuKeys kTerminalMenuKeys = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23};

// Scan codes of the system test menu and setup screen keys.
using NavigationKeys = std::array<uint8_t, 19>;
inline constexpr NavigationKeys kKeyboardNavigationKeys = {
    0x0F, 0x1C, 0x39,                                 // Tab, Enter, Space
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,   // F1..F8
    0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51};  // Home Up PgUp Left Right End Down PgDn
inline constexpr NavigationKeys kTerminalNavigationKeys = {
    0x0F, 0x1C, 0x39,                                // Tab, Enter, Space
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23,  // A..H
    0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51};

// Indices of NavigationKeyTable, for the screens that dispatch on it.
enum NavigationKey : uint8_t {
  kNavTab = 0,
  kNavEnter,
  kNavSpace,
  kNavF1,
  kNavF2,
  kNavF3,
  kNavF4,
  kNavF5,
  kNavF6,
  kNavF7,
  kNavF8,
  kNavHome,
  kNavUp,
  kNavPgUp,
  kNavLeft,
  kNavRight,
  kNavEnd,
  kNavDown,
  kNavPgDn,
  kNavNotFound,  // the scan code is not in the table
};

// The visible cursor shapes (start scan line high, end scan line low).
inline constexpr uint16_t kColourCursorShape = 0x0708;
inline constexpr uint16_t kMonochromeCursorShape = 0x0C0D;

struct ConsoleState {
  const ::fdu::Palette* Palette = &MonochromePalette;
  uint8_t PaletteIndex = 0;
  uint16_t CursorShape = kMonochromeCursorShape;
  uint16_t StartupCursorShape = 0;
  bool TerminalMode = false;
  bool OptionRomPresent = false;
  const MenuKeys* MenuKeyTable = &kKeyboardMenuKeys;
  const NavigationKeys* NavigationKeyTable = &kKeyboardNavigationKeys;
};

ConsoleState& Console();

// The attribute of a palette index in the palette in force.
uint8_t PaletteAttribute(uint8_t index);

// Selects the terminal or keyboard variants of both key tables.
void SelectKeyTables(bool terminal);

// Linear lookup in NavigationKeyTable, first match wins; kNavNotFound when absent.
uint8_t LookupNavigationKey(uint8_t scan);

}  // namespace fdu
