/*
 * Routes port reads and writes through a two-level table: the port's high byte picks a block, its
 * low byte a slot. Map fills slots and Unmap empties them; In, Out and Peek look one up and pass
 * the device an offset from its own base. The bus holds plain pointers, so a device must stay
 * alive while mapped.
 */
#include "machine/core/port_bus.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace machine {

namespace {
std::string PortName(uint32_t port) {
  // Room for four hex digits, the h and the terminator; 61h prints as 061h.
  char text[8];
  std::snprintf(text, sizeof text, "%03Xh", port);
  return text;
}
}  // namespace

const PortBus::Slot PortBus::kEmpty{};

PortBus::Slot& PortBus::Make(uint16_t port) {
  std::unique_ptr<Block>& block = blocks_[port >> kBlockBits];
  if (!block) block = std::make_unique<Block>();
  return (*block)[port & (kBlockSize - 1)];
}

void PortBus::Map(uint16_t base, uint16_t count, PortDevice* device, Sharing sharing) {
  // Needs 32 bits: FFF8h plus 8 gives 10000h, a valid end that would wrap to 0 in 16.
  const uint32_t end = static_cast<uint32_t>(base) + count;
  if (end > 65536) throw std::logic_error("port range past FFFFh at " + PortName(base));
  // Check the whole range first, so a refused map leaves the bus as it was.
  for (uint32_t p = base; p < end; ++p) {
    const Slot& s = Find(static_cast<uint16_t>(p));
    bool clash = false;
    switch (sharing) {
      case Sharing::kNone:
        clash = s.device != nullptr || s.also_written != nullptr;
        break;
      case Sharing::kInsideRange:
        clash = s.inside;
        break;
      case Sharing::kWritesAlso:
        clash = s.also_written != nullptr;
        break;
    }
    if (clash) throw std::logic_error("port " + PortName(p) + " is taken by another device");
  }
  for (uint32_t p = base; p < end; ++p) {
    Slot& s = Make(static_cast<uint16_t>(p));
    if (sharing == Sharing::kWritesAlso) {
      s.also_written = device;
      s.also_base = base;
    } else {
      // With kInsideRange this replaces the outer device's entry, which is not kept: a later Unmap
      // leaves the port empty.
      s.device = device;
      s.base = base;
      s.inside = sharing == Sharing::kInsideRange;
    }
  }
}

void PortBus::Unmap(uint16_t base, uint16_t count) {
  for (uint32_t p = base; p < static_cast<uint32_t>(base) + count && p < 65536; ++p) {
    // Clears owner and write listener together; the block test avoids allocating one just to empty
    // it.
    if (blocks_[p >> kBlockBits]) Make(static_cast<uint16_t>(p)) = Slot{};
  }
}

uint8_t PortBus::In(uint16_t port) {
  const Slot& s = Find(port);
  return s.device ? s.device->Read(static_cast<uint16_t>(port - s.base)) : 0xFF;
}

void PortBus::Out(uint16_t port, uint8_t value) {
  const Slot& s = Find(port);
  if (s.device) s.device->Write(static_cast<uint16_t>(port - s.base), value);
  if (s.also_written) s.also_written->Write(static_cast<uint16_t>(port - s.also_base), value);
}

uint8_t PortBus::Peek(uint16_t port) {
  const Slot& s = Find(port);
  return s.device ? s.device->Peek(static_cast<uint16_t>(port - s.base)) : 0xFF;
}

}  // namespace machine
