// Places in the program's own data segment for what the machine's firmware
// must find in memory: the descriptor table and buffer of the extended
// memory block move, the text the front panel test sends the LCD. The data segment follows the 256-byte PSP inside the
// block DOS gave the program.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace fdu {

inline constexpr uint16_t kBlockMoveTableSize = 48;  // six descriptors of 8 bytes
inline constexpr uint16_t kBlockMoveBufferSize = 10;
inline constexpr uint16_t kLcdTextSize = 17;  // 16 characters and 00h

platform::FarPtr ProgramDataSegmentStart();
platform::FarPtr BlockMoveTableAddress();
platform::FarPtr BlockMoveBufferAddress();
platform::FarPtr LcdTextAddress();

}  // namespace fdu
