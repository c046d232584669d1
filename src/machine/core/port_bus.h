// The I/O port space and the devices mapped into it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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
  // How a device shares ports with one mapped before it. Two devices that
  // answer the same port would both drive the bus, so anything else is a
  // wiring mistake and refused.
  enum class Sharing : uint8_t {
    kNone,         // the ports must be free
    kInsideRange,  // takes ports inside another device's range that it does not
                   // decode (port 61h within the 8042's 60h-64h)
    kWritesAlso,   // also sees the writes to ports another device answers, and
                   // answers no reads (the NMI mask latch on the RTC index port)
  };

  PortBus() = default;
  // Throws std::logic_error where the ports are taken in a way `sharing` does not allow.
  void Map(uint16_t base, uint16_t count, PortDevice* device, Sharing sharing = Sharing::kNone);
  void Unmap(uint16_t base, uint16_t count);
  // Unmapped ports read FFh (a floating bus) and ignore writes.
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  uint8_t Peek(uint16_t port);
  bool Mapped(uint16_t port) const { return Find(port).device != nullptr; }

 private:
  struct Slot {
    PortDevice* device = nullptr;
    uint16_t base = 0;
    bool inside = false;  // placed inside another device's range
    PortDevice* also_written = nullptr;
    uint16_t also_base = 0;
  };
  // A board decodes a few dozen of its 64K ports: the slots come in blocks
  // of 256, made when a device is first mapped into one. A block never made
  // is all empty slots.
  static constexpr unsigned kBlockBits = 8;
  static constexpr unsigned kBlockSize = 1u << kBlockBits;
  using Block = std::array<Slot, kBlockSize>;
  const Slot& Find(uint16_t port) const {
    const Block* block = blocks_[port >> kBlockBits].get();
    return block ? (*block)[port & (kBlockSize - 1)] : kEmpty;
  }
  Slot& Make(uint16_t port);
  static const Slot kEmpty;
  std::array<std::unique_ptr<Block>, (1u << 16) / kBlockSize> blocks_;
};

}  // namespace machine
