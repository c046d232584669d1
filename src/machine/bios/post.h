// The parts of the power-on self test that set up memory as an AT BIOS
// leaves it: the memory map, the BIOS data area and the equipment word.
#pragma once

#include <cstdint>

namespace machine {

class Machine;
struct Profile;

// RAM, display memory, option ROM and the BIOS ROM with its model byte.
void MapMemory(Machine& m);

// The equipment word as INT 11h reports it, but for the serial ports,
// which POST counts by probing (post_serial.h).
uint16_t EquipmentWord(const Profile& p);

// Equipment word, memory size, parallel port table, the number of hard
// disks. The serial port table comes from probing (post_serial.h).
void SetupBiosDataArea(Machine& m);

}  // namespace machine
