#include "diagnostics/clock/clock_test.h"

#include <array>
#include <string>

#include "console/cmos_access.h"
#include "console/console_state.h"
#include "console/busy_loops.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/text.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

constexpr uint8_t kAlarmVector = 0x4A;
constexpr uint8_t kIrq8Bit = 0x01;     // slave mask

constexpr std::array<uint8_t, 12> kDaysInMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The waits are counted in slices of the counting loop, as the machine's own
// busy loops are, but measured against the DOS clock so that they last the
// same whatever the processor speed: the accuracy check must come a few
// seconds after the rollover, and the alarm wait must outlast the thirty
// seconds from the test moment to the alarm.
constexpr uint32_t kAccuracyWaitHundredths = 1200;
constexpr uint32_t kAlarmWaitHundredths = 3300;
// Bounds for a DOS clock that does not move at all: about four times the
// slices the fastest processor needs.
constexpr uint32_t kAccuracyWaitMaxSlices = 800;
constexpr uint32_t kAlarmWaitMaxSlices = 2200;
constexpr uint32_t kHundredthsPerDay = 24u * 60 * 60 * 100;

uint32_t DosHundredths() {
  const platform::DosTime t = Pc().dos().GetTime();
  return ((t.hour * 60u + t.minute) * 60u + t.second) * 100u + t.hundredths;
}

uint32_t HundredthsSince(uint32_t start) {
  return (DosHundredths() + kHundredthsPerDay - start) % kHundredthsPerDay;
}

// Slices of the counting loop until `limit` has passed on the DOS clock or
// `done` says so.
template <typename Done>
void WaitSlices(uint32_t limit, uint32_t max_slices, Done done) {
  const uint32_t start = DosHundredths();
  for (uint32_t slice = 0; slice < max_slices; ++slice) {
    Pc().cpu().Spin(kLoopSliceIterations);
    if (done() || HundredthsSince(start) >= limit) return;
  }
}

ClockReading ReadRtc() {
  platform::Bios& bios = Pc().bios();
  const platform::RtcTime time = bios.ReadRtcTime();
  const platform::RtcDate date = bios.ReadRtcDate();
  ClockReading r;
  r.hours = FromBcd(time.hours_bcd);
  r.minutes = FromBcd(time.minutes_bcd);
  r.seconds = FromBcd(time.seconds_bcd);
  r.century = FromBcd(date.century_bcd);
  r.year = FromBcd(date.year_bcd);
  r.month = FromBcd(date.month_bcd);
  r.day = FromBcd(date.day_bcd);
  return r;
}

DosReading ReadDos() {
  const platform::DosTime time = Pc().dos().GetTime();
  const platform::DosDate date = Pc().dos().GetDate();
  DosReading r;
  r.hours = time.hour;
  r.minutes = time.minute;
  r.seconds = time.second;
  r.year = static_cast<uint16_t>(date.year - 1900);
  r.month = date.month;
  r.day = date.day;
  return r;
}

void SetTestMoment() {
  platform::Bios& bios = Pc().bios();
  bios.SetRtcTime(0x23, 0x59, 0x55, 0);
  bios.SetRtcDate(0x19, 0x85, 0x12, 0x31);
  Pc().dos().SetTime({23, 59, 55, 0});
  Pc().dos().SetDate({1985, 12, 31, 0});
}

void DrawTestScreen() {
  static const std::string kEscLine = At(22, 5) + "Press " + Pal(kPalEmphasis) + "Esc" +
                                      Pal(kPalBody) +
                                      " to return to the system test menu, after it is completed.";
  static constexpr std::array<PlacedText, 3> kWarning = {{
      {4, 5, kPalBody, "Warning:  The battery powered real time clock and the DOS clock will"},
      {5, 5, kPalBody, "both be changed during this test.  You will have to go to the \"Setup"},
      {6, 5, kPalBody, "System Configuration\" screen to set the real time clock."},
  }};
  DrawFrame(kTestFrameHeight);
  Console().PaletteIndex = kPalBody;
  ResetRtcStatus();
  if (TestMode() != kSingleTest) PrintText(kEscLine);
  PrintPlaced({1, 30, kPalFrame, " Real Time Clock Test "});
  PrintPlacedTexts(kWarning);
}

void CheckAccuracy(ClockTestState& s) {
  WaitSlices(kAccuracyWaitHundredths, kAccuracyWaitMaxSlices, [] { return false; });
  s.rtc_reading = ReadRtc();
  s.dos_reading = ReadDos();
  if (!ClockAgreesWithDos(s.rtc_reading, s.dos_reading)) {
    ++s.AccuracyErrors;
    s.PassFailed = true;
  }
}

void Mask(uint16_t port, uint8_t value) {
  Pc().io().Out(port, value);
  ShortDelay();
}

uint8_t ReadMask(uint16_t port) {
  const uint8_t value = Pc().io().In(port);
  ShortDelay();
  return value;
}

void ClockAlarmHandler() {
  Pc().cpu().DisableInterrupts();
  ClockTestData().AlarmSeen = 0xFF;
  Pc().io().Out(kPicSlaveCommand, kEndOfInterrupt);
  Pc().io().Out(kPicMasterCommand, kEndOfInterrupt);
}

void CheckInterrupt(ClockTestState& s) {
  platform::Cpu& cpu = Pc().cpu();
  platform::Dos& dos = Pc().dos();
  // The handler's code address belongs to this run of the tests; a restart
  // of the machine starts a new run, which places it again.
  if (!s.alarm_handler) s.alarm_handler = cpu.InstallHandler(ClockAlarmHandler);
  const platform::FarPtr handler = *s.alarm_handler;
  cpu.DisableInterrupts();
  s.saved_vector = dos.GetVector(kAlarmVector);
  dos.SetVector(kAlarmVector, handler);
  s.saved_master_mask = ReadMask(kPicMasterMask);
  s.saved_slave_mask = ReadMask(kPicSlaveMask);
  Mask(kPicSlaveMask, static_cast<uint8_t>(s.saved_slave_mask & ~kIrq8Bit));
  Mask(kPicMasterMask, static_cast<uint8_t>(s.saved_master_mask & ~kCascadeBit));
  cpu.EnableInterrupts();

  WaitSlices(kAlarmWaitHundredths, kAlarmWaitMaxSlices, [&s] { return s.AlarmSeen == 0xFF; });

  Pc().bios().ResetAlarm();
  cpu.DisableInterrupts();
  dos.SetVector(kAlarmVector, s.saved_vector);
  cpu.EnableInterrupts();
  if (s.AlarmSeen != 0xFF) {
    ++s.InterruptErrors;
    s.PassFailed = true;
  }
  s.AlarmSeen = 0x00;
  Mask(kPicMasterMask, s.saved_master_mask);
  Mask(kPicSlaveMask, s.saved_slave_mask);
}

void PutClockBack(const ClockTestState& s) {
  const platform::RtcTime now = Pc().bios().ReadRtcTime();
  const ClockReading c = RestoredClock(s.saved_clock, FromBcd(now.hours_bcd),
                                       FromBcd(now.minutes_bcd), FromBcd(now.seconds_bcd));
  Pc().bios().SetRtcTime(ToBcdByte(c.hours), ToBcdByte(c.minutes), ToBcdByte(c.seconds), 0);
  Pc().bios().SetRtcDate(ToBcdByte(c.century), ToBcdByte(c.year), ToBcdByte(c.month),
                         ToBcdByte(c.day));
}

void ShowResult(const ClockTestState& s) {
  ShowTestFooter();
  PrintPlaced({1, 30, kPalFrame, " Real Time Clock Test "});
  ShowResultLine(4, s.AccuracyErrors == 0, "Real Time Clock Accuracy Test");
  ShowResultLine(5, s.InterruptErrors == 0, "Real Time Clock Interrupt Test");
  WaitForEnterOrEscape();
}

}  // namespace

ClockTestState& ClockTestData() { return CurrentRecords().Record<ClockTestState>(); }

bool ClockAgreesWithDos(const ClockReading& rtc, const DosReading& dos) {
  const int second_difference = int{dos.seconds} - int{rtc.seconds};
  return dos.year == rtc.year && dos.month == rtc.month && dos.day == rtc.day &&
         dos.hours == rtc.hours && dos.minutes == rtc.minutes && second_difference >= -1 &&
         second_difference <= 1;
}

ClockReading RestoredClock(const ClockReading& saved, uint8_t h1, uint8_t m1, uint8_t s1) {
  ClockReading c = saved;
  // A clock that went wrong during the test can read up to 59 seconds and
  // minutes, so a sum can pass 119: carrying only one would write a time the
  // clock cannot hold (second 62, minute 60).
  unsigned seconds = saved.seconds + s1 + 4u;
  unsigned carry = seconds / 60;
  seconds %= 60;
  unsigned minutes = saved.minutes + m1 + carry;
  carry = minutes / 60;
  minutes %= 60;
  unsigned hours = saved.hours + h1 + carry;
  carry = 0;
  if (hours > 23) {
    hours = 0;
    carry = 1;
  }
  unsigned day = saved.day + carry;
  carry = 0;
  // A month the clock should never hold (a clock gone wrong) is taken as one
  // of 31 days rather than looked up outside the table.
  const unsigned month_days =
      saved.month >= 1 && saved.month <= 12 ? kDaysInMonth[saved.month - 1] : 31;
  if (day > month_days) {
    day = 1;
    carry = 1;
  }
  unsigned month = saved.month + carry;
  carry = 0;
  if (month > 12) {
    month = 1;
    carry = 1;
  }
  unsigned year = saved.year + carry;
  unsigned century = saved.century;
  // The year after 99 has no two-digit form: it is year 0 of the next century.
  if (year > 99) {
    year = 0;
    ++century;
  }
  c.seconds = static_cast<uint8_t>(seconds);
  c.minutes = static_cast<uint8_t>(minutes);
  c.hours = static_cast<uint8_t>(hours);
  c.day = static_cast<uint8_t>(day);
  c.month = static_cast<uint8_t>(month);
  c.year = static_cast<uint8_t>(year);
  c.century = static_cast<uint8_t>(century);
  return c;
}

void ResetClockTest() {
  ErrorCounters().ClockTestErrors = 0;
  ClockTestState& s = ClockTestData();
  s.AccuracyErrors = 0;
  s.InterruptErrors = 0;
  s.alarm_handler.reset();
}

void ClockTest() {
  ClockTestState& s = ClockTestData();
  DrawTestScreen();
  AbortRequested() = kNoAbort;
  PrintPlaced({9, 5, kPalBody, "Test in progress..."});
  PrintPlaced({10, 5, kPalBody, "It will take about 30 seconds to complete."});
  s.saved_clock = ReadRtc();
  SetTestMoment();
  Pc().bios().SetAlarm(0x00, 0x00, 0x25);
  CheckAccuracy(s);
  CheckInterrupt(s);
  PutClockBack(s);
  if (s.PassFailed) ++ErrorCounters().ClockTestErrors;
  s.PassFailed = false;
  if (TestMode() == kContinuousTest) return;
  ShowResult(s);
}

void ListClockErrors() {
  const ClockTestState& s = ClockTestData();
  ListErrorCount(s.AccuracyErrors, "            Real Time Clock accuracy test\r\n");
  ListErrorCount(s.InterruptErrors, "            Real Time Clock interrupt test\r\n");
}

void RegisterClockTest() {
  RegisterComponentTest(kClockTestEntry, {ResetClockTest, ClockTest, ListClockErrors, false});
}

}  // namespace fdu
