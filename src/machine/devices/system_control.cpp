#include "machine/devices/system_control.h"

namespace machine {

namespace {
constexpr uint8_t kWritable = 0x0F;
}  // namespace

SystemControlPort::SystemControlPort(Scheduler& scheduler, I8254& pit)
    : scheduler_(scheduler), pit_(pit) {
  Reset();
}

void SystemControlPort::Reset() {
  control_ = 0;
  parity_error_ = false;
  pit_.SetGate2(false);
}

uint8_t SystemControlPort::Read(uint16_t offset) {
  if (offset != 0) return 0xFF;
  uint8_t value = control_;
  if ((scheduler_.Now() / kRefreshPeriod) & 1) value |= kRefreshToggle;
  if (pit_.Output2()) value |= kTimer2Output;
  // No expansion card of this machine raises a channel check, so bit 6 stays 0.
  if (parity_error_) value |= kParityError;
  return value;
}

void SystemControlPort::Write(uint16_t offset, uint8_t value) {
  if (offset != 0) return;
  // Bits 4-7 are read-only on the AT; writing them does nothing.
  control_ = value & kWritable;
  if (control_ & kParityCheckOff) parity_error_ = false;
  pit_.SetGate2((control_ & kTimer2Gate) != 0);
}

void SystemControlPort::SetParityError(bool error) {
  parity_error_ = error && !(control_ & kParityCheckOff);
}

}  // namespace machine
