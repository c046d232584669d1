// POST's search for printer adapters, as the AT BIOS makes it: the data
// latch at each base where a printer port can sit is written and read back.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/core/port_bus.h"

namespace machine {

// The bases that answered, in the order tried (3BCh, 378h, 278h): they
// become LPT1, LPT2, LPT3.
std::vector<uint16_t> FindPrinterPorts(PortBus& ports);

// Equipment word bits 15-14: the number of printer ports.
inline constexpr uint16_t kEquipmentPrinterShift = 14;
inline constexpr uint16_t kEquipmentPrinterMask = 0xC000;

}  // namespace machine
