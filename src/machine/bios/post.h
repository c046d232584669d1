// The parts of the power-on self test that set up memory as an AT BIOS
// leaves it: the BIOS data area and the equipment word.
#pragma once

#include <cstdint>

namespace machine {

class MemoryBus;
class PortBus;
struct Profile;

// The equipment word as INT 11h reports it, but for what POST finds by
// probing: the serial and printer ports (post_serial.h, post_printers.h)
// and the coprocessor (coprocessor_bios.h).
uint16_t EquipmentWord(const Profile& p);

// Equipment word, memory size, serial and parallel port tables, the number
// of hard disks. The serial and printer ports are probed on `ports`
// (post_serial.h, post_printers.h).
void SetupBiosDataArea(MemoryBus& mem, PortBus& ports, const Profile& p);

}  // namespace machine
