#include "console/cmos_access.h"

#include "console/io_delay.h"
#include "console/pc.h"

namespace fdu {

namespace {
constexpr uint16_t kCmosIndexPort = 0x70;
constexpr uint16_t kCmosDataPort = 0x71;
// Bit 7 of the index masks NMI.
constexpr uint8_t kNmiMask = 0x80;
}  // namespace

uint8_t CmosRead(uint8_t cmos_register) {
  Pc().io().Out(kCmosIndexPort, static_cast<uint8_t>(cmos_register & ~kNmiMask));
  ShortDelay();
  return Pc().io().In(kCmosDataPort);
}

void CmosWrite(uint8_t cmos_register, uint8_t value) {
  Pc().io().Out(kCmosIndexPort, static_cast<uint8_t>(cmos_register & ~kNmiMask));
  ShortDelay();
  Pc().io().Out(kCmosDataPort, value);
}

void CmosWriteNmiMasked(uint8_t cmos_register, uint8_t value) {
  platform::Cpu& cpu = Pc().cpu();
  platform::Io& io = Pc().io();
  const bool interrupts_were_on = cpu.InterruptsEnabled();
  cpu.DisableInterrupts();
  io.Out(kCmosIndexPort, static_cast<uint8_t>(cmos_register | kNmiMask));
  ShortDelay();
  io.Out(kCmosDataPort, value);
  io.Out(kCmosIndexPort, static_cast<uint8_t>(kCmosStatusD | (cmos_register & kNmiMask)));
  if (interrupts_were_on) cpu.EnableInterrupts();
}

void ResetRtcStatus() {
  CmosWrite(kCmosStatusA, kRtcStatusADefault);
  CmosWrite(kCmosStatusB, kRtcStatusBDefault);
  // Reading C clears whatever interrupt flags are pending; D only reports
  // the battery. Neither value is needed.
  (void)CmosRead(kCmosStatusC);
  (void)CmosRead(kCmosStatusD);
  CmosWrite(kCmosDiagnostic, 0x00);
}

}  // namespace fdu
