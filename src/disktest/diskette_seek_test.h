// The diskette seek test and the diskette reset, made by talking to the
// diskette controller directly on its ports: the test checks that the
// drive's head follows the controller and that a drive run with a 40-track
// range cannot go past its last track.
#pragma once

#include <cstdint>

namespace fdu {

// Error codes of the controller exchanges, added up (OR).
inline constexpr uint8_t kControllerTimeout = 0x80;  // or: no track 0 where it had to be
inline constexpr uint8_t kSeekAbnormal = 0x40;
inline constexpr uint8_t kResultPhaseWrong = 0x20;
inline constexpr uint8_t kWrongDriveType = 0x5A;     // shown as "?drive type"
inline constexpr uint8_t kResetFailed = 0x0D;

uint8_t& ControllerStatus();

struct DisketteResult {
  bool ok = false;
  uint8_t error = 0;
};

// Recalibrates the drive; a failure writes "Failed to recaliberate ".
DisketteResult DisketteReset(uint8_t drive);
// The seek test to the last track of the diskette range. `first_attempt`:
// the operation is counted.
DisketteResult DisketteSeekTest(uint8_t drive, uint8_t media_type, bool first_attempt);

}  // namespace fdu
