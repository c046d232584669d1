#include "diagnostics/frontpanel/speed_switch_test.h"

#include <array>
#include <string>

#include "console/busy_loops.h"
#include "console/console_state.h"
#include "console/pc.h"
#include "console/pc_codes.h"
#include "console/print.h"
#include "console/program_records.h"
#include "console/text.h"
#include "console/vendor_calls.h"
#include "systest/error_display.h"
#include "systest/result_screen.h"
#include "systest/test_contract.h"

namespace fdu {

namespace {

constexpr uint8_t kSpeedMask = 0x0F;          // 0402h: the speed in force
constexpr uint8_t kSwitchEnabled = 0x80;      // 0402h: the front panel switch works
constexpr int kCodeReadings = 3;
constexpr uint8_t kLowHighCodes = 0x10;       // high 8 MHz over standard 6 MHz
constexpr uint8_t kFastHighCode = 2;          // 10 MHz and above
constexpr uint8_t kSlowStandardCode = 2;      // standard codes below: 6 or 8 MHz

// The busy loop the timing is measured with, and the pause between passes
// of a continuous run: slices of the counting loop.
constexpr uint32_t kTimingSlices = 190;
constexpr uint32_t kContinuousPauseSlices = 8;
// Seconds the timing loop takes at the standard 6 MHz and at the two high
// speeds the machine comes with, 10 and 12.5 MHz; one second either way is
// allowed for the DOS clock's tick.
constexpr int kStandardSeconds = 31;
constexpr int kHighSeconds10Mhz = 19;
constexpr int kHighSeconds12Mhz = 15;
constexpr platform::DosTime kTimingStartTime = {0, 0, 0, 0};
constexpr platform::DosDate kTimingStartDate = {1985, 1, 1, 0};

constexpr PlacedText kTitle = {1, 28, kPalFrame, " Clock Speed Switch Test "};
constexpr std::array<PlacedText, 3> kWarning = {{
    {4, 5, kPalBody, "Warning:  This test changes the DOS time and date.  The battery powered"},
    {5, 5, kPalBody, "real time clock will not be affected, so you can restore the DOS clock"},
    {6, 5, kPalBody, "by rebooting the system."},
}};

bool IsStandard(uint8_t speed_state) { return (speed_state & kSpeedMask) == kSpeedStateStandard; }

bool Near(int seconds, int target) { return seconds >= target - 1 && seconds <= target + 1; }

uint8_t SpeedState() { return VendorBiosServices(kVendorReadSpeed).al(); }
uint8_t SpeedCodes() { return VendorBiosServices(kVendorSpeedCodes).al(); }

void PrintSpeedLine(uint8_t speed_state) {
  PrintPlaced({8, 5, kPalBody,
               IsStandard(speed_state) ? "System is running in standard speed mode."
                                       : "System is running in high speed mode."});
}

void DrawWarningScreen() {
  DrawFrame(kTestFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintPlaced(kTitle);
  PrintPlacedTexts(kWarning);
}

// Steps 2 to 4: the screen that lets the user press the switch. False when
// the user left with Esc.
bool AskForTheSwitch() {
  static const std::string kEscLine = At(22, 5) + "Press " + Pal(kPalEmphasis) + "Esc" +
                                      Pal(kPalBody) + " to return to the system test menu.";
  static const std::string kThenEnter = At(11, 5) + "Then press " + Pal(kPalEmphasis) + "Enter" +
                                        Pal(kPalBody) + " to continue the test.";
  static const std::string kPressEnter = At(11, 5) + "Press " + Pal(kPalEmphasis) + "Enter" +
                                    Pal(kPalBody) + " to continue the test.";
  DrawFrame(kTestFrameHeight);
  Console().PaletteIndex = kPalBody;
  PrintText(kEscLine);
  PrintPlaced(kTitle);
  PrintPlacedTexts(kWarning);
  AbortRequested() = kNoAbort;
  const uint8_t state = SpeedState();
  PrintSpeedLine(state);
  if ((state & kSwitchEnabled) != 0) {
    PrintPlaced({9, 5, kPalBody, "Press the front panel switch to change the system clock speed."});
    PrintText(kThenEnter);
  } else {
    PrintPlaced({9, 5, kPalBody,
                 "The front panel switch is disabled, so the system speed cannot be changed."});
    PrintText(kPressEnter);
  }
  return !WaitForEnterOrEscape();
}

void ShowTimingScreen(uint8_t speed_state) {
  DrawWarningScreen();
  PrintSpeedLine(speed_state);
  PrintPlaced({10, 5, kPalBody, "Test in progress..."});
  PrintPlaced({11, 5, kPalBody,
               IsStandard(speed_state) ? "It will take about 30 seconds to complete."
                                       : "It will take about 20 seconds to complete."});
}

// The result line, then the wait both tests share.
void Finish(bool failed) {
  ShowResultLine(4, !failed, "Clock Speed Switch Test");
  if (TestMode() == kContinuousTest) {
    SpinSlices(kContinuousPauseSlices);
    return;
  }
  if (WaitForEnterOrEscape()) return;
  // Keys typed while the result was shown go no further than this test.
  uint8_t character = 0;
  while (Pc().dos().DirectConsoleInput(&character)) {
    if (character == kEscape) AbortRequested() = kAbort;
  }
}

}  // namespace

SpeedSwitchTestState& SpeedSwitchTestData() { return CurrentRecords().Record<SpeedSwitchTestState>(); }

bool HighCodeAboveStandard(uint8_t speed_codes) {
  return (speed_codes & 0x0F) < (speed_codes >> 4);
}

bool SpeedCodesMatch(uint8_t speed_state, uint8_t speed_codes) {
  if ((speed_state & kSpeedMask) == kSpeedStateHigh) {
    return speed_codes == kLowHighCodes || (speed_codes >> 4) >= kFastHighCode;
  }
  return (speed_codes & 0x0F) < kSlowStandardCode;
}

bool TimingMatchesSpeed(uint8_t speed_state, const platform::DosDate& date,
                        const platform::DosTime& time) {
  if (date.year != kTimingStartDate.year || date.month != kTimingStartDate.month ||
      date.day != kTimingStartDate.day || time.hour != 0 || time.minute != 0) {
    return false;
  }
  const uint8_t speed = speed_state & kSpeedMask;
  const int seconds = time.second;
  if (Near(seconds, kStandardSeconds)) return speed != kSpeedStateHigh;
  if (speed == kSpeedStateStandard) return false;
  return Near(seconds, kHighSeconds10Mhz) || Near(seconds, kHighSeconds12Mhz);
}

bool SpeedTimingCheck(uint8_t speed_state) {
  platform::Dos& dos = Pc().dos();
  dos.SetTime(kTimingStartTime);
  dos.SetDate(kTimingStartDate);
  SpinSlices(kTimingSlices);
  const platform::DosTime time = dos.GetTime();
  const platform::DosDate date = dos.GetDate();
  return TimingMatchesSpeed(speed_state, date, time);
}

void ResetSpeedSwitchTest() {
  ErrorCounters().SpeedSwitchErrors = 0;
  SpeedSwitchTestData().SpeedFailures = 0;
}

void SpeedSwitchTest() {
  ShowTestFooter();
  PrintPlaced(kTitle);
  const uint8_t saved = VendorBiosServices(kVendorPanelState).al();
  const auto control = static_cast<uint8_t>(saved >> kPanelControlShift);
  VendorBiosServices(kVendorPanelControl, static_cast<uint8_t>(control | kPanelControlTestBit));
  int failures = 0;
  for (int reading = 0; reading < kCodeReadings; ++reading) {
    if (!HighCodeAboveStandard(SpeedCodes())) ++failures;
  }
  if (failures != 0) ++ErrorCounters().SpeedSwitchErrors;
  VendorBiosServices(kVendorPanelControl, control);
  Finish(failures != 0);
}

void SpeedCheckTest() {
  if (TestMode() == kContinuousTest) {
    if (SpeedCodes() != kNoSpeedCodes) {
      SpeedSwitchTest();
      return;
    }
  } else if (!AskForTheSwitch()) {
    return;
  }
  // The user may have pressed the switch meanwhile.
  const uint8_t state = SpeedState();
  if (SpeedCodes() == kNoSpeedCodes) ShowTimingScreen(state);
  if (TestMode() != kSingleTest) {
    PrintText(At(22, 5) + "Press " + Pal(kPalEmphasis) + "Esc" + Pal(kPalBody) +
              " to return to the system test menu, after it is completed.");
  }
  SpeedSwitchTestState& s = SpeedSwitchTestData();
  const uint8_t codes = SpeedCodes();
  const bool passed =
      codes == kNoSpeedCodes ? SpeedTimingCheck(state) : SpeedCodesMatch(state, codes);
  if (!passed) ++s.SpeedFailures;
  ShowTestFooter();
  PrintPlaced(kTitle);
  if (s.SpeedFailures != 0) ++ErrorCounters().SpeedSwitchErrors;
  Finish(s.SpeedFailures != 0);
}

void ListSpeedErrors() {
  ListErrorCount(ErrorCounters().SpeedSwitchErrors, "            Clock Speed Switch Test\r\n");
}

void RegisterSpeedSwitchTests() {
  // One line in the error display for both: the list goes with the front
  // panel variant's entry, which the display asks whether it is on or not.
  RegisterComponentTest(kSpeedSwitchTestEntry,
                        {ResetSpeedSwitchTest, SpeedSwitchTest, ListSpeedErrors, true});
  RegisterComponentTest(kSpeedCheckTestEntry, {ResetSpeedSwitchTest, SpeedCheckTest, nullptr, false});
}

}  // namespace fdu
