#include "console/console_state.h"

#include "console/program_records.h"

namespace fdu {

ConsoleState& Console() { return CurrentRecords().Record<ConsoleState>(); }

uint8_t PaletteAttribute(uint8_t index) {
  const Palette& palette = *Console().Palette;
  // A palette code from a text buffer may be out of range; such a text gets
  // the body attribute rather than a read past the table.
  return index < palette.size() ? palette[index] : palette[kPalBody];
}

void SelectKeyTables(bool terminal) {
  ConsoleState& console = Console();
  console.MenuKeyTable = terminal ? &kTerminalMenuKeys : &kKeyboardMenuKeys;
  console.NavigationKeyTable = terminal ? &kTerminalNavigationKeys : &kKeyboardNavigationKeys;
}

uint8_t LookupNavigationKey(uint8_t scan) {
  const NavigationKeys& keys = *Console().NavigationKeyTable;
  for (uint8_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == scan) return i;
  }
  return kNavNotFound;
}

}  // namespace fdu
