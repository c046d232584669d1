// The AT's NMI mask latch: it sits on port 70h beside the real time
// clock's index register and takes bit 7 of every byte written there.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/core/port_bus.h"

namespace machine {

class NmiMaskLatch : public PortDevice {
 public:
  static constexpr uint8_t kMaskNmi = 0x80;  // 1 keeps NMI from the processor

  explicit NmiMaskLatch(std::function<void(bool masked)> set_mask);

  // Write only: the clock chip answers reads of the port.
  uint8_t Read(uint16_t offset) override;
  void Write(uint16_t offset, uint8_t value) override;
  uint8_t Peek(uint16_t offset) override { return Read(offset); }

 private:
  std::function<void(bool)> set_mask_;
};

}  // namespace machine
