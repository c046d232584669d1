#include "machine/calls/coprocessor_calls.h"

#include "machine/calls/costs.h"
#include "machine/devices/i80287.h"
#include "machine/devices/numeric_error_latch.h"
#include "machine/core/processor.h"

namespace machine {

namespace {
// How often a processor held by the error latch looks at BUSY# again; what
// matters is that interrupts come in meanwhile.
constexpr Nanos kBusyPoll = 10 * kMicro;
}  // namespace

I80287* CoprocessorCalls::Begin(bool waits, bool memory_operand) {
  cpu_.Consume(kCpuInstructionCost + (memory_operand ? kMemoryAccessCost : 0));
  I80287* chip = chip_;
  if (chip == nullptr || busy_ == nullptr || !waits) return chip;
  // The 80286 waits on BUSY# with interrupts open. While the board's latch
  // holds it after an error, only a handler writing port F0h lets it go on:
  // with IRQ 13 masked the machine hangs here as an AT does.
  while (busy_->BusyToProcessor()) {
    const Nanos left = chip->busy_left();
    cpu_.Consume(left > 0 ? left : kBusyPoll);
  }
  return chip;
}

void CoprocessorCalls::Fninit() {
  if (I80287* chip = Begin(false, false)) chip->Fninit();
}

void CoprocessorCalls::Fnstcw(uint16_t* word) {
  if (I80287* chip = Begin(false, true)) *word = chip->Fnstcw();
}

void CoprocessorCalls::Fldcw(uint16_t word) {
  if (I80287* chip = Begin(true, true)) chip->Fldcw(word);
}

void CoprocessorCalls::Fnstsw(uint16_t* word) {
  if (I80287* chip = Begin(false, true)) *word = chip->Fnstsw();
}

void CoprocessorCalls::Fild(int16_t value) {
  if (I80287* chip = Begin(true, true)) chip->Fild(value);
}

void CoprocessorCalls::Fist(int16_t* value) {
  if (I80287* chip = Begin(true, true)) {
    if (auto stored = chip->Fist()) *value = *stored;
  }
}

void CoprocessorCalls::Fistp(int16_t* value) {
  if (I80287* chip = Begin(true, true)) {
    if (auto stored = chip->Fistp()) *value = *stored;
  }
}

void CoprocessorCalls::Fsqrt() {
  if (I80287* chip = Begin(true, false)) chip->Fsqrt();
}

void CoprocessorCalls::FmulSt0(uint8_t i) {
  if (I80287* chip = Begin(true, false)) chip->FmulSt0(i & 7);
}

void CoprocessorCalls::FdivSti(uint8_t i) {
  if (I80287* chip = Begin(true, false)) chip->FdivSti(i & 7);
}

void CoprocessorCalls::Fwait() { Begin(true, false); }

}  // namespace machine
