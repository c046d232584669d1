#include "machine/core/port_bus.h"

namespace machine {

void PortBus::Map(uint16_t base, uint16_t count, PortDevice* device) {
  for (uint32_t p = base; p < static_cast<uint32_t>(base) + count && p < 65536; ++p) {
    slots_[p] = Slot{device, base};
  }
}

void PortBus::Unmap(uint16_t base, uint16_t count) { Map(base, count, nullptr); }

uint8_t PortBus::In(uint16_t port) {
  const Slot& s = slots_[port];
  return s.device ? s.device->Read(static_cast<uint16_t>(port - s.base)) : 0xFF;
}

void PortBus::Out(uint16_t port, uint8_t value) {
  const Slot& s = slots_[port];
  if (s.device) s.device->Write(static_cast<uint16_t>(port - s.base), value);
}

uint8_t PortBus::Peek(uint16_t port) {
  const Slot& s = slots_[port];
  return s.device ? s.device->Peek(static_cast<uint16_t>(port - s.base)) : 0xFF;
}

}  // namespace machine
