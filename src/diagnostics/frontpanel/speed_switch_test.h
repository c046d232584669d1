// The clock speed switch tests: on a machine with the front panel, whether
// the BIOS's high speed is above its standard speed; without it, the speed
// the user switched to, checked from the BIOS speed codes or, where the BIOS
// has none, by timing a busy loop against the DOS clock.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace fdu {

// AL of vendor function 0405h on a BIOS without speed codes.
inline constexpr uint8_t kNoSpeedCodes = 0x05;
// The low nibble of AL of 0402h.
inline constexpr uint8_t kSpeedStateStandard = 6;
inline constexpr uint8_t kSpeedStateHigh = 8;

struct SpeedSwitchTestState {
  uint16_t SpeedFailures = 0;  // failed checks of SpeedCheckTest since the reset
};

SpeedSwitchTestState& SpeedSwitchTestData();

// One reading of the codes for SpeedSwitchTest: the high speed above the standard.
bool HighCodeAboveStandard(uint8_t speed_codes);
// The codes check of SpeedCheckTest for the speed in force (`speed_state` as
// 0402h gives it).
bool SpeedCodesMatch(uint8_t speed_state, uint8_t speed_codes);
// The timing check's verdict on the DOS clock read after the busy loop.
bool TimingMatchesSpeed(uint8_t speed_state, const platform::DosDate& date,
                        const platform::DosTime& time);
// The timing check itself: sets the DOS clock, runs the loop, reads the
// clock and judges it; true when it passed.
bool SpeedTimingCheck(uint8_t speed_state);

void ResetSpeedSwitchTest();
void SpeedSwitchTest();
void SpeedCheckTest();
void ListSpeedErrors();

// Places both variants in the system test's table.
void RegisterSpeedSwitchTests();

}  // namespace fdu
