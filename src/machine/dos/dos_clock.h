// The DOS clock. The time of day is the BIOS tick count (read and set
// through INT 1Ah), so it runs with the timer interrupt; the date is kept
// by DOS as a count of days since 1 January 1980 and moves on when the
// BIOS reports that the tick count passed midnight.
#pragma once

#include <cstdint>

#include "machine/core/processor.h"
#include "machine/core/regs.h"

namespace machine {


struct DosDateValue {
  int year = 1980;
  int month = 1;
  int day = 1;
};

// Calendar arithmetic of the DOS date (the Gregorian calendar from 1980).
bool IsValidDosDate(int year, int month, int day);
int DaysSince1980(int year, int month, int day);
DosDateValue DateFromDays(int days);
int WeekdayOfDays(int days);  // 0 = Sunday

class DosClock {
 public:
  explicit DosClock(Processor& cpu) : cpu_(cpu) {}

  // At boot: the date from the real time clock (INT 1Ah AH=04h) when it
  // gives a valid one, else 1 January 1980 as DOS starts without a clock.
  void Initialise();

  void GetDate(Regs& r);  // AH=2Ah: CX year, DH month, DL day, AL weekday
  void SetDate(Regs& r);  // AH=2Bh: AL 00h, or FFh for a date DOS cannot hold
  void GetTime(Regs& r);  // AH=2Ch: CH hour, CL minute, DH second, DL 1/100 s
  void SetTime(Regs& r);  // AH=2Dh: AL 00h, or FFh for an impossible time

 private:
  // INT 1Ah AH=00h; a midnight seen moves the date on by one day.
  uint32_t ReadTicks();

  Processor& cpu_;
  int days_ = 0;  // since 1 January 1980
};

}  // namespace machine
