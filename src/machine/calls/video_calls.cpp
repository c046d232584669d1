/*
 * Each video request fills a register block and passes it to one helper, which charges the BIOS
 * call cost and raises INT 10h. The block travels by value, so a request that wants an answer has
 * to read the returned copy, not the one it filled.
 */
#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/core/power.h"

namespace machine {

Regs VideoCalls::Call(Regs r) {
  cpu_.Consume(kBiosCallCost);
  cpu_.Interrupt(0x10, r);
  return r;
}

void VideoCalls::SetMode(uint8_t mode) {
  Regs r;
  // Writes AH and AL together: AH becomes 0, the set-mode function, so mode 03h gives AX=0003h.
  r.ax = mode;
  Call(r);
}

void VideoCalls::SetCursorShape(uint16_t shape) {
  Regs r;
  r.set_ah(0x01);
  r.cx = shape;
  Call(r);
}

void VideoCalls::SetCursorPosition(uint8_t row, uint8_t column) {
  Regs r;
  r.set_ah(0x02);
  r.set_dh(row);
  r.set_dl(column);
  Call(r);
}

platform::CursorInfo VideoCalls::ReadCursor() {
  Regs r;
  r.set_ah(0x03);
  r = Call(r);
  return {r.dh(), r.dl(), r.cx};
}

namespace {
// AH=06h and AH=07h take the same registers.
Regs ScrollRegs(uint8_t function, uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                uint8_t bottom, uint8_t right) {
  // CH,CL and DH,DL are the window's corners, both inside it; by BIOS convention a line count of 0
  // blanks the whole window.
  Regs r;
  r.set_ah(function);
  r.set_al(lines);
  r.set_bh(attribute);
  r.set_ch(top);
  r.set_cl(left);
  r.set_dh(bottom);
  r.set_dl(right);
  return r;
}
}  // namespace

void VideoCalls::ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                          uint8_t bottom, uint8_t right) {
  Call(ScrollRegs(0x06, lines, attribute, top, left, bottom, right));
}

void VideoCalls::ScrollDown(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                            uint8_t bottom, uint8_t right) {
  Call(ScrollRegs(0x07, lines, attribute, top, left, bottom, right));
}

uint16_t VideoCalls::ReadCharAttr() {
  Regs r;
  r.set_ah(0x08);
  // AL is the character and AH its attribute: an 'A' in attribute 07h returns 0741h.
  return Call(r).ax;
}

void VideoCalls::WriteCharAttr(uint8_t character, uint8_t attribute, uint16_t count) {
  Regs r;
  r.set_ah(0x09);
  r.set_al(character);
  r.set_bl(attribute);
  r.cx = count;
  Call(r);
}

void VideoCalls::Teletype(uint8_t character) {
  Regs r;
  r.set_ah(0x0E);
  r.set_al(character);
  Call(r);
}

void VideoCalls::SetBorder(uint8_t colour) {
  Regs r;
  r.set_ah(0x0B);
  r.set_bl(colour);
  Call(r);
}

uint8_t VideoCalls::CurrentMode() {
  Regs r;
  r.set_ah(0x0F);
  return Call(r).al();
}

}  // namespace machine
