// POST's search for serial ports: the UARTs that answer at the usual
// addresses, listed in the BIOS data area as COM1.. and counted in the
// equipment word, as an AT BIOS does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace machine {

class MemoryBus;
class PortBus;

// The addresses POST looks at, in the order it numbers the ports found.
inline constexpr uint16_t kSerialProbeBases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

// The bases where a UART answers, in probe order. Each one is left with its
// interrupts disabled.
std::vector<uint16_t> ProbeSerialPorts(PortBus& ports);
// Writes the COM table (0040:0000h, four words, 0 = none), the ports'
// time-out bytes and the serial count (equipment word bits 11..9).
void RecordSerialPorts(MemoryBus& mem, std::span<const uint16_t> bases);

// Equipment word bits 11-9: the number of serial ports.
inline constexpr uint16_t kEquipmentSerialShift = 9;
inline constexpr uint16_t kEquipmentSerialMask = 0x0E00;

}  // namespace machine
