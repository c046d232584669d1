#include "console/keys.h"

#include "console/console_state.h"
#include "console/pc.h"
#include "console/pc_codes.h"

namespace fdu {

namespace {
}  // namespace

uint8_t WaitKey() { return Pc().dos().FlushAndRead(kDosReadRaw); }

void WaitForEscape(const EscapeWait& how) {
  platform::Dos& dos = Pc().dos();
  auto read = [&] {
    return how.read_function == kDosReadNoEcho ? dos.ReadCharNoEcho() : dos.ReadCharRaw();
  };
  bool flush = how.type_ahead != TypeAhead::kKept;
  for (;;) {
    const uint8_t key = flush ? dos.FlushAndRead(how.read_function) : read();
    if (how.type_ahead == TypeAhead::kFlushedOnce) flush = false;
    if (key == kEscape) return;
    if (key == kExtendedKey && how.extended_keys_dropped) read();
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
