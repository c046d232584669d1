// The equipment check before the system test menu: what the BIOS and a few
// probes say is installed, and the user's word on whether that is right.
#pragma once

#include <array>
#include <cstdint>

#include "systest/program_data.h"

namespace fdu {

// Discrepancies of the current check (a "no" answer).
uint16_t& EquipmentErrorCount();

// Resets the count, draws the list, asks the question; gives the count.
uint16_t EquipmentCheck();

// Copies `byte_count` bytes (even) from source_base + offset into the block
// move buffer with the BIOS extended memory move; a failed move is reported
// on the screen and leaves the buffer as it was. The offset is added to the
// low word of the source without carry into its bank byte. Gives false when
// the move failed.
bool ExtendedMemoryRead(uint32_t source_base, uint16_t offset, uint16_t byte_count);
// The block move buffer as it stands.
std::array<uint8_t, kBlockMoveBufferSize> BlockMoveBuffer();

// Whether display memory answers at `segment`:0000 (a written 55h reads
// back); the byte there is put back.
bool DisplayMemoryAnswers(uint16_t segment);

}  // namespace fdu
