/*
 * Hands each monitor call straight to the board's port bus, memory bus or processor and keeps no
 * state but the board reference, so every call acts on the live machine; only the vector lookup
 * works something out itself.
 */
#include "machine/system/monitor_port.h"

#include "machine/board/board.h"

namespace machine {

uint8_t MonitorPort::In(uint16_t port) { return board_.ports().In(port); }
void MonitorPort::Out(uint16_t port, uint8_t value) { board_.ports().Out(port, value); }
uint8_t MonitorPort::Read(uint32_t address) { return board_.memory().Read(address); }
void MonitorPort::Write(uint32_t address, uint8_t value) { board_.memory().Write(address, value); }
uint16_t MonitorPort::IrqLines() const { return board_.irq_lines(); }
void MonitorPort::Interrupt(uint8_t vector, Regs& r) { board_.processor().Interrupt(vector, r); }
// Protected mode gives up first, since its table holds 8-byte gates and the 4-byte stride below
// fits only real mode.
std::optional<platform::FarPtr> MonitorPort::VectorWithoutRoutine(uint8_t vector) {
  Processor& cpu = board_.processor();
  if (cpu.protected_mode()) return std::nullopt;
  // The table is where the IDTR says, as the processor reads it.
  const uint32_t at = cpu.idtr().base + uint32_t{vector} * 4;
  constexpr uint32_t kAddressLines = 0xFFFFFF;
  MemoryBus& mem = board_.memory();
  // Each byte is masked by itself, so a word at FFFFFFh takes its high byte from address 0.
  auto word = [&](uint32_t a) {
    return static_cast<uint16_t>(mem.Read(a & kAddressLines) |
                                 mem.Read((a + 1) & kAddressLines) << 8);
  };
  // The offset is stored below the segment: with the table at 0, vector 21h has its offset at 84h
  // and its segment at 86h.
  const platform::FarPtr routine{word(at + 2), word(at)};
  if (cpu.HasCodeAt(routine.Linear())) return std::nullopt;
  return routine;
}

void MonitorPort::SetInterruptsEnabled(bool on) { board_.processor().set_interrupts_enabled(on); }
void MonitorPort::Advance(Nanos duration) { board_.processor().Consume(duration); }
Nanos MonitorPort::Now() const { return board_.Now(); }
void MonitorPort::SetTimeLimit(Nanos limit) { board_.processor().set_time_limit(limit); }

}  // namespace machine
