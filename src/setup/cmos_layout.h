// The setup record's registers in the CMOS RAM above the clock, and the
// power-on self test's diagnostic bits it reads. Access to the RAM and the
// clock's own registers are the console's (console/cmos_access.h).
#pragma once

#include <cstdint>

#include "console/cmos_access.h"

namespace fdu {

// The CMOS registers the setup record reads or writes.
inline constexpr uint8_t kCmosDisketteTypes = 0x10;  // A high nibble, B low nibble
inline constexpr uint8_t kCmosHardDiskTypes = 0x12;  // C high nibble, D low nibble
inline constexpr uint8_t kCmosEquipment = 0x14;
inline constexpr uint8_t kCmosBaseMemoryLow = 0x15;
inline constexpr uint8_t kCmosBaseMemoryHigh = 0x16;
inline constexpr uint8_t kCmosExpansionMemoryLow = 0x17;
inline constexpr uint8_t kCmosExpansionMemoryHigh = 0x18;
inline constexpr uint8_t kCmosHardDiskTypeC = 0x19;  // extended type when the nibble is 0Fh
inline constexpr uint8_t kCmosHardDiskTypeD = 0x1A;
inline constexpr uint8_t kCmosChecksumHigh = 0x2E;  // sum of 10h-2Dh
inline constexpr uint8_t kCmosChecksumLow = 0x2F;
inline constexpr uint8_t kCmosMachine3D = 0x3D;  // machine-specific, cleared when invalid
inline constexpr uint8_t kCmosMachine3E = 0x3E;
inline constexpr uint8_t kCmosSystemOptions = 0x3F;  // SystemOptionsByte, outside the checksum

// Register 0Eh bits.
inline constexpr uint8_t kDiagClockLostPower = 0x80;
inline constexpr uint8_t kDiagChecksumBad = 0x40;
inline constexpr uint8_t kDiagConfigInvalid = kDiagClockLostPower | kDiagChecksumBad;
inline constexpr uint8_t kDiagMemorySizeDiffers = 0x10;

}  // namespace fdu
