// The coprocessor instructions as the 80286 carries them out: each costs the
// processor its time, and all but the FN forms wait while BUSY# is active.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace machine {

class Processor;
class I80287;
class NumericErrorLatch;

class CoprocessorCalls : public platform::Coprocessor {
 public:
  // `chip`: the 80287, null when none is fitted; `busy`: the board's latch
  // beside it, whose BUSY# the processor waits on.
  CoprocessorCalls(Processor& cpu, I80287* chip, NumericErrorLatch* busy)
      : cpu_(cpu), chip_(chip), busy_(busy) {}
  void Fninit() override;
  void Fnstcw(uint16_t* word) override;
  void Fldcw(uint16_t word) override;
  void Fnstsw(uint16_t* word) override;
  void Fild(int16_t value) override;
  void Fist(int16_t* value) override;
  void Fistp(int16_t* value) override;
  void Fsqrt() override;
  void FmulSt0(uint8_t i) override;
  void FdivSti(uint8_t i) override;
  void Fwait() override;

 private:
  // The processor's part of one instruction: its time, then, for a waiting
  // one, BUSY#. Gives the chip, or null where none is fitted.
  I80287* Begin(bool waits, bool memory_operand);
  Processor& cpu_;
  I80287* chip_;
  NumericErrorLatch* busy_;
};

}  // namespace machine
