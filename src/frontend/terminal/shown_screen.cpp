/*
 * Holds a copy of one machine screen and compares later ones with it. The facts are compared
 * first, so the cells are read only when those agree.
 */
#include "frontend/terminal/shown_screen.h"

#include <algorithm>

namespace frontend {

namespace {

// Two bytes a cell, so 80 x 25 gives 4000; null cells give 0, which makes the copy in Remember
// empty.
size_t CellBytes(const machine::ScreenView& screen) {
  if (screen.cells == nullptr || screen.columns <= 0 || screen.rows <= 0) return 0;
  return static_cast<size_t>(2 * screen.columns * screen.rows);
}

// A field missing from this list can change without Differs noticing.
bool SameFacts(const machine::ScreenView& a, const machine::ScreenView& b) {
  return a.mode == b.mode && a.columns == b.columns && a.rows == b.rows &&
         a.monochrome_adapter == b.monochrome_adapter && a.cursor_visible == b.cursor_visible &&
         a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column &&
         a.cursor_start == b.cursor_start && a.cursor_end == b.cursor_end &&
         a.border == b.border && a.colour_lines == b.colour_lines && a.blink == b.blink && a.lcd == b.lcd &&
         a.high_speed == b.high_speed && a.keyclick == b.keyclick;
}

}  // namespace

void ShownScreen::Remember(const machine::ScreenView& screen) {
  cells_.assign(screen.cells, screen.cells + CellBytes(screen));
  remembered_ = true;
  has_cells_ = screen.cells != nullptr;
  facts_ = screen;
  facts_.cells = nullptr;  // not kept: the machine's memory moves on
}

bool ShownScreen::Differs(const machine::ScreenView& screen) const {
  if (!remembered_ || (screen.cells != nullptr) != has_cells_ || !SameFacts(facts_, screen)) {
    return true;
  }
  const size_t bytes = CellBytes(screen);
  // The size test comes first so that std::equal stays within the new cells.
  return bytes != cells_.size() || !std::equal(cells_.begin(), cells_.end(), screen.cells);
}

}  // namespace frontend
