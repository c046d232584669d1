#include "machine/dos/dos_clock.h"
#include "machine/bios/bda.h"
#include "machine/core/bcd.h"

#include "machine/core/power.h"

namespace machine {

namespace {
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;
constexpr int kTuesday = 2;  // 1 January 1980
constexpr uint64_t kHundredthsPerDay = 24ull * 60 * 60 * 100;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

}  // namespace

bool IsValidDosDate(int year, int month, int day) {
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int DaysSince1980(int year, int month, int day) {
  int days = 0;
  for (int y = kFirstYear; y < year; ++y) days += DaysInYear(y);
  for (int mo = 1; mo < month; ++mo) days += DaysInMonth(year, mo);
  return days + day - 1;
}

DosDateValue DateFromDays(int days) {
  DosDateValue d;
  while (days >= DaysInYear(d.year)) days -= DaysInYear(d.year++);
  while (days >= DaysInMonth(d.year, d.month)) days -= DaysInMonth(d.year, d.month++);
  d.day = days + 1;
  return d;
}

int WeekdayOfDays(int days) { return (days + kTuesday) % 7; }

void DosClock::Initialise() {
  days_ = 0;
  Regs r;
  r.set_ah(0x04);
  r.cf = true;  // a BIOS without the call leaves it set
  cpu_.Interrupt(0x1A, r);
  if (r.cf) return;
  auto century = CheckedFromBcd(r.ch()), year = CheckedFromBcd(r.cl());
  auto month = CheckedFromBcd(r.dh()), day = CheckedFromBcd(r.dl());
  if (!century || !year || !month || !day) return;
  int full_year = *century * 100 + *year;
  if (IsValidDosDate(full_year, *month, *day)) days_ = DaysSince1980(full_year, *month, *day);
}

uint32_t DosClock::ReadTicks() {
  Regs r;
  r.set_ah(0x00);
  cpu_.Interrupt(0x1A, r);
  // The flag says only that midnight passed, not how often: DOS moves on one day.
  if (r.al() != 0) ++days_;
  return (static_cast<uint32_t>(r.cx) << 16) | r.dx;
}

void DosClock::GetDate(Regs& r) {
  ReadTicks();
  DosDateValue d = DateFromDays(days_);
  r.cx = static_cast<uint16_t>(d.year);
  r.set_dh(static_cast<uint8_t>(d.month));
  r.set_dl(static_cast<uint8_t>(d.day));
  r.set_al(static_cast<uint8_t>(WeekdayOfDays(days_)));
}

void DosClock::SetDate(Regs& r) {
  if (!IsValidDosDate(r.cx, r.dh(), r.dl())) {
    r.set_al(0xFF);
    return;
  }
  // A midnight still flagged belongs to the old date, not to the new one.
  ReadTicks();
  days_ = DaysSince1980(r.cx, r.dh(), r.dl());
  r.set_al(0x00);
}

void DosClock::GetTime(Regs& r) {
  uint64_t ticks = ReadTicks();
  // DOS converts with the BIOS's day, so a tick count the BIOS set from a
  // whole second reads back as that second.
  uint64_t hundredths = ticks * kHundredthsPerDay / bda::kTicksPerDay;
  if (hundredths >= kHundredthsPerDay) hundredths = kHundredthsPerDay - 1;
  r.set_ch(static_cast<uint8_t>(hundredths / 360000));
  r.set_cl(static_cast<uint8_t>(hundredths / 6000 % 60));
  r.set_dh(static_cast<uint8_t>(hundredths / 100 % 60));
  r.set_dl(static_cast<uint8_t>(hundredths % 100));
}

void DosClock::SetTime(Regs& r) {
  if (r.ch() >= 24 || r.cl() >= 60 || r.dh() >= 60 || r.dl() >= 100) {
    r.set_al(0xFF);
    return;
  }
  // A midnight still flagged moves the date on first; the new tick count
  // would hide it.
  ReadTicks();
  uint64_t hundredths = ((r.ch() * 60ull + r.cl()) * 60 + r.dh()) * 100 + r.dl();
  // Rounded up, so that reading the time back never gives a second less.
  uint32_t ticks = static_cast<uint32_t>(
      (hundredths * bda::kTicksPerDay + kHundredthsPerDay - 1) / kHundredthsPerDay);
  Regs t;
  t.set_ah(0x01);
  t.cx = static_cast<uint16_t>(ticks >> 16);
  t.dx = static_cast<uint16_t>(ticks & 0xFFFF);
  cpu_.Interrupt(0x1A, t);
  r.set_al(0x00);
}

}  // namespace machine
