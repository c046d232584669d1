#include "console/keys.h"

#include "console/console_state.h"
#include "console/pc.h"

namespace fdu {

namespace {
constexpr uint8_t kReadRaw = 0x07;  // DOS input without echo or Ctrl-C check
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kEscape = 0x1B;
}  // namespace

uint8_t WaitKey() { return Pc().dos().FlushAndRead(kReadRaw); }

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
