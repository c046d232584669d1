#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/machine.h"

namespace machine {

Regs BiosCalls::Call(uint8_t n, Regs r) {
  m_.Consume(kBiosCallCost);
  m_.Interrupt(n, r);
  return r;
}

uint16_t BiosCalls::EquipmentWord() { return Call(0x11, Regs{}).ax; }

uint16_t BiosCalls::BaseMemoryKb() { return Call(0x12, Regs{}).ax; }

bool BiosCalls::Wait(uint32_t microseconds) {
  Regs r;
  r.set_ah(0x86);
  r.cx = static_cast<uint16_t>(microseconds >> 16);
  r.dx = static_cast<uint16_t>(microseconds & 0xFFFF);
  return !Call(0x15, r).cf;
}

uint16_t BiosCalls::ExtendedMemoryKb() {
  Regs r;
  r.set_ah(0x88);
  return Call(0x15, r).ax;
}

platform::BlockMoveResult BiosCalls::BlockMove(platform::FarPtr gdt, uint16_t words) {
  Regs r;
  r.set_ah(0x87);
  r.cx = words;
  r.es = gdt.segment;
  r.si = gdt.offset;
  r = Call(0x15, r);
  return {r.cf, r.ah()};
}

void BiosCalls::DeviceBusy(uint8_t device) {
  Regs r;
  r.set_ah(0x90);
  r.set_al(device);
  Call(0x15, r);
}

platform::VendorResult BiosCalls::Vendor(uint16_t ax, uint8_t bl, platform::FarPtr text) {
  Regs r;
  r.ax = ax;
  r.set_bl(bl);
  r.ds = text.segment;
  r.si = text.offset;
  r = Call(0x15, r);
  return {r.ax, {r.es, r.bx}};
}

void BiosCalls::Bootstrap() {
  Call(0x19, Regs{});
  // The loader does not return; a machine without one restarts.
  m_.Reset();
}

platform::TickCount BiosCalls::ReadTicks() {
  Regs r;
  r.set_ah(0x00);
  r = Call(0x1A, r);
  return {static_cast<uint32_t>(r.cx) << 16 | r.dx, r.al()};
}

void BiosCalls::SetTicks(uint32_t ticks) {
  Regs r;
  r.set_ah(0x01);
  r.cx = static_cast<uint16_t>(ticks >> 16);
  r.dx = static_cast<uint16_t>(ticks & 0xFFFF);
  Call(0x1A, r);
}

platform::RtcTime BiosCalls::ReadRtcTime() {
  Regs r;
  r.set_ah(0x02);
  r = Call(0x1A, r);
  return {r.cf, r.ch(), r.cl(), r.dh(), r.dl()};
}

void BiosCalls::SetRtcTime(uint8_t h, uint8_t m, uint8_t s, uint8_t dst) {
  Regs r;
  r.set_ah(0x03);
  r.set_ch(h);
  r.set_cl(m);
  r.set_dh(s);
  r.set_dl(dst);
  Call(0x1A, r);
}

platform::RtcDate BiosCalls::ReadRtcDate() {
  Regs r;
  r.set_ah(0x04);
  r = Call(0x1A, r);
  return {r.cf, r.ch(), r.cl(), r.dh(), r.dl()};
}

void BiosCalls::SetRtcDate(uint8_t century, uint8_t year, uint8_t month, uint8_t day) {
  Regs r;
  r.set_ah(0x05);
  r.set_ch(century);
  r.set_cl(year);
  r.set_dh(month);
  r.set_dl(day);
  Call(0x1A, r);
}

bool BiosCalls::SetAlarm(uint8_t h, uint8_t m, uint8_t s) {
  Regs r;
  r.set_ah(0x06);
  r.set_ch(h);
  r.set_cl(m);
  r.set_dh(s);
  return !Call(0x1A, r).cf;
}

void BiosCalls::ResetAlarm() {
  Regs r;
  r.set_ah(0x07);
  Call(0x1A, r);
}

}  // namespace machine
