#include <algorithm>
#include <cmath>
#include <cstdint>

#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/core/layout.h"
#include "machine/core/power.h"

namespace machine {

// ---- ports ----

uint8_t IoCalls::In(uint16_t port) {
  cpu_.Consume(kPortAccessCost);
  return ports_.In(port);
}

void IoCalls::Out(uint16_t port, uint8_t value) {
  cpu_.Consume(kPortAccessCost);
  ports_.Out(port, value);
  // A write to port 70h may lift the NMI mask over a latched check.
  cpu_.TakeNmi();
}

// ---- memory ----

uint8_t MemoryCalls::ReadByte(platform::FarPtr at) {
  cpu_.Consume(kMemoryAccessCost);
  const uint8_t value = mem_.bus().Read(at.Linear());
  cpu_.TakeNmi();  // a parity or channel check the read latched
  return value;
}

void MemoryCalls::WriteByte(platform::FarPtr at, uint8_t value) {
  cpu_.Consume(kMemoryAccessCost);
  mem_.bus().Write(at.Linear(), value);
}

uint16_t MemoryCalls::ReadWord(platform::FarPtr at) {
  cpu_.Consume(kMemoryAccessCost);
  const uint16_t value = mem_.Read16(at.segment, at.offset);
  cpu_.TakeNmi();  // a parity or channel check the read latched
  return value;
}

void MemoryCalls::WriteWord(platform::FarPtr at, uint16_t value) {
  cpu_.Consume(kMemoryAccessCost);
  mem_.Write16(at.segment, at.offset, value);
}

uint8_t MemoryCalls::ReadPhysical(uint32_t address) {
  cpu_.Consume(kMemoryAccessCost);
  const uint8_t value = mem_.bus().Read(address);
  cpu_.TakeNmi();  // a parity or channel check the read latched
  return value;
}

void MemoryCalls::WritePhysical(uint32_t address, uint8_t value) {
  cpu_.Consume(kMemoryAccessCost);
  mem_.bus().Write(address, value);
}

std::span<uint8_t> MemoryCalls::RamSpan(uint32_t address, size_t length) {
  cpu_.Consume(kMemoryAccessCost);
  return mem_.bus().RamSpan(address, length);
}

// ---- processor ----

void CpuCalls::DisableInterrupts() {
  cpu_.Consume(kCpuInstructionCost);
  cpu_.set_interrupts_enabled(false);
}

void CpuCalls::EnableInterrupts() {
  cpu_.set_interrupts_enabled(true);
  // STI takes effect after the next instruction; any pending request comes in now.
  cpu_.Consume(kCpuInstructionCost);
}

bool CpuCalls::InterruptsEnabled() { return cpu_.interrupts_enabled(); }

platform::FarPtr CpuCalls::InstallHandler(std::function<void()> handler) {
  return cpu_.AllocateNative([handler = std::move(handler)](Regs&) { handler(); },
                             layout::kProgramCodeSegment, layout::kProgramNativeBase);
}

void CpuCalls::CallInterruptRoutine(platform::FarPtr routine) {
  Regs r;
  cpu_.Consume(kCpuInstructionCost);
  cpu_.CallRoutine(routine, r);
}

void CpuCalls::Spin(uint32_t iterations, uint32_t cycles_per_iteration) {
  // Counted in processor cycles and run in slices of virtual time, each
  // priced at the speed in force when it starts: a speed change during the
  // loop (the switch pressed, or a handler the loop lets in) changes the pace
  // of what is left, as on the machine. The slices also let interrupts and
  // the host's poll come in as they would.
  constexpr Nanos kSlice = 100 * kMicro;
  uint64_t cycles_left = uint64_t{iterations} * cycles_per_iteration;
  while (cycles_left > 0) {
    const double hz = cpu_.clock_hz();
    const auto per_slice = std::max<uint64_t>(1, static_cast<uint64_t>(hz * kSlice / 1e9));
    const uint64_t cycles = std::min(cycles_left, per_slice);
    cpu_.Consume(std::llround(static_cast<double>(cycles) * 1e9 / hz));
    cycles_left -= cycles;
  }
}

void CpuCalls::Idle() {
  cpu_.Consume(kCpuInstructionCost);
  cpu_.WaitForInput();
}

void CpuCalls::Halt() {
  cpu_.Consume(kCpuInstructionCost);
  cpu_.Halt();
}

void CpuCalls::ResetProcessor() {
  cpu_.Consume(kCpuInstructionCost);
  cpu_.Reset();
}

// ---- protected mode ----

Processor::TableRegister CpuCalls::ReadTableOperand(platform::FarPtr operand) {
  auto byte = [&](uint16_t i) {
    return mem_.bus().Read(platform::FarPtr{operand.segment,
                                          static_cast<uint16_t>(operand.offset + i)}.Linear());
  };
  Processor::TableRegister t;
  t.limit = static_cast<uint16_t>(byte(0) | (byte(1) << 8));
  t.base = static_cast<uint32_t>(byte(2)) | (static_cast<uint32_t>(byte(3)) << 8) |
           (static_cast<uint32_t>(byte(4)) << 16);
  return t;
}

void CpuCalls::LoadGdt(platform::FarPtr operand) {
  cpu_.Consume(kCpuInstructionCost);
  cpu_.LoadGdtr(ReadTableOperand(operand));
}

void CpuCalls::LoadIdt(platform::FarPtr operand) {
  cpu_.Consume(kCpuInstructionCost);
  cpu_.LoadIdtr(ReadTableOperand(operand));
}

void CpuCalls::LoadMsw(uint16_t msw) {
  cpu_.Consume(kCpuInstructionCost);
  cpu_.LoadMsw(msw);
}

uint16_t CpuCalls::StoreMsw() {
  cpu_.Consume(kCpuInstructionCost);
  return cpu_.msw();
}

bool CpuCalls::JumpFar(uint16_t selector) { return cpu_.JumpFar(selector); }

bool CpuCalls::RepMovsb(platform::FarPtr source, platform::FarPtr target, uint16_t count) {
  return cpu_.RepMovs(Processor::Width::kByte, source, target, count);
}

bool CpuCalls::RepMovsw(platform::FarPtr source, platform::FarPtr target, uint16_t count) {
  return cpu_.RepMovs(Processor::Width::kWord, source, target, count);
}

bool CpuCalls::RepMovsd(platform::FarPtr source, platform::FarPtr target, uint16_t count) {
  return cpu_.RepMovs(Processor::Width::kDoubleword, source, target, count);
}

}  // namespace machine
