#include "console/keys.h"

#include "console/console_state.h"
#include "console/pc.h"
#include "console/pc_codes.h"

namespace fdu {

namespace {
}  // namespace

uint8_t WaitKey() { return Pc().dos().FlushAndRead(kDosReadRaw); }

void WaitKeyUntilEscape() {
  while (WaitKey() != kEscape) {
  }
}

uint8_t MenuKeyIndex(uint8_t scan) {
  const MenuKeys& keys = *Console().MenuKeyTable;
  for (uint8_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == scan) return i;
  }
  return kMenuKeyNotFound;
}

// The scan code decides, not the character: on a terminal a, A, Alt-A and
// Ctrl-A all select the same entry.
uint8_t ReadMenuKey() { return MenuKeyIndex(Pc().keyboard().ReadKey().scan); }

void Beep() { Pc().dos().WriteChar(kBell); }

}  // namespace fdu
