// INT 08h: the timer tick. Counts ticks in the BIOS data area, flags
// midnight, calls the user tick hook INT 1Ch and ends the interrupt.
#pragma once

#include "machine/core/regs.h"

namespace machine {

class Machine;

class TimerBios {
 public:
  explicit TimerBios(Machine& m) : m_(m) {}
  void Int08(Regs& r);

 private:
  Machine& m_;
};

}  // namespace machine
