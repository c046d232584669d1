/*
 * Keyboard queries run as INT 16h on the processor, with the function number in AH and the answer
 * read back from the same registers.
 */
#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/core/power.h"

namespace machine {

platform::KeyStroke KeyboardCalls::ReadKey() {
  Regs r;
  r.set_ah(0x00);
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(0x16, r);
  return {r.ah(), r.al()};
}

bool KeyboardCalls::KeyAvailable(platform::KeyStroke* key) {
  Regs r;
  r.set_ah(0x01);
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(0x16, r);
  // ZF set means no key is waiting; `*key` then keeps its old value.
  if (r.zf) return false;
  if (key) *key = {r.ah(), r.al()};
  return true;
}

uint8_t KeyboardCalls::ShiftFlags() {
  Regs r;
  r.set_ah(0x02);
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(0x16, r);
  return r.al();
}

}  // namespace machine
