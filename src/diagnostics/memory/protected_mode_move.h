// ExtMemBlockMove: one copy between the test's windows and a bank above
// 1 MB, in protected mode, back to real mode by a reset of the processor.
#pragma once

#include <cstdint>

namespace fdu {

enum class MoveDirection : uint8_t {
  kWrite,  // the write window to offset 0 of the bank
  kRead,   // offset 0 of the bank to the read window
};

// Places the resume step and the exception exit (once per run of the
// program). Needs the windows (ResetExpansionMemoryTest).
void PrepareBlockMoves();
// `words` words, by the options' TransferWidth; watches for parity errors
// when ParityCheck is on. Gives a BlockMoveResultCode.
uint8_t ExtMemBlockMove(MoveDirection direction, uint8_t bank, uint16_t words);

}  // namespace fdu
