// The coprocessor's part of an AT BIOS: the INT 75h handler for IRQ 13, and
// the power-on test's search for the chip, which decides bit 1 of the
// equipment word.
#pragma once

#include <cstdint>

#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/regs.h"

namespace machine {

class I80287;

// Equipment word bit 1: a coprocessor is fitted.
constexpr uint16_t kEquipmentCoprocessor = 0x0002;

class CoprocessorBios {
 public:
  CoprocessorBios(Processor& cpu, PortBus& ports) : cpu_(cpu), ports_(ports) {}

  // IRQ 13 while no program has its own handler: clears the busy latch,
  // ends the interrupt at both controllers and issues INT 02h, where
  // programs written for the PC's 8087 (whose error came as an NMI) look
  // for it.
  void Int75(Regs& r);

 private:
  Processor& cpu_;
  PortBus& ports_;
};

// The power-on test's check, the way Intel describes it: after FNINIT the
// status word's low byte reads 0 and the control word masked with 103Fh
// reads 003Fh. Without a chip nothing answers and nothing is stored, so the
// words keep what the ROM put there and the check fails. (The check does
// not look at the precision bits, so a chip that initialises them wrongly
// is still found, and the diagnostic can tell.)
bool FindCoprocessor(I80287* chip);

// Sets or clears bit 1 of the equipment word in the BIOS data area.
void PostCoprocessor(MemoryBus& mem, I80287* chip);

}  // namespace machine
