#include "machine/devices/system_control.h"

#include <utility>

namespace machine {

namespace {
constexpr uint8_t kWritable = 0x0F;
}  // namespace

SystemControlPort::SystemControlPort(Scheduler& scheduler, I8254& pit, IrqLine nmi_request)
    : scheduler_(scheduler), pit_(pit), nmi_request_(std::move(nmi_request)) {
  Reset();
}

void SystemControlPort::Reset() {
  control_ = 0;
  parity_latch_ = false;
  channel_latch_ = false;
  UpdateNmi();
  pit_.SetGate2(false);
}

uint8_t SystemControlPort::Read(uint16_t offset) {
  if (offset != 0) return 0xFF;
  uint8_t value = control_;
  if ((scheduler_.Now() / kRefreshPeriod) & 1) value |= kRefreshToggle;
  if (pit_.Output2()) value |= kTimer2Output;
  if (channel_latch_) value |= kChannelCheck;
  if (parity_latch_) value |= kParityError;
  return value;
}

void SystemControlPort::Write(uint16_t offset, uint8_t value) {
  if (offset != 0) return;
  // Bits 4-7 are read-only on the AT; writing them does nothing.
  control_ = value & kWritable;
  if (control_ & kParityCheckOff) parity_latch_ = false;
  if (control_ & kChannelCheckOff) channel_latch_ = false;
  UpdateNmi();
  pit_.SetGate2((control_ & kTimer2Gate) != 0);
}

void SystemControlPort::ParityCheck() {
  if (control_ & kParityCheckOff) return;
  parity_latch_ = true;
  UpdateNmi();
}

void SystemControlPort::ChannelCheck() {
  if (control_ & kChannelCheckOff) return;
  channel_latch_ = true;
  UpdateNmi();
}

void SystemControlPort::UpdateNmi() {
  // A latch is only ever set while its check is enabled and is cleared when
  // it is disabled, so the request is the two latches together.
  const bool level = parity_latch_ || channel_latch_;
  if (level == nmi_level_) return;
  nmi_level_ = level;
  nmi_request_.Set(level);
}

}  // namespace machine
