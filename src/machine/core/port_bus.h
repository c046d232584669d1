// The I/O port space and the devices mapped into it.
#pragma once

#include <array>
#include <cstdint>

namespace machine {

// A device on the port bus. Offsets are relative to the base it is mapped at.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t Read(uint16_t offset) = 0;
  virtual void Write(uint16_t offset, uint8_t value) = 0;
  // What a read would return, without its side effects (for screens and tests).
  virtual uint8_t Peek(uint16_t offset) { return Read(offset); }
};

class PortBus {
 public:
  PortBus() { slots_.fill(Slot{}); }
  void Map(uint16_t base, uint16_t count, PortDevice* device);
  void Unmap(uint16_t base, uint16_t count);
  // Unmapped ports read FFh (a floating bus) and ignore writes.
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  uint8_t Peek(uint16_t port);
  bool Mapped(uint16_t port) const { return slots_[port].device != nullptr; }

 private:
  struct Slot {
    PortDevice* device = nullptr;
    uint16_t base = 0;
  };
  std::array<Slot, 65536> slots_;
};

}  // namespace machine
