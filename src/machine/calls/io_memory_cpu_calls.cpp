#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/layout.h"
#include "machine/machine.h"

namespace machine {

// ---- ports ----

uint8_t IoCalls::In(uint16_t port) {
  m_.Consume(kPortAccessCost);
  return m_.ports().In(port);
}

void IoCalls::Out(uint16_t port, uint8_t value) {
  m_.Consume(kPortAccessCost);
  m_.ports().Out(port, value);
}

// ---- memory ----

uint8_t MemoryCalls::ReadByte(platform::FarPtr at) {
  m_.Consume(kMemoryAccessCost);
  return m_.mem().Read(at.Linear());
}

void MemoryCalls::WriteByte(platform::FarPtr at, uint8_t value) {
  m_.Consume(kMemoryAccessCost);
  m_.mem().Write(at.Linear(), value);
}

uint16_t MemoryCalls::ReadWord(platform::FarPtr at) {
  m_.Consume(kMemoryAccessCost);
  return m_.Read16(at.segment, at.offset);
}

void MemoryCalls::WriteWord(platform::FarPtr at, uint16_t value) {
  m_.Consume(kMemoryAccessCost);
  m_.Write16(at.segment, at.offset, value);
}

uint8_t MemoryCalls::ReadPhysical(uint32_t address) {
  m_.Consume(kMemoryAccessCost);
  return m_.mem().Read(address);
}

void MemoryCalls::WritePhysical(uint32_t address, uint8_t value) {
  m_.Consume(kMemoryAccessCost);
  m_.mem().Write(address, value);
}

std::span<uint8_t> MemoryCalls::RamSpan(uint32_t address, size_t length) {
  m_.Consume(kMemoryAccessCost);
  return m_.mem().RamSpan(address, length);
}

// ---- processor ----

void CpuCalls::DisableInterrupts() {
  m_.Consume(kCpuInstructionCost);
  m_.set_interrupts_enabled(false);
}

void CpuCalls::EnableInterrupts() {
  m_.set_interrupts_enabled(true);
  // STI takes effect after the next instruction; any pending request comes in now.
  m_.Consume(kCpuInstructionCost);
}

bool CpuCalls::InterruptsEnabled() { return m_.interrupts_enabled(); }

platform::FarPtr CpuCalls::InstallHandler(std::function<void()> handler) {
  return m_.AllocateNative([handler = std::move(handler)](Regs&) { handler(); },
                           layout::kProgramCodeSegment);
}

void CpuCalls::CallInterruptRoutine(platform::FarPtr routine) {
  Regs r;
  m_.Consume(kCpuInstructionCost);
  m_.CallRoutine(routine, r);
}

void CpuCalls::Spin(uint32_t iterations, uint32_t cycles_per_iteration) {
  double seconds = static_cast<double>(iterations) * cycles_per_iteration / m_.processor().clock_hz();
  // Run in slices so interrupts and the host's poll come in as they would.
  Nanos total = static_cast<Nanos>(seconds * 1e9);
  constexpr Nanos kSlice = 100 * kMicro;
  while (total > 0) {
    Nanos step = total < kSlice ? total : kSlice;
    m_.Consume(step);
    total -= step;
  }
}

void CpuCalls::Idle() {
  m_.Consume(kCpuInstructionCost);
  m_.WaitForInput();
}

void CpuCalls::Halt() {
  m_.Consume(kCpuInstructionCost);
  m_.processor().Halt();
}

void CpuCalls::ResetProcessor() {
  m_.Consume(kCpuInstructionCost);
  m_.processor().Reset();
}

// ---- protected mode ----

Processor::TableRegister CpuCalls::ReadTableOperand(platform::FarPtr operand) {
  auto byte = [&](uint16_t i) {
    return m_.mem().Read(platform::FarPtr{operand.segment,
                                          static_cast<uint16_t>(operand.offset + i)}.Linear());
  };
  Processor::TableRegister t;
  t.limit = static_cast<uint16_t>(byte(0) | (byte(1) << 8));
  t.base = static_cast<uint32_t>(byte(2)) | (static_cast<uint32_t>(byte(3)) << 8) |
           (static_cast<uint32_t>(byte(4)) << 16);
  return t;
}

void CpuCalls::LoadGdt(platform::FarPtr operand) {
  m_.Consume(kCpuInstructionCost);
  m_.processor().LoadGdtr(ReadTableOperand(operand));
}

void CpuCalls::LoadIdt(platform::FarPtr operand) {
  m_.Consume(kCpuInstructionCost);
  m_.processor().LoadIdtr(ReadTableOperand(operand));
}

void CpuCalls::LoadMsw(uint16_t msw) {
  m_.Consume(kCpuInstructionCost);
  m_.processor().LoadMsw(msw);
}

uint16_t CpuCalls::StoreMsw() {
  m_.Consume(kCpuInstructionCost);
  return m_.processor().msw();
}

bool CpuCalls::JumpFar(uint16_t selector) { return m_.processor().JumpFar(selector); }

bool CpuCalls::RepMovsb(platform::FarPtr source, platform::FarPtr target, uint16_t count) {
  return m_.processor().RepMovs(Processor::Width::kByte, source, target, count);
}

bool CpuCalls::RepMovsw(platform::FarPtr source, platform::FarPtr target, uint16_t count) {
  return m_.processor().RepMovs(Processor::Width::kWord, source, target, count);
}

bool CpuCalls::RepMovsd(platform::FarPtr source, platform::FarPtr target, uint16_t count) {
  return m_.processor().RepMovs(Processor::Width::kDoubleword, source, target, count);
}

}  // namespace machine
