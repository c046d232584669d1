// INT 08h: the timer tick. Counts ticks in the BIOS data area, flags
// midnight, calls the user tick hook INT 1Ch and ends the interrupt.
#pragma once

#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/real_mode_memory.h"
#include "machine/core/regs.h"

namespace machine {

class TimerBios {
 public:
  TimerBios(Processor& cpu, MemoryBus& mem, PortBus& ports)
      : cpu_(cpu), mem_(mem), ports_(ports) {}
  void Int08(Regs& r);

 private:
  Processor& cpu_;
  RealModeMemory mem_;
  PortBus& ports_;
};

}  // namespace machine
