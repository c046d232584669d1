/*
 * Drives the NMI mask line from each byte written.
 */
#include "machine/devices/nmi_mask.h"

namespace machine {

void NmiMaskLatch::Write(uint16_t, uint8_t value) {
  // 8Fh masks, 0Fh unmasks.
  masked_ = (value & kMaskNmi) != 0;
  mask_.Set(masked_);
}

}  // namespace machine
