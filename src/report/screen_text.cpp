/*
 * Copies a screen's cells so that they outlast the machine's next change, and turns cells into
 * trimmed UTF-8 lines.
 */
#include "report/screen_text.h"

#include "frontend/common/cp437.h"

namespace report {

namespace {

// The box-drawing characters of code page 437, B3h to DAh: the frames.
bool IsFrame(uint8_t c) { return c >= 0xB3 && c <= 0xDA; }

}  // namespace

ScreenCopy::ScreenCopy(const machine::ScreenView& screen) : view_(screen) {
  if (screen.cells != nullptr && screen.rows > 0 && screen.columns > 0) {
    cells_.assign(screen.cells, screen.cells + 2 * static_cast<size_t>(screen.rows) * static_cast<size_t>(screen.columns));
  }
  // The machine's pointer is not kept. View() sets it afresh from the vector, so a copied or moved
  // ScreenCopy never points into another one's cells.
  view_.cells = nullptr;
}

machine::ScreenView ScreenCopy::View() const {
  machine::ScreenView v = view_;
  v.cells = cells_.empty() ? nullptr : cells_.data();
  return v;
}

std::vector<std::string> ScreenLines(const machine::ScreenView& screen) {
  std::vector<std::string> lines;
  if (screen.cells == nullptr) return lines;
  for (int r = 0; r < screen.rows; ++r) {
    std::string row;
    for (int col = 0; col < screen.columns; ++col) {
      // A cell is two bytes and only the first is text: row 1, column 3 of 80 is at 2 * (80 + 3) =
      // 166.
      uint8_t c = screen.cells[2 * (r * screen.columns + col)];
      if (c == 0 || IsFrame(c)) c = ' ';
      row += static_cast<char>(c);
    }
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    row = row.substr(first, row.find_last_not_of(' ') - first + 1);
    if (row.starts_with("Press ")) continue;
    lines.push_back(frontend::Cp437StringToUtf8(row));
  }
  return lines;
}

}  // namespace report
