// The parts of the power-on self test that set up memory as an AT BIOS
// leaves it: the memory map, the BIOS data area and the equipment word.
#pragma once

#include <cstdint>

namespace machine {

class MemoryBus;
class PortBus;
struct Profile;

// RAM, display memory, option ROM and the BIOS ROM with its model byte.
void MapMemory(MemoryBus& mem, const Profile& p);

// The equipment word as INT 11h reports it.
uint16_t EquipmentWord(const Profile& p);

// Equipment word, memory size, serial and parallel port tables, the number
// of hard disks. The printer ports are probed on `ports`.
void SetupBiosDataArea(MemoryBus& mem, PortBus& ports, const Profile& p);

}  // namespace machine
