#include "machine/bios/post.h"

#include <algorithm>
#include <array>

#include "machine/bios/bda.h"
#include "machine/layout.h"
#include "machine/machine.h"

namespace machine {

namespace {
constexpr uint16_t kBda = layout::kBdaSegment;
constexpr uint32_t kKb = 1024;
constexpr uint32_t kOptionRomSize = 0x800;

uint32_t PageRound(uint32_t size) {
  return (size + MemoryBus::kPageSize - 1) & ~(MemoryBus::kPageSize - 1);
}
}  // namespace

void MapMemory(Machine& m) {
  const Profile& p = m.profile();
  MemoryBus& mem = m.mem();
  mem.Unmap(0, MemoryBus::kSize);
  mem.MapRam(0, PageRound(p.base_memory_kb * kKb));
  if (p.extended_memory_kb > 0) {
    mem.MapRam(layout::kExtendedMemoryBase, PageRound(p.extended_memory_kb * kKb));
  }
  // Everything from power-on is blank; the program finds zeroed memory.
  auto low = mem.RamSpan(0, p.base_memory_kb * kKb);
  std::fill(low.begin(), low.end(), 0);
  if (p.extended_memory_kb > 0) {
    auto high = mem.RamSpan(layout::kExtendedMemoryBase, p.extended_memory_kb * kKb);
    std::fill(high.begin(), high.end(), 0);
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
  w |= static_cast<uint16_t>(std::min<size_t>(p.serial.size(), 4) << 9);
  w |= static_cast<uint16_t>(std::min<size_t>(p.parallel.size(), 3) << 14);
  return w;
}

void SetupBiosDataArea(Machine& m) {
  const Profile& p = m.profile();
  for (size_t i = 0; i < 4; ++i) {
    m.Write16(kBda, static_cast<uint16_t>(bda::kSerialBase + 2 * i),
              i < p.serial.size() ? p.serial[i].base : 0);
  }
  for (size_t i = 0; i < 3; ++i) {
    m.Write16(kBda, static_cast<uint16_t>(bda::kParallelBase + 2 * i),
              i < p.parallel.size() ? p.parallel[i].base : 0);
  }
  m.Write16(kBda, bda::kEquipment, EquipmentWord(p));
  m.Write16(kBda, bda::kMemorySize, p.base_memory_kb);
  m.Write8(kBda, bda::kHardDiskCount, static_cast<uint8_t>((p.hard_disk_c != 0) + (p.hard_disk_d != 0)));
}

}  // namespace machine
