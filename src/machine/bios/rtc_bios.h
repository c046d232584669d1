// INT 1Ah (time of day and real time clock), INT 70h (the clock's IRQ 8)
// and the default INT 4Ah alarm hook, as an AT BIOS has them. The clock chip
// is reached through ports 70h/71h like the ROM does, the tick count through
// the BIOS data area.
#pragma once

#include <cstdint>

#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/regs.h"
#include "machine/core/scheduler.h"

namespace machine {

class RtcBios {
 public:
  // `cpu` spends the time the ROM's polling loops take and issues INT 4Ah,
  // the alarm hook.
  RtcBios(Processor& cpu, MemoryBus& mem, PortBus& ports) : cpu_(cpu), mem_(mem), ports_(ports) {}

  void Int1A(Regs& r);
  void Int70(Regs& r);
  // The alarm hook until a program installs its own: returns at once.
  static void Int4A(Regs&) {}

  // How long the ROM polls for an update cycle to end before it gives up.
  static constexpr Nanos kUpdateTimeout = 10 * kMilli;

 private:
  uint8_t CmosRead(uint8_t reg);
  void CmosWrite(uint8_t reg, uint8_t value);
  bool ClockRunning();
  bool WaitWhileUpdating();
  void InitialiseStatus();
  uint32_t Ticks();

  Processor& cpu_;
  MemoryBus& mem_;
  PortBus& ports_;
};

}  // namespace machine
