// The Corvex ROM's INT 15h extensions: AH=04h speed and keyclick, AH=06h
// the front panel LCD, AH=07h the front panel and the console. A profile
// without the extensions leaves AX as it was, as a plain AT BIOS does.
#pragma once

#include <cstdint>

#include "machine/core/port_bus.h"
#include "machine/core/processor.h"
#include "machine/core/real_mode_memory.h"
#include "machine/core/regs.h"
#include "machine/profile/profile.h"

namespace machine {

class ClockSelect;

class VendorBios {
 public:
  // The front panel is reached at its ports (where the profile fits one);
  // `clock` is the board's speed selection latch, which the ROM reports and
  // sets; `cpu` is where the ROM spends the time the LCD needs.
  VendorBios(const Profile& profile, Processor& cpu, MemoryBus& mem, PortBus& ports,
             ClockSelect& clock)
      : profile_(profile), cpu_(cpu), mem_(mem), ports_(ports), clock_(clock) {}
  // POST: the front panel's control value is back to 0.
  void Initialise() { panel_control_ = 0; }
  void Call(Regs& r);
  // Whether keys click now, as the ROM keeps it in its data area; for the
  // host's status line, so the looking leaves memory as it was.
  bool keyclick_on() const;

 private:
  void Speed(Regs& r);
  void Lcd(Regs& r);
  void Panel(Regs& r);
  void SetKeyclick(bool on);
  void DiskTypes(Regs& r);  // 0407h: ES:BX = the ROM's hard disk type directory
  bool has_panel() const { return profile_.front_panel; }
  void LcdCharacter(uint8_t c);
  const Profile& profile_;
  Processor& cpu_;
  RealModeMemory mem_;
  PortBus& ports_;
  ClockSelect& clock_;
  // The control value of 0701h, which 0700h gives back: the ROM's own,
  // kept in its RAM, not the panel's.
  uint8_t panel_control_ = 0;
};

}  // namespace machine
