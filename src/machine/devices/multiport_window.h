// The memory window of a multiport serial adapter board: 64 KB of the
// board's own RAM, shared with its Z80 and seen by the host at bank x 10000h.
//
// Only the memory is modelled here. The board's firmware fills in its
// identification at power-on; until the firmware model exists, the window
// is created with that identification already in place, which is all the
// host's board scan looks at.
#pragma once

#include <array>
#include <cstdint>

#include "machine/core/memory_bus.h"

namespace machine {

class MultiportWindow : public MemoryDevice {
 public:
  static constexpr uint32_t kSize = 0x10000;
  // Where the board identification "VM-417" stands in the window.
  static constexpr uint32_t kIdentificationOffset = 0xFE00;

  MultiportWindow();

  // `offset` is taken modulo the window size.
  uint8_t ReadMem(uint32_t offset) override;
  void WriteMem(uint32_t offset, uint8_t value) override;

 private:
  std::array<uint8_t, kSize> ram_{};
};

}  // namespace machine
