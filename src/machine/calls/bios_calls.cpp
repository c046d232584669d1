/*
 * Turns typed BIOS requests into register sets, raises the software interrupt and unpacks the
 * registers that come back. Each method starts from a fresh Regs, loads the function number and
 * arguments, and goes through Call, which charges the processor's virtual time before the
 * interrupt. Failure travels in the carry flag, which the methods either invert into a bool or
 * hand on in a result struct. No results are kept between calls.
 */
#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/core/power.h"

namespace machine {

Regs BiosCalls::Call(uint8_t n, Regs r) {
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(n, r);
  return r;
}

uint16_t BiosCalls::EquipmentWord() { return Call(0x11, Regs{}).ax; }

uint16_t BiosCalls::BaseMemoryKb() { return Call(0x12, Regs{}).ax; }

// CX takes the high half and DX the low half: 1,000,000 is F4240h, so CX = 000Fh and DX = 4240h. A
// set carry gives false.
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

// CX counts 16-bit words, not bytes, so 8000h moves 64 KB.
platform::BlockMoveResult BiosCalls::BlockMove(platform::FarPtr gdt, uint16_t words) {
  Regs r;
  r.set_ah(0x87);
  r.cx = words;
  r.es = gdt.segment;
  r.si = gdt.offset;
  r = Call(0x15, r);
  return {r.cf, r.ah()};
}

bool BiosCalls::DeviceBusy(uint8_t device) {
  Regs r;
  r.set_ah(0x90);
  r.set_al(device);
  return !Call(0x15, r).cf;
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
  RestartMachine();
}

// CX:DX is joined into one count: 0018h and 00B0h give 1800B0h, or 1,573,040 ticks. AL is handed
// on too, since a standard BIOS clears its midnight flag on this read.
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

namespace {
// INT 1Ah AH=03h, 05h and 06h take their values in CH, CL, DH, DL.
Regs ClockRegs(uint8_t function, uint8_t ch, uint8_t cl, uint8_t dh, uint8_t dl) {
  Regs r;
  r.set_ah(function);
  r.set_ch(ch);
  r.set_cl(cl);
  r.set_dh(dh);
  r.set_dl(dl);
  return r;
}
}  // namespace

void BiosCalls::SetRtcTime(uint8_t h, uint8_t m, uint8_t s, uint8_t dst) {
  Call(0x1A, ClockRegs(0x03, h, m, s, dst));
}

platform::RtcDate BiosCalls::ReadRtcDate() {
  Regs r;
  r.set_ah(0x04);
  r = Call(0x1A, r);
  return {r.cf, r.ch(), r.cl(), r.dh(), r.dl()};
}

void BiosCalls::SetRtcDate(uint8_t century, uint8_t year, uint8_t month, uint8_t day) {
  Call(0x1A, ClockRegs(0x05, century, year, month, day));
}

// AH=06h has no use for DL, hence the 0.
bool BiosCalls::SetAlarm(uint8_t h, uint8_t m, uint8_t s) {
  return !Call(0x1A, ClockRegs(0x06, h, m, s, 0)).cf;
}

void BiosCalls::ResetAlarm() {
  Regs r;
  r.set_ah(0x07);
  Call(0x1A, r);
}

}  // namespace machine
