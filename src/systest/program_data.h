// Places in the program's own data segment for what the machine's firmware
// must find in memory: the descriptor table and buffer of the extended
// memory block move, the text the front panel test sends the LCD, the host
// buffer of the multiport board test, the expansion memory test's descriptor
// tables. The data segment follows the 256-byte PSP inside the block DOS gave
// the program.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace fdu {

inline constexpr uint16_t kBlockMoveTableSize = 48;  // six descriptors of 8 bytes
inline constexpr uint16_t kBlockMoveBufferSize = 10;
inline constexpr uint16_t kLcdTextSize = 17;  // 16 characters and 00h
// Room for the whole shared RAM of a multiport board's window.
inline constexpr uint16_t kMultiportBufferSize = 0xBE00;
// The expansion memory test's own protected-mode tables.
inline constexpr uint16_t kExpansionGdtSize = 48;   // six descriptors of 8 bytes
inline constexpr uint16_t kExpansionIdtSize = 256;  // 32 gates of 8 bytes
inline constexpr uint16_t kTableOperandSize = 6;    // an LGDT or LIDT operand

platform::FarPtr ProgramDataSegmentStart();
platform::FarPtr BlockMoveTableAddress();
platform::FarPtr BlockMoveBufferAddress();
platform::FarPtr LcdTextAddress();
platform::FarPtr MultiportBufferAddress();
platform::FarPtr ExpansionGdtAddress();
platform::FarPtr ExpansionIdtAddress();
platform::FarPtr ExpansionGdtOperandAddress();
platform::FarPtr ExpansionIdtOperandAddress();

}  // namespace fdu
