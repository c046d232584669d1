// The AT's glue beside the 80287, at ports F0h and F1h: a flip-flop that
// takes the rising edge of the chip's ERROR# output, drives IRQ 13 and holds
// BUSY# to the processor until a write to F0h clears it; a write to F1h
// drives the chip's RESET input. (The chip itself decodes no port.)
#pragma once

#include <cstdint>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"

namespace machine {

class I80287;

class NumericErrorLatch : public PortDevice {
 public:
  static constexpr uint16_t kPortCount = 2;
  // Port offsets from F0h; both are write-only and any value does.
  static constexpr uint16_t kClearBusy = 0;  // F0h: clears the latch, IRQ 13 and BUSY#
  static constexpr uint16_t kResetChip = 1;  // F1h: the chip's RESET input

  explicit NumericErrorLatch(IrqLine irq13) : irq13_(std::move(irq13)) {}

  // The chip whose ERROR# comes in at ErrorInput() and whose RESET and
  // BUSY# the latch is wired to.
  void Attach(I80287& chip) { chip_ = &chip; }
  // Where the chip's ERROR# output goes.
  IrqLine ErrorInput();

  // Nothing drives the bus on a read.
  uint8_t Read(uint16_t) override { return 0xFF; }
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t) override { return 0xFF; }

  // The board's reset clears the flip-flop.
  void Reset();

  // BUSY# as the processor sees it: the chip at work, or the latch set.
  bool BusyToProcessor();
  bool latched() const { return latched_; }

 private:
  void ErrorEdge(bool level);

  IrqLine irq13_;
  I80287* chip_ = nullptr;
  bool error_level_ = false;  // ERROR# as last driven
  bool latched_ = false;
};

}  // namespace machine
