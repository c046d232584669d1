// The machine as the monitor (and the tests that compare the chips with
// their data sheets) drives it: port and memory accesses that take no
// virtual time (a script's times are those of its own advance lines), the
// interrupt request lines as the devices drive them, INT calls, the
// interrupt flag, and time let pass.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/core/regs.h"
#include "machine/core/scheduler.h"
#include "platform/types.h"

namespace machine {

class Board;

class MonitorPort {
 public:
  explicit MonitorPort(Board& board) : board_(board) {}

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  // Read and written as the processor does: through gate A20 and the
  // memory's faults, a parity error latched in port 61h.
  uint8_t Read(uint32_t address);
  void Write(uint32_t address, uint8_t value);
  // IRQ 0..15 as the devices drive the 8259 inputs now, bit n = IRQ n.
  uint16_t IrqLines() const;
  // INT n through the vector table, as the program would issue it.
  void Interrupt(uint8_t vector, Regs& r);
  // In real mode, where INT n would go when no BIOS routine sits there (a
  // program's address poked into the table): the call would run nothing.
  std::optional<platform::FarPtr> VectorWithoutRoutine(uint8_t vector);
  void SetInterruptsEnabled(bool on);
  // Time passes: events run at their moments, and what they request is
  // taken at the boundaries (interrupts while the flag is set, an NMI, a
  // reset). Advance(0) is one instruction boundary.
  void Advance(Nanos duration);
  Nanos Now() const;
  // A run of virtual time past this fails (HostError).
  void SetTimeLimit(Nanos limit);

 private:
  Board& board_;
};

}  // namespace machine
