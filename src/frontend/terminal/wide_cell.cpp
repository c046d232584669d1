#include "frontend/terminal/wide_cell.h"

namespace frontend {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLeftHalf = 0xDD;
constexpr uint8_t kRightHalf = 0xDE;
constexpr uint8_t kSingleHorizontal = 0xC4;
constexpr uint8_t kDoubleHorizontal = 0xCD;

// How far a box-drawing character's line reaches to the right edge of its
// cell: 0 not at all, 1 a single line, 2 a double line.
int RightStroke(uint8_t c) {
  switch (c) {
    // ├ └ ┴ ┬ ─ ┼ ╟ ╨ ╥ ╙ ╓ ╫ ┌
    case 0xC3: case 0xC0: case 0xC1: case 0xC2: case 0xC4: case 0xC5: case 0xC7:
    case 0xD0: case 0xD2: case 0xD3: case 0xD6: case 0xD7: case 0xDA:
      return 1;
    // ╞ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ╤ ╘ ╒ ╪
    case 0xC6: case 0xC8: case 0xC9: case 0xCA: case 0xCB: case 0xCC: case 0xCD:
    case 0xCE: case 0xCF: case 0xD1: case 0xD4: case 0xD5: case 0xD8:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

std::pair<uint8_t, uint8_t> DoubledCell(uint8_t c) {
  switch (c) {
    case 0xB0:  // the shades
    case 0xB1:
    case 0xB2:
    case kFullBlock:
    case 0xDC:  // lower half
    case 0xDF:  // upper half
      return {c, c};
    case kLeftHalf:  // the left half of a wide cell is a whole narrow one
      return {kFullBlock, kBlank};
    case kRightHalf:
      return {kBlank, kFullBlock};
    default:
      break;
  }
  switch (RightStroke(c)) {
    case 1:
      return {c, kSingleHorizontal};
    case 2:
      return {c, kDoubleHorizontal};
    default:
      return {c, kBlank};
  }
}

}  // namespace frontend
