#include "machine/bios/system_bios.h"

#include <algorithm>

#include "machine/bios/bda.h"
#include "machine/bios/vendor_bios.h"
#include "machine/core/layout.h"
#include "machine/core/power.h"

namespace machine {

namespace {
constexpr uint16_t kBda = layout::kBdaSegment;
using bda::kEquipment;
using bda::kMemorySize;
using bda::kWaitActive;  // bit 0: an INT 15h AH=86h wait is running

// INT 15h status codes.
constexpr uint8_t kUnsupported = 0x86;
constexpr uint8_t kMoveException = 0x02;
constexpr uint8_t kMoveParity = 0x01;

// Port 61h as the block move reads it after the copy.
constexpr uint16_t kSystemControlPort = 0x61;
constexpr uint8_t kControlBits = 0x0F;     // bits 0-3 read back as written
constexpr uint8_t kChecksOff = 0x0C;       // bits 3-2: channel and parity check disabled
constexpr uint8_t kChannelLatched = 0x40;  // an I/O channel check occurred
constexpr uint8_t kParityLatched = 0x80;   // a parity error occurred

void Fail(Regs& r, uint8_t status) {
  r.set_ah(status);
  r.cf = true;
}
}  // namespace

void SystemBios::Int11(Regs& r) { r.ax = mem_.Read16(kBda, kEquipment); }

void SystemBios::Int12(Regs& r) { r.ax = mem_.Read16(kBda, kMemorySize); }

void SystemBios::Int19(Regs&) { RestartMachine(); }

void SystemBios::Int15(Regs& r) {
  r.cf = false;
  switch (r.ah()) {
    case 0x04:
    case 0x06:
    case 0x07:
      vendor_.Call(r);
      return;
    case 0x86:
      Wait(r);
      return;
    case 0x87:
      BlockMove(r);
      return;
    case 0x88:
      r.ax = extended_kb_;
      return;
    case 0x90:  // device busy: nothing to do while waiting
    case 0x91:  // interrupt complete
      r.set_ah(0);
      return;
    default:
      Fail(r, kUnsupported);
      return;
  }
}

void SystemBios::Wait(Regs& r) {
  uint8_t active = mem_.Read8(kBda, kWaitActive);
  if (active & 1) {
    Fail(r, kUnsupported);
    return;
  }
  mem_.Write8(kBda, kWaitActive, active | 1);
  Nanos microseconds = (static_cast<Nanos>(r.cx) << 16) | r.dx;
  // The AT BIOS waits with interrupts enabled, counting the RTC's periodic
  // interrupt; the machine's clock stands in for that count.
  bool saved_if = cpu_.interrupts_enabled();
  cpu_.set_interrupts_enabled(true);
  Nanos remaining = microseconds * kMicro;
  while (remaining > 0) {
    Nanos step = std::min<Nanos>(remaining, kMilli);
    cpu_.Consume(step);
    remaining -= step;
  }
  cpu_.set_interrupts_enabled(saved_if);
  mem_.Write8(kBda, kWaitActive, mem_.Read8(kBda, kWaitActive) & 0xFE);
  r.set_ah(0);
}

void SystemBios::BlockMove(Regs& r) {
  // The descriptor table at ES:SI: source at +10h, target at +18h, each a
  // limit word, a 24-bit base and an access byte that must say "data,
  // writable, present" (93h).
  struct Descriptor {
    uint16_t limit;
    uint32_t base;
    uint8_t access;
  };
  auto read = [&](uint16_t at) {
    uint16_t off = static_cast<uint16_t>(r.si + at);
    Descriptor d;
    d.limit = mem_.Read16(r.es, off);
    d.base = static_cast<uint32_t>(mem_.Read8(r.es, static_cast<uint16_t>(off + 2))) |
             (static_cast<uint32_t>(mem_.Read8(r.es, static_cast<uint16_t>(off + 3))) << 8) |
             (static_cast<uint32_t>(mem_.Read8(r.es, static_cast<uint16_t>(off + 4))) << 16);
    d.access = mem_.Read8(r.es, static_cast<uint16_t>(off + 5));
    return d;
  };
  Descriptor source = read(0x10);
  Descriptor target = read(0x18);
  uint32_t bytes = static_cast<uint32_t>(r.cx) * 2;
  bool table_ok = r.cx <= 0x8000 && source.access == 0x93 && target.access == 0x93 &&
                  (bytes == 0 || (source.limit >= bytes - 1 && target.limit >= bytes - 1));
  // The 286 has no paging: where no memory answers the move reads FFh and
  // its writes are lost, as on the bus; only an address past the 16 MB of
  // the descriptors' reach cannot be moved.
  auto in_memory = [&](uint32_t base) { return base + bytes <= MemoryBus::kSize; };
  if (!table_ok || !in_memory(source.base) || !in_memory(target.base)) {
    Fail(r, kMoveException);
    return;
  }
  for (const uint32_t end : {source.base, target.base}) {
    if (end >= WorkWatch::kExtendedBase && mem_.bus().KindAt(end) == MemoryBus::Kind::kRam) {
      cpu_.work().NoteExtendedMemory(end, cpu_.Now());
    }
  }
  bool saved_a20 = mem_.bus().A20();
  mem_.bus().SetA20(true);
  for (uint32_t i = 0; i < bytes; ++i) {
    mem_.bus().Write(target.base + i, mem_.bus().Read(source.base + i));
  }
  mem_.bus().SetA20(saved_a20);
  // About a microsecond a word at 6 MHz, plus the mode switches.
  cpu_.Consume(static_cast<Nanos>(r.cx) * kMicro + 200 * kMicro);
  // A parity or channel check found latched after the copy is reported and
  // cleared (checks disabled and enabled again), so no latch is left set for
  // the next program.
  uint8_t control = ports_.In(kSystemControlPort);
  if (control & (kParityLatched | kChannelLatched)) {
    control &= kControlBits;
    ports_.Out(kSystemControlPort, control | kChecksOff);
    ports_.Out(kSystemControlPort, control & static_cast<uint8_t>(~kChecksOff));
    Fail(r, kMoveParity);
    return;
  }
  r.set_ah(0);
}

}  // namespace machine
