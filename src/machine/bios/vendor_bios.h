// The Corvex ROM's INT 15h extensions: AH=04h speed and keyclick, AH=06h
// the front panel LCD, AH=07h the front panel and the console. A profile
// without the extensions leaves AX as it was, as a plain AT BIOS does.
#pragma once

#include <functional>

#include "machine/core/real_mode_memory.h"
#include "machine/core/regs.h"
#include "machine/profile.h"

namespace machine {

class FrontPanel;

class VendorBios {
 public:
  // `panel` is null on a machine without the front panel; `high_speed`
  // tells which of the two clocks the board runs on.
  VendorBios(const Profile& profile, MemoryBus& mem, FrontPanel* panel,
             std::function<bool()> high_speed)
      : profile_(profile), mem_(mem), panel_(panel), high_speed_(std::move(high_speed)) {}
  void Call(Regs& r);

 private:
  void Speed(Regs& r);
  void Lcd(Regs& r);
  void Panel(Regs& r);
  void SetKeyclick(bool on);
  void DiskTypes(Regs& r);  // 0407h: ES:BX = the ROM's hard disk type directory
  const Profile& profile_;
  RealModeMemory mem_;
  FrontPanel* panel_;
  std::function<bool()> high_speed_;
};

}  // namespace machine
