#include "machine/bios/post.h"

#include <array>
#include <vector>

#include "machine/bios/bda.h"
#include "machine/bios/post_printers.h"
#include "machine/bios/post_serial.h"
#include "machine/layout.h"
#include "machine/core/memory_bus.h"
#include "machine/core/real_mode_memory.h"
#include "machine/profile/profile.h"

namespace machine {

namespace {
constexpr uint16_t kBda = layout::kBdaSegment;
constexpr uint32_t kKb = 1024;
constexpr uint32_t kOptionRomSize = 0x800;

uint32_t PageRound(uint32_t size) {
  return (size + MemoryBus::kPageSize - 1) & ~(MemoryBus::kPageSize - 1);
}
}  // namespace

void MapMemory(MemoryBus& mem, const Profile& p) {
  mem.Unmap(0, MemoryBus::kSize);
  mem.MapRam(0, PageRound(p.base_memory_kb * kKb));
  if (p.extended_memory_kb > 0) {
    mem.MapRam(layout::kExtendedMemoryBase, PageRound(p.extended_memory_kb * kKb));
  }
  // Everything from power-on is blank; the program finds zeroed memory.
  // (Fill, not a RamSpan: no view is handed out over faulty memory.)
  mem.Fill(0, p.base_memory_kb * kKb, 0);
  if (p.extended_memory_kb > 0) {
    mem.Fill(layout::kExtendedMemoryBase, p.extended_memory_kb * kKb, 0);
  }
  if (p.option_rom) {
    std::array<uint8_t, kOptionRomSize> rom{};
    rom[0] = 0x55;
    rom[1] = 0xAA;
    rom[2] = kOptionRomSize / 512;  // size in 512-byte blocks
    mem.Load(layout::kOptionRomAddress, rom);
    mem.MapRom(layout::kOptionRomAddress, PageRound(kOptionRomSize));
  }
  // The BIOS ROM: only its model byte matters to programs. Unused ROM reads FFh.
  std::array<uint8_t, 0x10000> bios;
  bios.fill(0xFF);
  bios[0xFFFE] = p.model;
  bios[0xFFFF] = 0x00;  // submodel
  mem.Load(0xF0000, bios);
  mem.MapRom(0xF0000, 0x10000);
}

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
