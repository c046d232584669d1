#include "machine/devices/numeric_error_latch.h"

#include "machine/devices/i80287.h"

namespace machine {

IrqLine NumericErrorLatch::ErrorInput() {
  return IrqLine([this](bool level) { ErrorEdge(level); });
}

void NumericErrorLatch::ErrorEdge(bool level) {
  // The flip-flop is clocked by the edge; it stays set until F0h is
  // written, whatever ERROR# does meanwhile.
  const bool rising = level && !error_level_;
  error_level_ = level;
  if (rising && !latched_) {
    latched_ = true;
    irq13_.Set(true);
  }
}

void NumericErrorLatch::Write(uint16_t offset, uint8_t) {
  if (offset == kClearBusy) {
    latched_ = false;
    irq13_.Set(false);
  } else if (offset == kResetChip && chip_ != nullptr) {
    // The latch is not the chip's and stays as it is.
    chip_->Reset();
  }
}

void NumericErrorLatch::Reset() { Write(kClearBusy, 0); }

bool NumericErrorLatch::BusyToProcessor() {
  return (chip_ != nullptr && chip_->busy()) || latched_;
}

}  // namespace machine
