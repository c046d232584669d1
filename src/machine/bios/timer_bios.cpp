/*
 * Runs the timer tick on state kept wholly in the BIOS data area, so programs that read or set the
 * tick and motor counts share them with this handler.
 */
#include "machine/bios/timer_bios.h"

#include "machine/bios/bda.h"
#include "machine/core/layout.h"
#include "machine/core/power.h"

namespace machine {

namespace {
constexpr uint16_t kBda = layout::kBdaSegment;
using bda::kMidnight;
using bda::kMotorCount;
using bda::kMotorStatus;
using bda::kTickCount;
}  // namespace

void TimerBios::Int08(Regs&) {
  uint32_t ticks = static_cast<uint32_t>(mem_.Read16(kBda, kTickCount)) |
                   (static_cast<uint32_t>(mem_.Read16(kBda, kTickCount + 2)) << 16);
  ++ticks;
  // Reaching a full day restarts the count at 0; the flag is set rather than counted, so two
  // unread midnights look like one.
  if (ticks >= bda::kTicksPerDay) {
    ticks = 0;
    mem_.Write8(kBda, kMidnight, 1);
  }
  mem_.Write16(kBda, kTickCount, static_cast<uint16_t>(ticks & 0xFFFF));
  mem_.Write16(kBda, kTickCount + 2, static_cast<uint16_t>(ticks >> 16));
  // Diskette motor time-out: when the count runs out the motors go off.
  uint8_t motor = mem_.Read8(kBda, kMotorCount);
  // A count already at 0 stays there; decrementing it would wrap to 255.
  if (motor != 0) {
    mem_.Write8(kBda, kMotorCount, --motor);
    if (motor == 0) {
      mem_.Write8(kBda, kMotorStatus, mem_.Read8(kBda, kMotorStatus) & 0xF0);
      ports_.Out(0x3F2, 0x0C);
    }
  }
  Regs user;
  cpu_.Interrupt(0x1C, user);
  // The end of interrupt goes out last, so the controller holds back further ticks while the INT
  // 1Ch hook runs.
  ports_.Out(0x20, 0x20);
}

}  // namespace machine
