// The real time clock test: the clock's accuracy against the DOS clock across
// a midnight and year rollover, and its alarm interrupt.
#pragma once

#include <cstdint>
#include <optional>

#include "console/clock_bcd.h"
#include "platform/types.h"

namespace fdu {

// A clock reading as plain numbers (not BCD).
struct ClockReading {
  uint8_t seconds = 0;
  uint8_t minutes = 0;
  uint8_t hours = 0;
  uint8_t day = 0;
  uint8_t month = 0;
  uint8_t year = 0;  // 0..99
  uint8_t century = 0;
  friend bool operator==(const ClockReading&, const ClockReading&) = default;
};

// The DOS clock's date and time; the year as DOS gives it minus 1900.
struct DosReading {
  uint8_t seconds = 0;
  uint8_t minutes = 0;
  uint8_t hours = 0;
  uint8_t day = 0;
  uint8_t month = 0;
  uint16_t year = 0;
};

struct ClockTestState {
  uint16_t AccuracyErrors = 0;
  uint16_t InterruptErrors = 0;
  uint8_t AlarmSeen = 0x00;  // FFh once the alarm handler ran
  bool PassFailed = false;
  ClockReading saved_clock;
  ClockReading rtc_reading;
  DosReading dos_reading;
  uint8_t saved_master_mask = 0;
  uint8_t saved_slave_mask = 0;
  platform::FarPtr saved_vector;
  // The alarm handler's code address, placed once per test run (not once
  // per pass, so continuous testing does not use up code space).
  std::optional<platform::FarPtr> alarm_handler;
};

ClockTestState& ClockTestData();

// The accuracy rule: date, hours and minutes equal, seconds at most one apart.
bool ClockAgreesWithDos(const ClockReading& rtc, const DosReading& dos);
// The clock to write back: the saved clock plus the clock's reading after the
// test (h1, m1, s1, counted from the test moment's midnight) and 4 seconds.
ClockReading RestoredClock(const ClockReading& saved, uint8_t h1, uint8_t m1, uint8_t s1);

void ResetClockTest();
void ClockTest();
void ListClockErrors();

// Places the test in the system test's table.
void RegisterClockTest();

}  // namespace fdu
