/*
 * Turns the program's DOS requests into INT 21h on the emulated processor: a method loads a
 * register set, Call raises the interrupt, and the answer is picked out of the registers that come
 * back. Text and input buffers live in host memory, which a segment:offset pair cannot reach, so
 * they pass through one scratch area in the machine's own memory. That area is shared, so its
 * contents hold only until the next call that places a buffer.
 */
#include <algorithm>

#include "machine/calls/calls.h"
#include "machine/calls/costs.h"
#include "machine/core/layout.h"
#include "machine/core/power.h"

namespace machine {

// The register set is a copy: the interrupt changes it in place, and callers see results only
// through the return value.
Regs DosCalls::Call(Regs r) {
  cpu_.Consume(kDosCallCost);
  cpu_.Interrupt(0x21, r);
  return r;
}

// Copies at most the scratch area's size, silently dropping the rest, and points DS:DX at the
// copy. Callers needing a terminator must leave room for it.
void DosCalls::PlaceBuffer(Regs& r, std::span<const uint8_t> bytes) {
  size_t n = std::min<size_t>(bytes.size(), layout::kDosScratchSize);
  for (size_t i = 0; i < n; ++i) {
    mem_.Write8(layout::kDosScratchSegment, static_cast<uint16_t>(i), bytes[i]);
  }
  r.ds = layout::kDosScratchSegment;
  r.dx = 0;
}

uint8_t DosCalls::ReadCharEcho() {
  Regs r;
  r.set_ah(0x01);
  return Call(r).al();
}

void DosCalls::WriteChar(uint8_t character) {
  Regs r;
  r.set_ah(0x02);
  r.set_dl(character);
  Call(r);
}

bool DosCalls::DirectConsoleInput(uint8_t* character) {
  Regs r;
  r.set_ah(0x06);
  r.set_dl(0xFF);
  r = Call(r);
  // DL = FFh makes function 06h an input poll; the zero flag set means no key was waiting, and the
  // caller's byte stays untouched.
  if (r.zf) return false;
  if (character) *character = r.al();
  return true;
}

void DosCalls::DirectConsoleOutput(uint8_t character) {
  Regs r;
  r.set_ah(0x06);
  r.set_dl(character);
  Call(r);
}

uint8_t DosCalls::ReadCharRaw() {
  Regs r;
  r.set_ah(0x07);
  return Call(r).al();
}

uint8_t DosCalls::ReadCharNoEcho() {
  Regs r;
  r.set_ah(0x08);
  return Call(r).al();
}

void DosCalls::WriteString(std::span<const uint8_t> text) {
  // The text goes to DOS up to its '$'; one that has none gets one.
  auto end = std::find(text.begin(), text.end(), static_cast<uint8_t>('$'));
  // One byte is held back so that the '$' still fits after the longest text.
  size_t length = std::min<size_t>(static_cast<size_t>(end - text.begin()),
                                   layout::kDosScratchSize - 1);
  Regs r;
  r.set_ah(0x09);
  PlaceBuffer(r, text.subspan(0, length));
  mem_.Write8(layout::kDosScratchSegment, static_cast<uint16_t>(length), '$');
  Call(r);
}

void DosCalls::BufferedInput(std::span<uint8_t> buffer) {
  if (buffer.size() < 3) return;
  size_t size = std::min<size_t>(buffer.size(), layout::kDosScratchSize);
  Regs r;
  r.set_ah(0x0A);
  PlaceBuffer(r, buffer.subspan(0, size));
  // DOS never writes past the size byte's promise; keep that within the span.
  mem_.Write8(layout::kDosScratchSegment, 0,
            static_cast<uint8_t>(std::min<size_t>(buffer[0], size - 2)));
  Call(r);
  // Byte 0, the capacity, is not copied back, so the caller keeps its own figure even when a
  // smaller one went to DOS: a 3-byte buffer claiming 80 is offered as 1.
  for (size_t i = 1; i < size; ++i) {
    buffer[i] = mem_.Read8(layout::kDosScratchSegment, static_cast<uint16_t>(i));
  }
}

bool DosCalls::InputStatus() {
  Regs r;
  r.set_ah(0x0B);
  return Call(r).al() == 0xFF;
}

uint8_t DosCalls::FlushAndRead(uint8_t function) {
  Regs r;
  r.set_ah(0x0C);
  r.set_al(function);
  // Function 06h reads only with FFh in DL; another value would be printed.
  if (function == 0x06) r.set_dl(0xFF);
  return Call(r).al();
}

void DosCalls::SetVector(uint8_t number, platform::FarPtr handler) {
  Regs r;
  r.set_ah(0x25);
  r.set_al(number);
  r.ds = handler.segment;
  r.dx = handler.offset;
  Call(r);
}

platform::FarPtr DosCalls::GetVector(uint8_t number) {
  Regs r;
  r.set_ah(0x35);
  r.set_al(number);
  r = Call(r);
  return {r.es, r.bx};
}

platform::DosDate DosCalls::GetDate() {
  Regs r;
  r.set_ah(0x2A);
  r = Call(r);
  // AL carries the day of the week, which SetDate does not pass because DOS works it out.
  return {r.cx, r.dh(), r.dl(), r.al()};
}

bool DosCalls::SetDate(const platform::DosDate& date) {
  Regs r;
  r.set_ah(0x2B);
  r.cx = date.year;
  r.set_dh(date.month);
  r.set_dl(date.day);
  return Call(r).al() == 0;
}

platform::DosTime DosCalls::GetTime() {
  Regs r;
  r.set_ah(0x2C);
  r = Call(r);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

bool DosCalls::SetTime(const platform::DosTime& time) {
  Regs r;
  r.set_ah(0x2D);
  r.set_ch(time.hour);
  r.set_cl(time.minute);
  r.set_dh(time.second);
  r.set_dl(time.hundredths);
  return Call(r).al() == 0;
}

platform::DosMemResult DosCalls::Allocate(uint16_t paragraphs) {
  Regs r;
  r.set_ah(0x48);
  r.bx = paragraphs;
  r = Call(r);
  // Carry decides the reading: clear, AX is the new block's segment; set, AX is the error code and
  // BX the largest block available, in paragraphs.
  return {r.cf, r.ax, r.bx};
}

platform::DosMemResult DosCalls::Resize(uint16_t segment, uint16_t paragraphs) {
  Regs r;
  r.set_ah(0x4A);
  r.es = segment;
  r.bx = paragraphs;
  r = Call(r);
  // Success leaves no segment in AX to rely on, so the caller's own is handed back.
  return {r.cf, r.cf ? r.ax : segment, r.bx};
}

uint16_t DosCalls::GetPsp() {
  Regs r;
  r.set_ah(0x62);
  return Call(r).bx;
}

void DosCalls::Exit(uint8_t code) {
  Regs r;
  r.set_ah(0x4C);
  r.set_al(code);
  Call(r);
  // DOS does not come back from 4Ch; should a hooked vector return, end anyway.
  ExitProgram(code);
}

}  // namespace machine
