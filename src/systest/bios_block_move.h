// The BIOS extended memory block move (INT 15h AH=87h) as the system test
// uses it to reach the multiport boards' windows: one descriptor table in
// the program's data segment, source and target as 24-bit addresses.
#pragma once

#include <cstdint>

namespace fdu {

// Moves `byte_count` bytes (even) from `source` to `target`. A failed move
// (carry) writes "-EXTENDED MEMORY TRANSFER ERROR!!!!!!!" on a new line
// through DOS; gives false then.
bool BiosBlockMove(uint32_t source, uint32_t target, uint16_t byte_count);

// `base` + `offset` the way the program forms a window address: the offset
// is added to the low word without carry into the bank byte.
uint32_t WindowAddress(uint32_t base, uint16_t offset);

}  // namespace fdu
