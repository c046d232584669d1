/*
 * Polls the 8042 status port before the command, before the data byte and once more after it, and
 * gives up at the first wait that times out.
 */
#include "console/kbc_output_port.h"

#include "console/pc.h"
#include "console/pc_codes.h"

namespace fdu {

namespace {
constexpr uint8_t kKbcWriteOutputPortCommand = 0xD1;
constexpr int kKbcPasses = 3;
constexpr uint32_t kKbcReadsPerPass = 65536;
}  // namespace

uint8_t KbcWaitInputEmpty() {
  platform::Io& io = Pc().io();
  uint8_t full = kKbcInputFull;
  for (int pass = 0; pass < kKbcPasses; ++pass) {
    for (uint32_t read = 0; read < kKbcReadsPerPass; ++read) {
      full = io.In(kKbcStatusPort) & kKbcInputFull;
      if (full == 0) return 0;
    }
  }
  return full;
}

uint8_t KbcWriteOutputPort(uint8_t value) {
  // Stays in force on the time-out returns too; a caller that needs interrupts must enable them
  // itself.
  Pc().cpu().DisableInterrupts();
  if (uint8_t status = KbcWaitInputEmpty(); status != 0) return status;
  Pc().io().Out(kKbcStatusPort, kKbcWriteOutputPortCommand);
  if (uint8_t status = KbcWaitInputEmpty(); status != 0) return status;
  Pc().io().Out(kKbcDataPort, value);
  return KbcWaitInputEmpty();
}

}  // namespace fdu
