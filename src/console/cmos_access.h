// Access to the battery-backed CMOS RAM of the real time clock, through
// index port 70h and data port 71h, and the clock's own registers. The setup
// record and the clock test both go through it; the setup record's layout
// of the bytes above the clock is setup's own (setup/cmos_layout.h).
#pragma once

#include <cstdint>

namespace fdu {

// The index port (bit 7 set masks NMI) and the data port.
inline constexpr uint16_t kCmosIndexPort = 0x70;
inline constexpr uint16_t kCmosDataPort = 0x71;
inline constexpr uint8_t kCmosNmiMask = 0x80;

// The clock's registers.
inline constexpr uint8_t kCmosStatusA = 0x0A;  // time base and periodic rate
inline constexpr uint8_t kCmosStatusB = 0x0B;  // format and interrupt enables
inline constexpr uint8_t kCmosStatusC = 0x0C;  // interrupt flags, cleared by reading
inline constexpr uint8_t kCmosStatusD = 0x0D;  // battery good
inline constexpr uint8_t kCmosDiagnostic = 0x0E;  // set by the power-on self test
inline constexpr uint8_t kCmosShutdown = 0x0F;    // what a processor reset is for

// Values ResetRtcStatus leaves in status registers A and B: 32.768 kHz time
// base with 1024 Hz periodic rate; 24-hour BCD, no interrupts, no daylight saving.
inline constexpr uint8_t kRtcStatusADefault = 0x26;
inline constexpr uint8_t kRtcStatusBDefault = 0x02;

// Index to port 70h (bit 7 clear, so NMI stays enabled), the 10-pass
// recovery loop, then port 71h.
uint8_t CmosRead(uint8_t cmos_register);
void CmosWrite(uint8_t cmos_register, uint8_t value);

// Writes a CMOS register with NMI masked, leaving the index on status
// register D with the caller's NMI bit; the interrupt flag is put back.
void CmosWriteNmiMasked(uint8_t cmos_register, uint8_t value);

// Status A = 26h, B = 02h, reads C and D (discarded; reading C clears its
// flags), diagnostic byte 0Eh = 00h, in this order.
void ResetRtcStatus();

}  // namespace fdu
