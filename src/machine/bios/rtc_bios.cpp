#include "machine/bios/rtc_bios.h"
#include "machine/bios/bda.h"
#include "machine/core/bcd.h"

#include <optional>

#include "machine/devices/mc146818.h"

namespace machine {

namespace {

// BIOS data area (0040:xxxx as linear addresses).
constexpr uint32_t kTickCount = bda::kBase + bda::kTickCount;
constexpr uint32_t kMidnight = bda::kBase + bda::kMidnight;
constexpr uint32_t kWaitActive = bda::kBase + bda::kWaitActive;

// Ports.
constexpr uint16_t kCmosIndex = 0x70;
constexpr uint16_t kCmosData = 0x71;
constexpr uint16_t kPicMasterCommand = 0x20;
constexpr uint16_t kPicSlaveCommand = 0xA0;
constexpr uint16_t kPicSlaveMask = 0xA1;
constexpr uint8_t kEoi = 0x20;
constexpr uint8_t kIrq8Mask = 0x01;

// Every access selects its register with NMI masked; afterwards the index is
// left on register D with NMI enabled again.
constexpr uint8_t kNmiOff = 0x80;
constexpr uint8_t kIdleIndex = Mc146818::kRegD;

constexpr uint8_t kCentury = 0x32;  // CMOS byte beside the clock: the century, BCD

// The AT ROM's status values when it finds the clock in an update that never ends.
constexpr uint8_t kInitialA = 0x26;  // 32.768 kHz, 1024 Hz periodic rate
constexpr uint8_t kInitialB = 0x82;  // SET, 24-hour, BCD

constexpr Nanos kPollStep = 20 * kMicro;

}  // namespace

uint8_t RtcBios::CmosRead(uint8_t reg) {
  ports_.Out(kCmosIndex, reg | kNmiOff);
  const uint8_t v = ports_.In(kCmosData);
  ports_.Out(kCmosIndex, kIdleIndex);
  return v;
}

void RtcBios::CmosWrite(uint8_t reg, uint8_t value) {
  ports_.Out(kCmosIndex, reg | kNmiOff);
  ports_.Out(kCmosData, value);
  ports_.Out(kCmosIndex, kIdleIndex);
}

bool RtcBios::ClockRunning() {
  return (CmosRead(Mc146818::kRegA) & Mc146818::kDvMask) == Mc146818::kDvRunning;
}

bool RtcBios::WaitWhileUpdating() {
  for (Nanos waited = 0; waited <= kUpdateTimeout; waited += kPollStep) {
    if (!(CmosRead(Mc146818::kRegA) & Mc146818::kUip)) return true;
    cpu_.Consume(kPollStep);
  }
  return false;
}

void RtcBios::InitialiseStatus() {
  CmosWrite(Mc146818::kRegA, kInitialA);
  CmosWrite(Mc146818::kRegB, kInitialB);
  CmosRead(Mc146818::kRegC);
  CmosRead(Mc146818::kRegD);
}

uint32_t RtcBios::Ticks() {
  return static_cast<uint32_t>(mem_.Read(kTickCount)) |
         static_cast<uint32_t>(mem_.Read(kTickCount + 1)) << 8 |
         static_cast<uint32_t>(mem_.Read(kTickCount + 2)) << 16 |
         static_cast<uint32_t>(mem_.Read(kTickCount + 3)) << 24;
}

void RtcBios::Int1A(Regs& r) {
  using C = Mc146818;
  switch (r.ah()) {
    case 0x00: {  // read the tick count; the midnight flag is handed over once
      const uint32_t ticks = Ticks();
      r.cx = static_cast<uint16_t>(ticks >> 16);
      r.dx = static_cast<uint16_t>(ticks & 0xFFFF);
      r.set_al(mem_.Read(kMidnight));
      mem_.Write(kMidnight, 0);
      r.cf = false;
      return;
    }
    case 0x01: {  // set the tick count
      const uint32_t ticks = static_cast<uint32_t>(r.cx) << 16 | r.dx;
      for (int i = 0; i < 4; ++i) {
        mem_.Write(kTickCount + static_cast<uint32_t>(i), static_cast<uint8_t>(ticks >> (8 * i)));
      }
      mem_.Write(kMidnight, 0);
      r.cf = false;
      return;
    }
    case 0x02:  // read the clock time
      if (!ClockRunning() || !WaitWhileUpdating()) {
        r.cf = true;
        return;
      }
      r.set_dh(CmosRead(C::kSeconds));
      r.set_cl(CmosRead(C::kMinutes));
      r.set_ch(CmosRead(C::kHours));
      r.set_dl(CmosRead(C::kRegB) & C::kDse);
      r.cf = false;
      return;
    case 0x03:  // set the clock time
      if (!WaitWhileUpdating()) InitialiseStatus();
      CmosWrite(C::kRegB, CmosRead(C::kRegB) | C::kSet);
      CmosWrite(C::kSeconds, r.dh());
      CmosWrite(C::kMinutes, r.cl());
      CmosWrite(C::kHours, r.ch());
      // BCD and 24-hour, as the values given are; update interrupt and square wave off.
      CmosWrite(C::kRegB, static_cast<uint8_t>((CmosRead(C::kRegB) & (C::kPie | C::kAie)) |
                                               C::k24Hour | (r.dl() & C::kDse)));
      r.cf = false;
      return;
    case 0x04:  // read the clock date
      if (!ClockRunning() || !WaitWhileUpdating()) {
        r.cf = true;
        return;
      }
      r.set_dl(CmosRead(C::kDay));
      r.set_dh(CmosRead(C::kMonth));
      r.set_cl(CmosRead(C::kYear));
      r.set_ch(CmosRead(kCentury));
      r.cf = false;
      return;
    case 0x05: {  // set the clock date
      if (!WaitWhileUpdating()) InitialiseStatus();
      CmosWrite(C::kRegB, CmosRead(C::kRegB) | C::kSet);
      auto century = CheckedFromBcd(r.ch());
      auto year = CheckedFromBcd(r.cl());
      auto month = CheckedFromBcd(r.dh());
      auto day = CheckedFromBcd(r.dl());
      if (century && year && month && day && *month >= 1 && *month <= 12 && *day >= 1) {
        // The chip counts the day of the week but does not work it out.
        CmosWrite(C::kDayOfWeek, static_cast<uint8_t>(DayOfWeek(
                                     RtcDateTime{*century * 100 + *year, *month, *day, 0, 0, 0})));
      }
      CmosWrite(C::kDay, r.dl());
      CmosWrite(C::kMonth, r.dh());
      CmosWrite(C::kYear, r.cl());
      CmosWrite(kCentury, r.ch());
      CmosWrite(C::kRegB, CmosRead(C::kRegB) & static_cast<uint8_t>(~C::kSet));
      r.cf = false;
      return;
    }
    case 0x06:  // set the alarm: INT 4Ah each time the clock reaches it
      if ((CmosRead(C::kRegB) & C::kAie) || !ClockRunning()) {
        r.cf = true;
        return;
      }
      if (!WaitWhileUpdating()) InitialiseStatus();
      CmosWrite(C::kAlarmSeconds, r.dh());
      CmosWrite(C::kAlarmMinutes, r.cl());
      CmosWrite(C::kAlarmHours, r.ch());
      ports_.Out(kPicSlaveMask, ports_.In(kPicSlaveMask) & static_cast<uint8_t>(~kIrq8Mask));
      CmosWrite(C::kRegB, static_cast<uint8_t>(
                              (CmosRead(C::kRegB) & static_cast<uint8_t>(~C::kSet)) | C::kAie));
      r.cf = false;
      return;
    case 0x07:  // cancel the alarm
      CmosWrite(C::kRegB,
                CmosRead(C::kRegB) & static_cast<uint8_t>(~(C::kSet | C::kAie | C::kSqwe)));
      r.cf = false;
      return;
    default:
      return;  // not a function of this ROM
  }
}

void RtcBios::Int70(Regs&) {
  using C = Mc146818;
  // Register C may gain a flag while the last one is handled; the loop ends
  // when a read finds nothing enabled (bounded against a clock gone wild).
  for (int pass = 0; pass < 8; ++pass) {
    const uint8_t pending = CmosRead(C::kRegC) & CmosRead(C::kRegB);
    if (!(pending & (C::kPf | C::kAf))) break;
    if ((pending & C::kPf) && !(mem_.Read(kWaitActive) & 0x01)) {
      // No event wait is counting the periodic interrupt: switch it off
      // rather than take it a thousand times a second for nothing.
      CmosWrite(C::kRegB, CmosRead(C::kRegB) & static_cast<uint8_t>(~C::kPie));
    }
    if (pending & C::kAf) {
      Regs alarm;
      cpu_.Interrupt(0x4A, alarm);
    }
  }
  ports_.Out(kPicSlaveCommand, kEoi);
  ports_.Out(kPicMasterCommand, kEoi);
}

}  // namespace machine
