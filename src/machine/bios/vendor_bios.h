// The Corvex ROM's INT 15h extensions: AH=04h speed and keyclick, AH=06h
// the front panel LCD, AH=07h the front panel and the console. A profile
// without the extensions leaves AX as it was, as a plain AT BIOS does.
#pragma once

#include <functional>

#include "machine/core/processor.h"
#include "machine/core/real_mode_memory.h"
#include "machine/core/regs.h"
#include "machine/profile/profile.h"

namespace machine {

class FrontPanel;

class VendorBios {
 public:
  // The board's speed selection, which the ROM reports and sets back.
  struct SpeedSelect {
    std::function<bool()> high;            // which of the two clocks is selected
    std::function<void(bool high)> select;
  };

  // `panel` is null on a machine without the front panel; `cpu` is where
  // the ROM spends the time the LCD needs.
  VendorBios(const Profile& profile, Processor& cpu, MemoryBus& mem, FrontPanel* panel,
             SpeedSelect speed)
      : profile_(profile), cpu_(cpu), mem_(mem), panel_(panel), speed_(std::move(speed)) {}
  void Call(Regs& r);

 private:
  void Speed(Regs& r);
  void Lcd(Regs& r);
  void Panel(Regs& r);
  void SetKeyclick(bool on);
  void DiskTypes(Regs& r);  // 0407h: ES:BX = the ROM's hard disk type directory
  const Profile& profile_;
  Processor& cpu_;
  RealModeMemory mem_;
  FrontPanel* panel_;
  SpeedSelect speed_;
};

}  // namespace machine
