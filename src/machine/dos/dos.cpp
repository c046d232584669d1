#include "machine/dos/dos.h"

#include "machine/bios/bda.h"

#include "machine/core/layout.h"
#include "machine/core/power.h"

namespace machine {

namespace {
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kTabStop = 8;
constexpr uint16_t kParagraphsPerKb = 64;
constexpr uint32_t kMaxStringLength = 0x10000;  // 09h without a '$' stops after a segment
// A flush takes at most as many keys as the BIOS data segment could hold:
// buffer pointers a program has left where the tail is never reached must
// not keep it reading for ever.
constexpr int kMaxFlushedKeys = 0x8000;

// The PSP fields a program may look at.
constexpr uint16_t kPspTopOfMemory = 0x02;
constexpr uint16_t kPspTerminateVector = 0x0A;  // INT 22h, 23h, 24h as the program found them
constexpr uint16_t kPspParent = 0x16;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kPspDosCall = 0x50;
constexpr uint16_t kPspCommandTail = 0x80;
}  // namespace

DosServices::DosServices(Processor& cpu, MemoryBus& mem)
    : cpu_(cpu), mem_(mem), arena_(mem), clock_(cpu) {}

void DosServices::Initialise() {
  pending_scan_.reset();
  uint16_t kb = mem_.Read16(layout::kBdaSegment, bda::kMemorySize);
  if (kb > 640) kb = 640;
  if (kb < 64) kb = 64;
  auto end_segment = static_cast<uint16_t>(kb * kParagraphsPerKb);
  psp_ = static_cast<uint16_t>(layout::kDosArenaSegment + 1);
  arena_.Build(end_segment, psp_);
  BuildPsp(end_segment);
  clock_.Initialise();
}

void DosServices::BuildPsp(uint16_t end_segment) {
  for (uint16_t i = 0; i < 0x100; ++i) mem_.Write8(psp_, i, 0);
  mem_.Write8(psp_, 0, 0xCD);  // INT 20h
  mem_.Write8(psp_, 1, 0x20);
  mem_.Write16(psp_, kPspTopOfMemory, end_segment);
  for (uint8_t n = 0; n < 3; ++n) {
    platform::FarPtr v = cpu_.Vector(static_cast<uint8_t>(0x22 + n));
    mem_.Write16(psp_, static_cast<uint16_t>(kPspTerminateVector + 4 * n), v.offset);
    mem_.Write16(psp_, static_cast<uint16_t>(kPspTerminateVector + 4 * n + 2), v.segment);
  }
  mem_.Write16(psp_, kPspParent, psp_);
  mem_.Write16(psp_, kPspEnvironment, 0);  // the program is given no environment
  mem_.Write8(psp_, kPspDosCall, 0xCD);    // INT 21h, RETF
  mem_.Write8(psp_, kPspDosCall + 1, 0x21);
  mem_.Write8(psp_, kPspDosCall + 2, 0xCB);
  mem_.Write8(psp_, kPspCommandTail, 0);  // started without arguments
  mem_.Write8(psp_, kPspCommandTail + 1, kCarriageReturn);
}

void DosServices::Int23(Regs&) { ExitProgram(0); }

void DosServices::Int21(Regs& r) {
  // DOS takes interrupts while it works, as its entry's STI lets it.
  cpu_.set_interrupts_enabled(true);
  Dispatch(r.ah(), r);
}

void DosServices::Dispatch(uint8_t function, Regs& r) {
  switch (function) {
    case 0x00:
      ExitProgram(0);
    case 0x01: {
      uint8_t c = ReadCharacterChecked();
      if (c != 0) ConsoleOutput(c);
      r.set_al(c);
      break;
    }
    case 0x02:
      CheckForBreak();
      ConsoleOutput(r.dl());
      r.set_al(r.dl());
      break;
    case 0x06:
      DirectConsole(r);
      break;
    case 0x07:
      r.set_al(ReadCharacter());
      break;
    case 0x08:
      r.set_al(ReadCharacterChecked());
      break;
    case 0x09:
      PrintString(r);
      break;
    case 0x0A:
      BufferedInput(r);
      break;
    case 0x0B:
      InputStatus(r);
      break;
    case 0x0C:
      FlushAndCall(r);
      break;
    case 0x25:
      cpu_.SetVector(r.al(), {r.ds, r.dx});
      break;
    case 0x2A:
      clock_.GetDate(r);
      break;
    case 0x2B:
      clock_.SetDate(r);
      break;
    case 0x2C:
      clock_.GetTime(r);
      break;
    case 0x2D:
      clock_.SetTime(r);
      break;
    case 0x30:
      r.set_al(kVersionMajor);
      r.set_ah(kVersionMinor);
      r.bx = 0;  // OEM 00h, no serial number
      r.cx = 0;
      break;
    case 0x35: {
      platform::FarPtr v = cpu_.Vector(r.al());
      r.es = v.segment;
      r.bx = v.offset;
      break;
    }
    case 0x48:
    case 0x49:
    case 0x4A:
      Memory(function, r);
      break;
    case 0x4C:
      ExitProgram(r.al());
    case 0x62:
      r.bx = psp_;
      break;
    default:
      r.set_al(0);
      break;
  }
}

// ---- keyboard ----

bool DosServices::CharacterWaiting(uint8_t* character) {
  if (pending_scan_) {
    if (character) *character = *pending_scan_;
    return true;
  }
  Regs k;
  k.set_ah(0x01);
  cpu_.Interrupt(0x16, k);
  if (k.zf) return false;
  // Ctrl-Break leaves a 0000h key; DOS sees it as Ctrl-C.
  if (character) *character = k.ax == 0 ? kCtrlC : k.al();
  return true;
}

uint8_t DosServices::ReadCharacter() {
  if (pending_scan_) {
    uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  Regs k;
  k.set_ah(0x00);
  cpu_.Interrupt(0x16, k);
  if (k.ax == 0) return kCtrlC;
  if (k.al() == 0) pending_scan_ = k.ah();
  return k.al();
}

uint8_t DosServices::ReadCharacterChecked() {
  for (;;) {
    // The second byte of an extended key is a scan code, never a Ctrl-C.
    bool scan_byte = pending_scan_.has_value();
    uint8_t c = ReadCharacter();
    if (c != kCtrlC || scan_byte) return c;
    Break();
  }
}

void DosServices::CheckForBreak() {
  uint8_t c = 0;
  if (pending_scan_ || !CharacterWaiting(&c) || c != kCtrlC) return;
  ReadCharacter();
  Break();
}

void DosServices::Break() {
  // The handler either ends the program or returns, and then the function
  // goes on. The ^C is not echoed.
  Regs b;
  cpu_.Interrupt(0x23, b);
}

void DosServices::FlushInput() {
  pending_scan_.reset();
  for (int n = 0; n < kMaxFlushedKeys; ++n) {
    Regs k;
    k.set_ah(0x01);
    cpu_.Interrupt(0x16, k);
    if (k.zf) return;
    k.set_ah(0x00);
    cpu_.Interrupt(0x16, k);
  }
}

void DosServices::Teletype(uint8_t character) {
  Regs v;
  v.set_ah(0x0E);
  v.set_al(character);
  v.set_bh(0);
  v.set_bl(0x07);
  cpu_.Interrupt(0x10, v);
}

void DosServices::ConsoleOutput(uint8_t character) {
  if (character != kTab) {
    Teletype(character);
    return;
  }
  // The console expands a tab to blanks up to the next multiple of eight
  // columns; the teletype would show the character's glyph instead.
  Regs cursor;
  cursor.set_ah(0x03);
  cursor.set_bh(0);
  cpu_.Interrupt(0x10, cursor);
  uint8_t column = cursor.dl();
  do {
    Teletype(' ');
    ++column;
  } while (column % kTabStop != 0);
}

// ---- console functions ----

void DosServices::DirectConsole(Regs& r) {
  if (r.dl() != 0xFF) {
    Teletype(r.dl());
    r.set_al(r.dl());
    return;
  }
  if (!CharacterWaiting(nullptr)) {
    r.zf = true;
    r.set_al(0);
    return;
  }
  r.zf = false;
  r.set_al(ReadCharacter());
}

void DosServices::PrintString(Regs& r) {
  CheckForBreak();
  uint16_t offset = r.dx;
  for (uint32_t n = 0; n < kMaxStringLength; ++n, ++offset) {
    uint8_t c = mem_.Read8(r.ds, offset);
    if (c == '$') break;
    ConsoleOutput(c);
  }
  r.set_al('$');
}

void DosServices::BufferedInput(Regs& r) {
  // DS:DX: the size of the buffer (characters with the closing CR), the
  // count DOS returns (without the CR), then the characters.
  const uint16_t seg = r.ds;
  const uint16_t base = r.dx;
  uint8_t size = mem_.Read8(seg, base);
  if (size == 0) return;
  uint8_t count = 0;
  auto at = [&](uint8_t i) { return static_cast<uint16_t>(base + 2 + i); };
  for (;;) {
    uint8_t c = ReadCharacterChecked();
    if (c == 0) {
      // Extended keys edit DOS's template, which this DOS does not keep.
      ReadCharacter();
      continue;
    }
    if (c == kCarriageReturn) {
      mem_.Write8(seg, at(count), kCarriageReturn);
      Teletype(kCarriageReturn);
      break;
    }
    if (c == kBackspace) {
      if (count > 0) {
        --count;
        Teletype(kBackspace);
        Teletype(' ');
        Teletype(kBackspace);
      }
      continue;
    }
    if (c == kEscape) {
      // The line is given up: a backslash marks it and typing starts again
      // on the next line.
      count = 0;
      Teletype('\\');
      Teletype(kCarriageReturn);
      Teletype(kLineFeed);
      continue;
    }
    if (count + 1 >= size) {
      Teletype(kBell);  // only the CR still fits
      continue;
    }
    mem_.Write8(seg, at(count), c);
    ++count;
    Teletype(c);
  }
  mem_.Write8(seg, static_cast<uint16_t>(base + 1), count);
}

void DosServices::InputStatus(Regs& r) {
  CheckForBreak();
  r.set_al(CharacterWaiting(nullptr) ? 0xFF : 0x00);
}

void DosServices::FlushAndCall(Regs& r) {
  FlushInput();
  uint8_t function = r.al();
  switch (function) {
    case 0x01:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x0A:
      r.set_ah(function);
      Dispatch(function, r);
      break;
    default:
      r.set_al(0);
      break;
  }
}

void DosServices::Memory(uint8_t function, Regs& r) {
  DosMemoryResult result;
  if (function == 0x48) {
    result = arena_.Allocate(r.bx, psp_);
  } else if (function == 0x49) {
    result = arena_.Free(r.es);
  } else {
    result = arena_.Resize(r.es, r.bx);
  }
  r.cf = !result.ok;
  if (!result.ok) {
    r.ax = result.value;
    if (result.value == static_cast<uint16_t>(DosMemoryError::kNotEnoughMemory)) {
      r.bx = result.largest;
    }
  } else if (function == 0x48) {
    r.ax = result.value;
  }
}

}  // namespace machine
