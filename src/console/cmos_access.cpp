/*
 * Reaches a register by sending its number to the index port, pausing, then using the data port.
 * The plain read and write clear bit 7 of the number; the masked write sets it and holds
 * interrupts off until its last port access. The clock reset is built from the plain pair.
 */
#include "console/cmos_access.h"

#include "console/busy_loops.h"
#include "console/pc.h"

namespace fdu {

uint8_t CmosRead(uint8_t cmos_register) {
  Pc().io().Out(kCmosIndexPort, static_cast<uint8_t>(cmos_register & ~kCmosNmiMask));
  ShortDelay();
  return Pc().io().In(kCmosDataPort);
}

void CmosWrite(uint8_t cmos_register, uint8_t value) {
  Pc().io().Out(kCmosIndexPort, static_cast<uint8_t>(cmos_register & ~kCmosNmiMask));
  ShortDelay();
  Pc().io().Out(kCmosDataPort, value);
}

void CmosWriteNmiMasked(uint8_t cmos_register, uint8_t value) {
  platform::Cpu& cpu = Pc().cpu();
  platform::Io& io = Pc().io();
  const bool interrupts_were_on = cpu.InterruptsEnabled();
  cpu.DisableInterrupts();
  io.Out(kCmosIndexPort, static_cast<uint8_t>(cmos_register | kCmosNmiMask));
  ShortDelay();
  io.Out(kCmosDataPort, value);
  // Bit 7 of the argument decides the NMI state left behind: 8Fh ends on 8Dh, 0Fh on 0Dh.
  io.Out(kCmosIndexPort, static_cast<uint8_t>(kCmosStatusD | (cmos_register & kCmosNmiMask)));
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
