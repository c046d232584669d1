#include "machine/bios/post.h"

#include <vector>

#include "machine/bios/bda.h"
#include "machine/bios/post_printers.h"
#include "machine/bios/post_serial.h"
#include "machine/core/layout.h"
#include "machine/core/memory_bus.h"
#include "machine/core/real_mode_memory.h"
#include "machine/profile/profile.h"

namespace machine {

namespace {
constexpr uint16_t kBda = layout::kBdaSegment;
}  // namespace

uint16_t EquipmentWord(const Profile& p) {
  uint16_t w = 0;
  int diskettes = (p.diskette_a != DisketteType::kNone) + (p.diskette_b != DisketteType::kNone);
  if (diskettes > 0) w |= 0x0001 | static_cast<uint16_t>((diskettes - 1) << 6);
  // Bit 1, the coprocessor, is POST's finding (PostCoprocessor), not the profile's.
  switch (p.display) {
    case DisplayAdapter::kMonochrome:
      w |= 0x0030;
      break;
    case DisplayAdapter::kColour:
      w |= 0x0020;
      break;
    case DisplayAdapter::kEga:
    case DisplayAdapter::kNone:
      break;
  }
  // The printer and serial counts are POST's findings too (SetupBiosDataArea).
  return w;
}

void SetupBiosDataArea(MemoryBus& bus, PortBus& ports, const Profile& p) {
  RealModeMemory m(bus);
  // The printer ports are the ones the probe finds, not the ones fitted: a
  // port whose latch does not read back is not there for the BIOS.
  const std::vector<uint16_t> printers = FindPrinterPorts(ports);
  for (size_t i = 0; i < 3; ++i) {
    m.Write16(kBda, static_cast<uint16_t>(bda::kParallelBase + 2 * i),
              i < printers.size() ? printers[i] : 0);
  }
  const uint16_t equipment =
      static_cast<uint16_t>(EquipmentWord(p) | printers.size() << kEquipmentPrinterShift);
  m.Write16(kBda, bda::kEquipment, equipment);
  // Likewise the serial ports: the UARTs that answer, not the ones fitted.
  RecordSerialPorts(bus, ProbeSerialPorts(ports));
  m.Write16(kBda, bda::kMemorySize, p.base_memory_kb);
  m.Write8(kBda, bda::kHardDiskCount, static_cast<uint8_t>((p.hard_disk_c != 0) + (p.hard_disk_d != 0)));
}

}  // namespace machine
