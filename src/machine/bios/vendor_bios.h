// The Corvex ROM's INT 15h extensions: AH=04h speed and keyclick, AH=06h
// the front panel LCD, AH=07h the front panel and the console. A profile
// without the extensions leaves AX as it was, as a plain AT BIOS does.
#pragma once

#include "machine/core/regs.h"

namespace machine {

class Machine;
class FrontPanel;

class VendorBios {
 public:
  // `panel` is null on a machine without the front panel.
  VendorBios(Machine& m, FrontPanel* panel) : m_(m), panel_(panel) {}
  void Call(Regs& r);

 private:
  void Speed(Regs& r);
  void Lcd(Regs& r);
  void Panel(Regs& r);
  void SetKeyclick(bool on);
  void DiskTypes(Regs& r);  // 0407h: ES:BX = the ROM's hard disk type directory
  Machine& m_;
  FrontPanel* panel_;
};

}  // namespace machine
