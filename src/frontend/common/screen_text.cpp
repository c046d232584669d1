/*
 * Turns one row of screen memory into UTF-8 text, cell by cell.
 */
#include "frontend/common/screen_text.h"

#include "frontend/common/cp437.h"

namespace frontend {

std::string ScreenRowText(const machine::ScreenView& screen, int row) {
  // A cell takes two bytes, so row 2 of 80 columns starts at byte 320.
  const uint8_t* cells =
      screen.cells ? screen.cells + static_cast<size_t>(row) * static_cast<size_t>(screen.columns) * 2
                   : nullptr;
  std::string out;
  for (int column = 0; column < screen.columns; ++column) {
    out += Cp437ToUtf8(cells ? cells[column * 2] : 0x20);
  }
  return out;
}

}  // namespace frontend
