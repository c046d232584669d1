#include "machine/devices/mc146818.h"
#include "machine/core/bcd.h"

#include <algorithm>

namespace machine {

namespace {

// The chip divides its 32.768 kHz time base down to one update a second.
constexpr int64_t kChipHz = 32768;
constexpr int64_t kHalfSecondTicks = kChipHz / 2;
// The "fast" fault: a time base a quarter above its rating.
constexpr int64_t kFastHz = kChipHz * 5 / 4;
constexpr int64_t kSecondsPerDay = 86400;
// Gaps longer than this are crossed with calendar arithmetic rather than
// second by second; the last day is always stepped so the alarm is seen.
constexpr int64_t kBulkThreshold = 2 * kSecondsPerDay;
// The chip's calendar repeats every 100 years with a leap year every fourth:
// 2000..2099 of the Gregorian calendar follow the same rule.
constexpr int kChipEpochYear = 2000;
constexpr int64_t kChipCenturySeconds = 36525 * kSecondsPerDay;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int ChipDaysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;  // the chip's counter rolls at its own limit
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

}  // namespace

int64_t SecondsFromDateTime(const RtcDateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
         t.second;
}

RtcDateTime DateTimeFromSeconds(int64_t seconds) {
  int64_t z = FloorDiv(seconds, kSecondsPerDay);
  int64_t sod = seconds - z * kSecondsPerDay;
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  RtcDateTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(sod / 3600);
  t.minute = static_cast<int>(sod / 60 % 60);
  t.second = static_cast<int>(sod % 60);
  return t;
}

int DayOfWeek(const RtcDateTime& t) {
  // 1 January 1970 was a Thursday, day 5 when Sunday is 1.
  int64_t days = DaysFromCivil(t.year, t.month, t.day);
  return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

Mc146818::Mc146818(Scheduler& scheduler, IrqLine irq8, Faults faults)
    : scheduler_(scheduler),
      irq_(std::move(irq8)),
      faults_(faults),
      osc_hz_(faults.fast ? kFastHz : kChipHz) {
  // A chip that has never had a battery: nothing in it is valid.
  vrt_ = false;
}

Mc146818::~Mc146818() { scheduler_.Cancel(event_); }

// ---- ports ----

uint8_t Mc146818::Read(uint16_t offset) {
  // Port 70h is write-only on the AT; nothing drives the bus on a read.
  if (offset == 0) return 0xFF;
  return ReadRegister(index_, true);
}

uint8_t Mc146818::Peek(uint16_t offset) {
  if (offset == 0) return 0xFF;
  return ReadRegister(index_, false);
}

void Mc146818::Write(uint16_t offset, uint8_t value) {
  if (offset == 0) {
    // The chip decodes six address bits; bit 7 is the NMI mask latch's
    // beside it (nmi_mask.h).
    index_ = value & 0x3F;
    return;
  }
  WriteRegister(index_, value);
}

// ---- registers ----

uint8_t Mc146818::ReadRegister(uint8_t reg, bool side_effects) {
  CatchUp();
  if (side_effects) UpdateIrq();
  switch (reg) {
    case kRegA:
      return static_cast<uint8_t>(regs_[kRegA] | (UpdateInProgress() ? kUip : 0));
    case kRegC: {
      uint8_t c = CurrentC();
      if (side_effects) {
        flags_ = 0;
        UpdateIrq();
        Reschedule();
      }
      return c;
    }
    case kRegD: {
      uint8_t d = vrt_ ? kVrt : 0;
      // Reading register D is what sets VRT again after a power loss.
      if (side_effects) vrt_ = true;
      return d;
    }
    default:
      return regs_[reg];
  }
}

void Mc146818::WriteRegister(uint8_t reg, uint8_t value) {
  CatchUp();
  switch (reg) {
    case kRegC:
    case kRegD:
      return;  // read-only
    case kRegA: {
      value &= static_cast<uint8_t>(~kUip);
      const int64_t old_period = PeriodicTicks();
      const bool was_running = running_;
      dirty_ |= regs_[kRegA] != value;
      regs_[kRegA] = value;
      running_ = Running();
      if (running_ && !was_running) {
        StartDivider(scheduler_.Now());
      } else if (running_ && PeriodicTicks() != old_period && PeriodicTicks() != 0) {
        // A new rate counts its edges from now; a flag already latched stays.
        periodic_mark_ = FloorDiv(TicksAt(scheduler_.Now()), PeriodicTicks());
      }
      break;
    }
    case kRegB:
      // SET going high also clears UIE, as the RESET pin does: no update
      // ends while the time is being set.
      if ((value & kSet) && !(regs_[kRegB] & kSet)) value &= static_cast<uint8_t>(~kUie);
      dirty_ |= regs_[kRegB] != value;
      regs_[kRegB] = value;
      break;
    default:
      dirty_ |= regs_[reg] != value;
      regs_[reg] = value;
      break;
  }
  UpdateIrq();
  Reschedule();
}

// ---- time ----

bool Mc146818::Running() const {
  // Only divider 010 runs at the rated speed on the AT's 32.768 kHz crystal;
  // the other time-base selections and the reset states are taken as stopped.
  return (regs_[kRegA] & kDvMask) == kDvRunning && !faults_.stopped;
}

int64_t Mc146818::TicksAt(Nanos t) const {
  const int64_t dt = t - origin_;
  const int64_t q = FloorDiv(dt, kSecond);
  const int64_t r = dt - q * kSecond;
  return q * osc_hz_ + r * osc_hz_ / kSecond;
}

Nanos Mc146818::TimeOfTick(int64_t n) const {
  const int64_t a = FloorDiv(n, osc_hz_);
  const int64_t b = n - a * osc_hz_;
  return origin_ + a * kSecond + (b * kSecond + osc_hz_ - 1) / osc_hz_;
}

int64_t Mc146818::PeriodicTicks() const {
  const int rs = regs_[kRegA] & kRsMask;
  if (rs == 0) return 0;
  // Rates 1 and 2 repeat rates 8 and 9 (256 and 128 Hz) on this time base.
  if (rs <= 2) return int64_t{1} << (rs + 6);
  return int64_t{1} << (rs - 1);
}

void Mc146818::StartDivider(Nanos at) {
  origin_ = at;
  updates_done_ = 0;
  periodic_mark_ = 0;
}

void Mc146818::CatchUp() {
  if (!running_) return;
  const int64_t n = TicksAt(scheduler_.Now());
  const int64_t due = n >= kHalfSecondTicks ? (n - kHalfSecondTicks) / kChipHz + 1 : 0;
  if (due > updates_done_) {
    int64_t count = due - updates_done_;
    updates_done_ = due;
    // With SET the update cycles are skipped, not saved up.
    if (!(regs_[kRegB] & kSet)) {
      while (count > kBulkThreshold && !DecodeDateTime()) {
        // Odd register contents settle within a day of counting.
        for (int64_t i = 0; i < kSecondsPerDay; ++i) AdvanceOneSecond();
        count -= kSecondsPerDay;
      }
      if (count > kBulkThreshold) {
        AdvanceBulk(count - kSecondsPerDay);
        count = kSecondsPerDay;
      }
      for (int64_t i = 0; i < count; ++i) {
        AdvanceOneSecond();
        MatchAlarm();
      }
      flags_ |= kUf;
    }
  }
  if (const int64_t p = PeriodicTicks(); p != 0) {
    const int64_t edges = FloorDiv(n, p);
    if (edges > periodic_mark_) {
      flags_ |= kPf;
      periodic_mark_ = edges;
    }
  }
}

void Mc146818::AdvanceOneSecond() {
  const bool binary = regs_[kRegB] & kDm;
  const bool h24 = regs_[kRegB] & k24Hour;
  auto dec = [binary](uint8_t v) -> int { return binary ? v : FromBcd(v); };
  auto enc = [binary](int v) -> uint8_t { return binary ? static_cast<uint8_t>(v) : ToBcd(v); };

  int sec = dec(regs_[kSeconds]) + 1;
  if (sec <= 59) {
    regs_[kSeconds] = enc(sec);
    return;
  }
  regs_[kSeconds] = enc(0);
  int min = dec(regs_[kMinutes]) + 1;
  if (min <= 59) {
    regs_[kMinutes] = enc(min);
    return;
  }
  regs_[kMinutes] = enc(0);
  const uint8_t hr = regs_[kHours];
  int hour = h24 ? dec(hr) : dec(hr & 0x7F) % 12 + ((hr & kPm) ? 12 : 0);
  ++hour;
  bool next_day = hour > 23;
  if (next_day) hour = 0;
  if (h24) {
    regs_[kHours] = enc(hour);
  } else {
    regs_[kHours] =
        static_cast<uint8_t>(enc(hour % 12 == 0 ? 12 : hour % 12) | (hour >= 12 ? kPm : 0));
  }
  if (!next_day) return;
  const int dow = regs_[kDayOfWeek];  // 1..7 in either mode
  regs_[kDayOfWeek] = static_cast<uint8_t>(dow >= 7 || dow < 1 ? 1 : dow + 1);
  const int year = dec(regs_[kYear]);
  const int month = dec(regs_[kMonth]);
  int day = dec(regs_[kDay]) + 1;
  if (day <= ChipDaysInMonth(month, year)) {
    regs_[kDay] = enc(day);
    return;
  }
  regs_[kDay] = enc(1);
  if (month + 1 <= 12) {
    regs_[kMonth] = enc(month + 1);
    return;
  }
  regs_[kMonth] = enc(1);
  regs_[kYear] = enc((year + 1) % 100);
}

void Mc146818::AdvanceBulk(int64_t seconds) {
  RtcDateTime now = *DecodeDateTime();  // the caller has seen it valid
  now.year += kChipEpochYear;
  const int64_t base = SecondsFromDateTime(RtcDateTime{kChipEpochYear, 1, 1, 0, 0, 0});
  const int64_t s0 = SecondsFromDateTime(now);
  const int64_t days = FloorDiv(s0 + seconds, kSecondsPerDay) - FloorDiv(s0, kSecondsPerDay);
  int64_t rel = (s0 - base + seconds) % kChipCenturySeconds;
  if (rel < 0) rel += kChipCenturySeconds;
  RtcDateTime later = DateTimeFromSeconds(base + rel);
  later.year -= kChipEpochYear;
  const uint8_t dow = regs_[kDayOfWeek];
  EncodeDateTime(later);
  // EncodeDateTime works the day of the week out from the date; the chip counts
  // its own, which a program may have set to anything.
  const int64_t d = (dow >= 1 && dow <= 7) ? dow - 1 + days : days - 1;
  regs_[kDayOfWeek] = static_cast<uint8_t>(d % 7 + 1);
}

void Mc146818::MatchAlarm() {
  static constexpr uint8_t kPairs[][2] = {
      {kSeconds, kAlarmSeconds}, {kMinutes, kAlarmMinutes}, {kHours, kAlarmHours}};
  for (const auto& pair : kPairs) {
    const uint8_t alarm = regs_[pair[1]];
    if (alarm >= kAlarmDontCare) continue;
    if (alarm != regs_[pair[0]]) return;
  }
  flags_ |= kAf;
}

bool Mc146818::UpdateInProgress() {
  if (!running_ || (regs_[kRegB] & kSet)) return false;
  const Nanos next = TimeOfTick(kHalfSecondTicks + updates_done_ * kChipHz);
  return next - scheduler_.Now() <= kUipLead;
}

void Mc146818::SetDateTime(const RtcDateTime& t, Nanos next_update_in) {
  CatchUp();
  EncodeDateTime(t);
  if (running_) {
    next_update_in = std::max<Nanos>(next_update_in, 1);
    const Nanos half = TimeOfTick(kHalfSecondTicks) - origin_;
    origin_ = scheduler_.Now() + next_update_in - half;
    updates_done_ = 0;
    const int64_t p = PeriodicTicks();
    periodic_mark_ = p != 0 ? FloorDiv(TicksAt(scheduler_.Now()), p) : 0;
  }
  Reschedule();
}

void Mc146818::EncodeDateTime(const RtcDateTime& t) {
  const bool binary = regs_[kRegB] & kDm;
  auto enc = [binary](int v) -> uint8_t { return binary ? static_cast<uint8_t>(v) : ToBcd(v); };
  regs_[kSeconds] = enc(t.second);
  regs_[kMinutes] = enc(t.minute);
  if (regs_[kRegB] & k24Hour) {
    regs_[kHours] = enc(t.hour);
  } else {
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    regs_[kHours] = static_cast<uint8_t>(enc(h12) | (t.hour >= 12 ? kPm : 0));
  }
  regs_[kDayOfWeek] = static_cast<uint8_t>(DayOfWeek(t));
  regs_[kDay] = enc(t.day);
  regs_[kMonth] = enc(t.month);
  regs_[kYear] = enc(((t.year % 100) + 100) % 100);
}

std::optional<RtcDateTime> Mc146818::DateTime() {
  CatchUp();
  return DecodeDateTime();
}

std::optional<RtcDateTime> Mc146818::DecodeDateTime() const {
  const bool binary = regs_[kRegB] & kDm;
  auto dec = [binary](uint8_t v) -> int { return binary ? v : FromBcd(v); };
  auto bcd_ok = [binary](uint8_t v) { return binary || ((v & 0x0F) <= 9 && (v >> 4) <= 9); };
  for (uint8_t r : {kSeconds, kMinutes, kDay, kMonth, kYear}) {
    if (!bcd_ok(regs_[r])) return std::nullopt;
  }
  RtcDateTime t;
  t.second = dec(regs_[kSeconds]);
  t.minute = dec(regs_[kMinutes]);
  const uint8_t hr = regs_[kHours];
  if (regs_[kRegB] & k24Hour) {
    if (!bcd_ok(hr)) return std::nullopt;
    t.hour = dec(hr);
  } else {
    const uint8_t h12 = hr & 0x7F;
    if (!bcd_ok(h12) || dec(h12) < 1 || dec(h12) > 12) return std::nullopt;
    t.hour = dec(h12) % 12 + ((hr & kPm) ? 12 : 0);
  }
  t.day = dec(regs_[kDay]);
  t.month = dec(regs_[kMonth]);
  t.year = dec(regs_[kYear]);
  if (t.second > 59 || t.minute > 59 || t.hour > 23 || t.year > 99 || t.month < 1 || t.month > 12 ||
      t.day < 1 || t.day > ChipDaysInMonth(t.month, t.year)) {
    return std::nullopt;
  }
  return t;
}

// ---- flags and the interrupt line ----

uint8_t Mc146818::CurrentC() const {
  const bool irqf = (flags_ & regs_[kRegB] & (kPf | kAf | kUf)) != 0;
  return static_cast<uint8_t>(flags_ | (irqf ? kIrqf : 0));
}

void Mc146818::UpdateIrq() {
  const bool want = (CurrentC() & kIrqf) && !faults_.alarm_not_wired;
  if (want == line_) return;
  line_ = want;
  irq_.Set(want);
}

void Mc146818::Reschedule() {
  scheduler_.Cancel(event_);
  event_ = 0;
  // Nothing can raise the line while it is up or not connected; the flags
  // themselves are worked out when read.
  if (!running_ || faults_.alarm_not_wired || (CurrentC() & kIrqf)) return;
  const uint8_t b = regs_[kRegB];
  Nanos next = kNever;
  if ((b & (kAie | kUie)) && !(b & kSet)) {
    next = TimeOfTick(kHalfSecondTicks + updates_done_ * kChipHz);
  }
  if (const int64_t p = PeriodicTicks(); (b & kPie) && p != 0) {
    next = std::min(next, TimeOfTick((periodic_mark_ + 1) * p));
  }
  if (next == kNever) return;
  event_ = scheduler_.ScheduleAt(next, [this] {
    event_ = 0;
    CatchUp();
    UpdateIrq();
    Reschedule();
  });
}

// ---- reset and the battery-backed image ----

void Mc146818::Reset() {
  CatchUp();
  regs_[kRegB] &= static_cast<uint8_t>(~(kPie | kAie | kUie | kSqwe));
  flags_ = 0;
  UpdateIrq();
  Reschedule();
}

void Mc146818::LoadImage(std::span<const uint8_t, kRegisterCount> bytes, bool battery_good) {
  std::copy(bytes.begin(), bytes.end(), regs_.begin());
  regs_[kRegA] &= static_cast<uint8_t>(~kUip);
  regs_[kRegC] = 0;
  regs_[kRegD] = 0;
  flags_ = 0;
  vrt_ = battery_good;
  running_ = Running();
  if (running_) StartDivider(scheduler_.Now());
  dirty_ = false;
  UpdateIrq();
  Reschedule();
}

std::array<uint8_t, Mc146818::kRegisterCount> Mc146818::Snapshot() {
  CatchUp();
  std::array<uint8_t, kRegisterCount> out = regs_;
  out[kRegC] = CurrentC();
  out[kRegD] = vrt_ ? kVrt : 0;
  return out;
}

}  // namespace machine
