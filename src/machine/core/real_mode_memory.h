// The memory bus addressed as real-mode code addresses it: segment:offset,
// words little-endian, the second byte of a word at the next offset of the
// same segment. How the firmware reaches its data area and tables.
#pragma once

#include <cstdint>

#include "machine/core/memory_bus.h"
#include "platform/types.h"

namespace machine {

class RealModeMemory {
 public:
  explicit RealModeMemory(MemoryBus& bus) : bus_(bus) {}

  MemoryBus& bus() { return bus_; }
  // Without side effects and without A20 (for screens and tests).
  uint8_t Peek8(uint16_t seg, uint16_t off) const { return *bus_.Raw(Linear(seg, off)); }
  uint8_t Read8(uint16_t seg, uint16_t off) { return bus_.Read(Linear(seg, off)); }
  void Write8(uint16_t seg, uint16_t off, uint8_t v) { bus_.Write(Linear(seg, off), v); }
  uint16_t Read16(uint16_t seg, uint16_t off) {
    return static_cast<uint16_t>(Read8(seg, off) | (Read8(seg, Next(off)) << 8));
  }
  void Write16(uint16_t seg, uint16_t off, uint16_t v) {
    Write8(seg, off, static_cast<uint8_t>(v & 0xFF));
    Write8(seg, Next(off), static_cast<uint8_t>(v >> 8));
  }

 private:
  static uint32_t Linear(uint16_t seg, uint16_t off) { return platform::FarPtr{seg, off}.Linear(); }
  static uint16_t Next(uint16_t off) { return static_cast<uint16_t>(off + 1); }
  MemoryBus& bus_;
};

}  // namespace machine
