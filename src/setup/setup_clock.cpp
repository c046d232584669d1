/*
 * Fills the setup record's date and time from the RTC when the CMOS diagnostic flag and the
 * decoded values pass their checks, and from DOS otherwise. Both paths request a redraw;
 * ClockChanged tells them apart, set for DOS time and cleared for RTC time.
 */
#include "setup/setup_clock.h"

#include "console/pc.h"
#include "setup/cmos_layout.h"
#include "setup/setup_config.h"

namespace fdu {

namespace {
constexpr uint8_t kMaxYear = 99;
constexpr uint8_t kMaxMonth = 12;
constexpr uint8_t kMaxDay = 31;
constexpr uint8_t kMaxHours = 23;
constexpr uint8_t kMaxMinutes = 59;
constexpr uint8_t kMaxSeconds = 59;
}  // namespace

void LoadSetupClockFromDos() {
  SetupConfig& config = Config();
  const platform::DosDate date = Pc().dos().GetDate();
  const platform::DosTime time = Pc().dos().GetTime();
  // Keeps the last two digits of the year: 1999 becomes 99, 2000 becomes 0.
  config.Year = static_cast<uint8_t>(date.year % 100);
  config.Month = date.month;
  config.Day = date.day;
  config.Hours = time.hour;
  config.Minutes = time.minute;
  config.Seconds = time.second;
  SetupFlags().ClockRedraw = true;
  SetupFlags().ClockChanged = true;
}

void LoadSetupClock() {
  // A clock that lost power holds nothing worth showing.
  if ((CmosRead(kCmosDiagnostic) & kDiagConfigInvalid) != 0) {
    LoadSetupClockFromDos();
    return;
  }
  const platform::RtcDate date = Pc().bios().ReadRtcDate();
  const platform::RtcTime time = Pc().bios().ReadRtcTime();
  // Decoded into locals first, so a reading that fails the range check below leaves nothing of
  // itself in the record.
  const uint8_t year = FromBcd(date.year_bcd);
  const uint8_t month = FromBcd(date.month_bcd);
  const uint8_t day = FromBcd(date.day_bcd);
  const uint8_t hours = FromBcd(time.hours_bcd);
  const uint8_t minutes = FromBcd(time.minutes_bcd);
  const uint8_t seconds = FromBcd(time.seconds_bcd);
  // Only upper bounds: a month or day of 0 is shown as it is.
  if (year > kMaxYear || month > kMaxMonth || day > kMaxDay || hours > kMaxHours ||
      minutes > kMaxMinutes || seconds > kMaxSeconds) {
    LoadSetupClockFromDos();
    return;
  }
  SetupConfig& config = Config();
  config.Year = year;
  config.Month = month;
  config.Day = day;
  config.Hours = hours;
  config.Minutes = minutes;
  config.Seconds = seconds;
  // ClockTick advances the clock only once the DOS second differs from this value.
  config.LastSecondSeen = seconds;
  SetupFlags().ClockRedraw = true;
  SetupFlags().ClockChanged = false;
}

}  // namespace fdu
