// Motorola MC146818 real time clock with 64 bytes of battery-backed RAM, as
// the AT has it at ports 70h (index, NMI mask in bit 7) and 71h (data), its
// interrupt output on IRQ 8.
//
// Time is not ticked: the register contents are brought up to date from the
// virtual clock whenever they are looked at, and an event is scheduled only
// when an interrupt could be raised at a later moment.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"
#include "machine/core/scheduler.h"

namespace machine {

// A calendar moment as people write it; `year` is the full year.
struct RtcDateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const RtcDateTime&, const RtcDateTime&) = default;
};

// Seconds since 1970-01-01 00:00:00 of the proleptic Gregorian calendar, and back.
int64_t SecondsFromDateTime(const RtcDateTime& t);
RtcDateTime DateTimeFromSeconds(int64_t seconds);
// 1 = Sunday ... 7 = Saturday, as the chip counts the day of the week.
int DayOfWeek(const RtcDateTime& t);

// Hardware faults for the diagnostics to find.
struct Mc146818Faults {
  bool stopped = false;          // the oscillator is dead: time never moves, DV reads as set
  bool fast = false;             // the time base runs a quarter fast
  bool alarm_not_wired = false;  // flags set as usual but IRQ 8 is never driven
  friend bool operator==(const Mc146818Faults&, const Mc146818Faults&) = default;
};

class Mc146818 : public PortDevice {
 public:
  static constexpr int kRegisterCount = 64;

  // Register numbers.
  static constexpr uint8_t kSeconds = 0x00;
  static constexpr uint8_t kAlarmSeconds = 0x01;
  static constexpr uint8_t kMinutes = 0x02;
  static constexpr uint8_t kAlarmMinutes = 0x03;
  static constexpr uint8_t kHours = 0x04;
  static constexpr uint8_t kAlarmHours = 0x05;
  static constexpr uint8_t kDayOfWeek = 0x06;
  static constexpr uint8_t kDay = 0x07;
  static constexpr uint8_t kMonth = 0x08;
  static constexpr uint8_t kYear = 0x09;
  static constexpr uint8_t kRegA = 0x0A;
  static constexpr uint8_t kRegB = 0x0B;
  static constexpr uint8_t kRegC = 0x0C;
  static constexpr uint8_t kRegD = 0x0D;

  // Register A bits.
  static constexpr uint8_t kUip = 0x80;        // update in progress (read-only)
  static constexpr uint8_t kDvMask = 0x70;     // divider select
  static constexpr uint8_t kDvRunning = 0x20;  // 32.768 kHz time base, running
  static constexpr uint8_t kRsMask = 0x0F;     // periodic rate select
  // Register B bits.
  static constexpr uint8_t kSet = 0x80;     // updates frozen while the time is set
  static constexpr uint8_t kPie = 0x40;     // periodic interrupt enable
  static constexpr uint8_t kAie = 0x20;     // alarm interrupt enable
  static constexpr uint8_t kUie = 0x10;     // update-ended interrupt enable
  static constexpr uint8_t kSqwe = 0x08;    // square wave output enable
  static constexpr uint8_t kDm = 0x04;      // data mode: 1 binary, 0 BCD
  static constexpr uint8_t k24Hour = 0x02;  // 1 = 24-hour mode
  static constexpr uint8_t kDse = 0x01;     // daylight saving enable
  // Register C bits.
  static constexpr uint8_t kIrqf = 0x80;  // an enabled flag is set: IRQ asserted
  static constexpr uint8_t kPf = 0x40;    // periodic edge seen
  static constexpr uint8_t kAf = 0x20;    // alarm matched
  static constexpr uint8_t kUf = 0x10;    // update ended
  // Register D bits.
  static constexpr uint8_t kVrt = 0x80;  // RAM and time valid (battery good)

  // 12-hour mode: bit 7 of the hours (and alarm hours) register means PM.
  static constexpr uint8_t kPm = 0x80;
  // An alarm byte from C0h up matches every value.
  static constexpr uint8_t kAlarmDontCare = 0xC0;

  // The update in progress flag rises this long before the time changes.
  static constexpr Nanos kUipLead = 244 * kMicro + 1984 * kMicro;

  using Faults = Mc146818Faults;

  Mc146818(Scheduler& scheduler, IrqLine irq8, Faults faults = {});
  ~Mc146818() override;
  Mc146818(const Mc146818&) = delete;
  Mc146818& operator=(const Mc146818&) = delete;

  // Offset 0 = port 70h (index, write-only), 1 = port 71h (data).
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  // As Read, but reading register C does not clear it nor register D set VRT.
  uint8_t Peek(uint16_t offset) override;

  // The chip's RESET input (power-good on the board): interrupt enables and
  // flags are cleared, time and RAM are kept.
  void Reset();

  // Contents kept by the battery between runs. `battery_good` false: the
  // power was lost and VRT reads 0 until register D is read once.
  void LoadImage(std::span<const uint8_t, kRegisterCount> bytes, bool battery_good);
  // The 64 bytes as they stand now (C and D as a Peek gives them).
  std::array<uint8_t, kRegisterCount> Snapshot();
  // A program wrote a register since the last ClearDirty.
  bool dirty() const { return dirty_; }
  void ClearDirty() { dirty_ = false; }

  // Sets the time registers in the format register B selects (year modulo
  // 100, the day of the week from the date); the next update comes
  // `next_update_in` from now. Not a program write: does not make it dirty.
  void SetDateTime(const RtcDateTime& t, Nanos next_update_in = kSecond);
  // The time registers decoded; the year is the chip's two digits (0..99).
  // Nothing when a field is out of range.
  std::optional<RtcDateTime> DateTime();

  // A register as a read or write through port 71h would find it, without
  // moving the index the program left in port 70h. PeekRegister has no side
  // effects; PokeRegister counts as a program write.
  uint8_t PeekRegister(uint8_t reg) { return ReadRegister(reg & 0x3F, false); }
  void PokeRegister(uint8_t reg, uint8_t value) { WriteRegister(reg & 0x3F, value); }

  uint8_t index() const { return index_; }
  bool irq_asserted() const { return line_; }
  const Faults& faults() const { return faults_; }

 private:
  uint8_t ReadRegister(uint8_t reg, bool side_effects);
  void WriteRegister(uint8_t reg, uint8_t value);
  bool Running() const;
  // Oscillator ticks since origin_ at virtual time t (floor).
  int64_t TicksAt(Nanos t) const;
  // The earliest virtual time at which TicksAt reaches n.
  Nanos TimeOfTick(int64_t n) const;
  int64_t PeriodicTicks() const;  // 0 when the periodic rate is off
  // Starts the divider chain now: first update half a second later.
  void StartDivider(Nanos at);
  // Applies the updates and periodic edges up to now.
  void CatchUp();
  void EncodeDateTime(const RtcDateTime& t);
  std::optional<RtcDateTime> DecodeDateTime() const;
  void AdvanceOneSecond();
  void AdvanceBulk(int64_t seconds);
  void MatchAlarm();
  bool UpdateInProgress();
  uint8_t CurrentC() const;
  void UpdateIrq();
  void Reschedule();

  Scheduler& scheduler_;
  IrqLine irq_;
  Faults faults_;
  int64_t osc_hz_;  // oscillator ticks per second of virtual time
  std::array<uint8_t, kRegisterCount> regs_{};
  uint8_t index_ = 0;
  uint8_t flags_ = 0;  // PF, AF, UF latched until register C is read
  bool vrt_ = true;
  bool line_ = false;
  bool dirty_ = false;
  bool running_ = false;
  Nanos origin_ = 0;           // virtual time the divider chain started
  int64_t updates_done_ = 0;   // update cycles applied since origin_
  int64_t periodic_mark_ = 0;  // periodic edges accounted for since origin_
  Scheduler::EventId event_ = 0;
};

}  // namespace machine
