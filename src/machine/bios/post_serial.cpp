#include "machine/bios/post_serial.h"

#include <algorithm>

#include "machine/bios/bda.h"
#include "machine/core/memory_bus.h"
#include "machine/core/port_bus.h"

namespace machine {

namespace {
constexpr uint16_t kIer = 1;
constexpr uint16_t kIir = 2;
constexpr uint8_t kIirFixedZero = 0xF8;  // IIR bits a UART always reads as 0
constexpr uint8_t kIerProbe = 0x0F;      // the four enables, which read back
constexpr uint8_t kIerUnused = 0xF0;     // IER bits a UART always reads as 0
constexpr uint32_t kComTableWords = 4;
constexpr uint8_t kSerialTimeout = 1;  // the AT BIOS's time-out count
}  // namespace

std::vector<uint16_t> ProbeSerialPorts(PortBus& ports) {
  std::vector<uint16_t> found;
  for (uint16_t base : kSerialProbeBases) {
    // A floating bus reads FFh: the interrupt identification's upper bits
    // must be 0, and the interrupt enables must keep what was written.
    if ((ports.In(static_cast<uint16_t>(base + kIir)) & kIirFixedZero) != 0) continue;
    ports.Out(static_cast<uint16_t>(base + kIer), kIerProbe);
    const uint8_t back = ports.In(static_cast<uint16_t>(base + kIer));
    ports.Out(static_cast<uint16_t>(base + kIer), 0);
    if (back != kIerProbe || (ports.In(static_cast<uint16_t>(base + kIer)) & kIerUnused) != 0) {
      continue;
    }
    found.push_back(base);
  }
  return found;
}

void RecordSerialPorts(MemoryBus& mem, std::span<const uint16_t> bases) {
  const uint32_t count = static_cast<uint32_t>(std::min<size_t>(bases.size(), kComTableWords));
  for (uint32_t i = 0; i < kComTableWords; ++i) {
    const uint16_t base = i < count ? bases[i] : 0;
    const uint32_t at = bda::kBase + bda::kSerialBase + 2 * i;
    mem.Write(at, static_cast<uint8_t>(base & 0xFF));
    mem.Write(at + 1, static_cast<uint8_t>(base >> 8));
    mem.Write(bda::kBase + bda::kSerialTimeouts + i, i < count ? kSerialTimeout : 0);
  }
  const uint32_t equipment = bda::kBase + bda::kEquipment;
  uint16_t word = static_cast<uint16_t>(mem.Read(equipment) | mem.Read(equipment + 1) << 8);
  word = static_cast<uint16_t>((word & ~kEquipmentSerialMask) |
                               (count << kEquipmentSerialShift & kEquipmentSerialMask));
  mem.Write(equipment, static_cast<uint8_t>(word & 0xFF));
  mem.Write(equipment + 1, static_cast<uint8_t>(word >> 8));
}

}  // namespace machine
