#include "systest/program_data.h"

#include "console/pc.h"

namespace fdu {

namespace {
constexpr uint16_t kPspParagraphs = 0x10;
// The system test's variables start here in the data segment.
constexpr uint16_t kBlockMoveTableOffset = 0x0100;
constexpr uint16_t kBlockMoveBufferOffset = kBlockMoveTableOffset + kBlockMoveTableSize;
constexpr uint16_t kLcdTextOffset = kBlockMoveBufferOffset + kBlockMoveBufferSize;
// Past the small variables, on a paragraph; it ends at C000h, well inside the
// FF00h bytes the program's block has after its PSP.
constexpr uint16_t kMultiportBufferOffset = 0x0200;
static_assert(kLcdTextOffset + kLcdTextSize <= kMultiportBufferOffset);
// After the multiport buffer, on a paragraph boundary.
constexpr uint16_t kExpansionGdtOffset = kMultiportBufferOffset + kMultiportBufferSize;
constexpr uint16_t kExpansionIdtOffset = kExpansionGdtOffset + kExpansionGdtSize;
constexpr uint16_t kExpansionGdtOperandOffset = kExpansionIdtOffset + kExpansionIdtSize;
constexpr uint16_t kExpansionIdtOperandOffset = kExpansionGdtOperandOffset + kTableOperandSize;
// All of it inside the FF00h bytes the program's block has after its PSP.
static_assert(kExpansionIdtOperandOffset + kTableOperandSize <= 0xFF00);
}  // namespace

platform::FarPtr ProgramDataSegmentStart() {
  return {static_cast<uint16_t>(Pc().dos().GetPsp() + kPspParagraphs), 0};
}

platform::FarPtr BlockMoveTableAddress() {
  return {ProgramDataSegmentStart().segment, kBlockMoveTableOffset};
}

platform::FarPtr BlockMoveBufferAddress() {
  return {ProgramDataSegmentStart().segment, kBlockMoveBufferOffset};
}

platform::FarPtr LcdTextAddress() { return {ProgramDataSegmentStart().segment, kLcdTextOffset}; }

platform::FarPtr MultiportBufferAddress() {
  return {ProgramDataSegmentStart().segment, kMultiportBufferOffset};
}

platform::FarPtr ExpansionGdtAddress() {
  return {ProgramDataSegmentStart().segment, kExpansionGdtOffset};
}

platform::FarPtr ExpansionIdtAddress() {
  return {ProgramDataSegmentStart().segment, kExpansionIdtOffset};
}

platform::FarPtr ExpansionGdtOperandAddress() {
  return {ProgramDataSegmentStart().segment, kExpansionGdtOperandOffset};
}

platform::FarPtr ExpansionIdtOperandAddress() {
  return {ProgramDataSegmentStart().segment, kExpansionIdtOperandOffset};
}

}  // namespace fdu
