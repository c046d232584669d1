// INT 11h (equipment), INT 12h (memory size), INT 15h (system services and
// the Corvex vendor extensions), INT 19h (bootstrap).
#pragma once

#include <cstdint>

#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/real_mode_memory.h"
#include "machine/core/regs.h"

namespace machine {

class VendorBios;

class SystemBios {
 public:
  // `ports`: the block move reads port 61h's check latches after its copy.
  SystemBios(Processor& cpu, MemoryBus& mem, PortBus& ports, VendorBios& vendor)
      : cpu_(cpu), mem_(mem), ports_(ports), vendor_(vendor) {}
  void Int11(Regs& r);
  void Int12(Regs& r);
  void Int15(Regs& r);
  void Int19(Regs& r);

  // What POST found above 1 MB, as INT 15h AH=88h reports it.
  void set_extended_kb(uint16_t kb) { extended_kb_ = kb; }

 private:
  void Wait(Regs& r);
  void BlockMove(Regs& r);
  Processor& cpu_;
  RealModeMemory mem_;
  PortBus& ports_;
  VendorBios& vendor_;
  uint16_t extended_kb_ = 0;
};

}  // namespace machine
