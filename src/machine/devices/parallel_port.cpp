#include "machine/devices/parallel_port.h"

#include <utility>

namespace machine {

ParallelPort::ParallelPort(IrqLine irq, bool loopback, Faults faults)
    : irq_(std::move(irq)), loopback_(loopback), faults_(faults) {}

void ParallelPort::Reset() { control_ = 0; }

uint8_t ParallelPort::Data() const {
  return static_cast<uint8_t>((data_ & ~faults_.data_stuck_low) | faults_.data_stuck_high);
}

uint8_t ParallelPort::Control() const {
  const uint8_t stuck_low = faults_.control_stuck_low & kControlBits;
  const uint8_t stuck_high = faults_.control_stuck_high & kControlBits;
  return static_cast<uint8_t>((control_ & ~stuck_low) | stuck_high);
}

bool ParallelPort::AckHigh() const { return !loopback_ || (Control() & kInit) != 0; }

uint8_t ParallelPort::Status() const {
  // Without the plug every status input is left open and the adapter's
  // pull-ups hold it high: a port with nothing attached reads 7Fh.
  if (!loopback_) return kStatusUnused | kError | kSelect | kPaperEnd | kAck;
  const uint8_t c = Control();
  const bool strobe_pin = (c & kStrobe) == 0;
  const bool autofeed_pin = (c & kAutoFeed) == 0;
  const bool init_pin = (c & kInit) != 0;
  const bool select_in_pin = (c & kSelectIn) == 0;
  // The plug: /STROBE to SLCT, /AUTOFD to PE, /INIT to /ACK and /ERROR,
  // /SELIN to BUSY.
  uint8_t s = kStatusUnused;
  if (init_pin) s |= kError | kAck;
  if (strobe_pin) s |= kSelect;
  if (autofeed_pin) s |= kPaperEnd;
  if (!select_in_pin) s |= kNotBusy;
  return s;
}

uint8_t ParallelPort::Read(uint16_t offset) {
  switch (offset) {
    case kData:
      return Data();
    case kStatus:
      return Status();
    case kControl:
      return static_cast<uint8_t>(kControlUnused | Control());
    default:
      return 0xFF;
  }
}

void ParallelPort::Write(uint16_t offset, uint8_t value) {
  if (offset == kData) {
    data_ = value;
  } else if (offset == kControl) {
    const bool ack_was_high = AckHigh();
    control_ = value & kControlBits;
    // The interrupt is the rising edge of /ACK while it is enabled; the
    // adapter passes it to the bus as a pulse, so a port left enabled does
    // not hold the line up against the next edge.
    if (!ack_was_high && AckHigh() && (Control() & kIrqEnable) != 0 && !faults_.irq_not_wired) {
      irq_.Pulse();
    }
  }
  // The status port is read-only: a write there reaches nothing.
}

}  // namespace machine
