// Register access to the battery-backed CMOS RAM of the real time clock,
// through index port 70h and data port 71h. NMI stays enabled.
#pragma once

#include <cstdint>

namespace fdu {

// The CMOS registers the setup record reads or writes.
inline constexpr uint8_t kCmosStatusA = 0x0A;
inline constexpr uint8_t kCmosStatusB = 0x0B;
inline constexpr uint8_t kCmosStatusC = 0x0C;
inline constexpr uint8_t kCmosStatusD = 0x0D;
inline constexpr uint8_t kCmosDiagnostic = 0x0E;  // set by the power-on self test
inline constexpr uint8_t kCmosShutdown = 0x0F;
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

// Values ResetRtcStatus leaves in status registers A and B: 32.768 kHz time
// base with 1024 Hz periodic rate; 24-hour BCD, no interrupts, no daylight saving.
inline constexpr uint8_t kRtcStatusADefault = 0x26;
inline constexpr uint8_t kRtcStatusBDefault = 0x02;

// Index to port 70h (bit 7 clear), the 10-pass recovery loop, then port 71h.
uint8_t CmosRead(uint8_t cmos_register);
void CmosWrite(uint8_t cmos_register, uint8_t value);

// Status A = 26h, B = 02h, reads C and D (discarded; reading C clears its
// flags), diagnostic byte 0Eh = 00h, in this order.
void ResetRtcStatus();

}  // namespace fdu
