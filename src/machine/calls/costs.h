// What platform calls cost in virtual time. Rough figures for a 6 MHz AT:
// they only have to keep loops that poll the hardware in proportion.
#pragma once

#include "machine/core/scheduler.h"

namespace machine {

constexpr Nanos kPortAccessCost = 1 * kMicro;
constexpr Nanos kMemoryAccessCost = 250;
constexpr Nanos kBiosCallCost = 20 * kMicro;
constexpr Nanos kDosCallCost = 40 * kMicro;
constexpr Nanos kCpuInstructionCost = 300;

}  // namespace machine
