#include "machine/board/memory_map.h"

#include <array>
#include <cstdint>

#include "machine/core/layout.h"
#include "machine/core/memory_bus.h"
#include "machine/profile/profile.h"

namespace machine {

namespace {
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

}  // namespace machine
