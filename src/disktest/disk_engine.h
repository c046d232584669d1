// The engine behind the operation commands: a run over every drive of the
// list and the range of each drive's kind, one whole track per BIOS call,
// up to five attempts per call, everything counted and the errors recorded.
#pragma once

#include <cstdint>

namespace fdu {

struct OperationOptions {
  bool random = false;
  bool odd_even = false;
};

// `operation`: kOpRead, kOpWrite, kOpSeek, kOpFormat or kOpCombination.
void RunOperation(uint8_t operation, OperationOptions options);
// Diskettes: the diskette reset; hard disks: reset and recalibrate.
void ResetDrive(uint8_t drive);
// Before every diskette operation: the parameter table and the range for
// the drive's media type, and the BIOS told the media type.
void DisketteSetUp(uint8_t drive);

}  // namespace fdu

namespace fdu {

// The key check between calls (DOS AH=0Bh, then AH=01h): Ctrl-D switches
// the position display, Esc sets the abort flag; other keys are used up.
void CheckKeys();

}  // namespace fdu
