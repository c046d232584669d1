#include "systest/program_data.h"

#include "console/pc.h"

namespace fdu {

namespace {
constexpr uint16_t kPspParagraphs = 0x10;
// The system test's variables start here in the data segment.
constexpr uint16_t kBlockMoveTableOffset = 0x0100;
constexpr uint16_t kBlockMoveBufferOffset = kBlockMoveTableOffset + kBlockMoveTableSize;
constexpr uint16_t kLcdTextOffset = kBlockMoveBufferOffset + kBlockMoveBufferSize;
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

}  // namespace fdu
