#include "frontend/terminal/terminal_look.h"

namespace frontend {

PlainLook PlainLookOf(int foreground, int background) {
  PlainLook look;
  look.reverse = background != 0 && (foreground & 7) == 0;
  look.underline = look.reverse && background != 7;
  return look;
}

CursorLook LookOfCursor(bool visible, uint8_t start, uint8_t end, bool monochrome_adapter) {
  // Bit 5 of the start register switches the cursor off on the CRTC.
  if (!visible || (start & 0x20) != 0) return CursorLook::kHidden;
  int first = start & 0x1F;
  int last = end & 0x1F;
  // A start below the end wraps around the cell: most of it is lit.
  if (first > last) return CursorLook::kBlock;
  int cell_lines = monochrome_adapter ? 14 : 8;
  return (last - first + 1) * 2 >= cell_lines ? CursorLook::kBlock : CursorLook::kUnderline;
}

int CursesColour(int adapter_colour) {
  // black, blue, green, cyan, red, magenta, brown, grey in curses numbers.
  static constexpr int kCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCurses[adapter_colour & 7] + (adapter_colour & 8);
}

}  // namespace frontend
