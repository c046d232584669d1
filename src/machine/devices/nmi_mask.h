// The AT's NMI mask latch: it sits on port 70h beside the real time
// clock's index register and takes bit 7 of every byte written there. Its
// output is the mask input of the processor's NMI.
#pragma once

#include <cstdint>

#include "machine/core/irq.h"
#include "machine/core/port_bus.h"

namespace machine {

class NmiMaskLatch : public PortDevice {
 public:
  static constexpr uint8_t kMaskNmi = 0x80;  // 1 keeps NMI from the processor

  // `mask` is high while NMI is masked.
  explicit NmiMaskLatch(IrqLine mask) : mask_(std::move(mask)) {}

  // Write only: the clock chip answers reads of the port.
  uint8_t Read(uint16_t) override { return 0xFF; }
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t) override { return 0xFF; }

  // What the last write left: NMI masked.
  bool masked() const { return masked_; }

 private:
  IrqLine mask_;
  bool masked_ = false;
};

}  // namespace machine
