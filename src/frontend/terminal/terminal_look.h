// How the terminal shows what the adapter shows: a cell without colour,
// the cursor as the terminal's own block or underline, the adapter's
// colours in curses numbers.
#pragma once

#include <cstdint>

namespace frontend {

// A cell on a terminal without colour. Light backgrounds become reverse
// video; the colour screens tell the current field from the others by its
// background alone (cyan against grey), so a coloured background other than
// grey is underlined as well. Bright foregrounds are drawn bold by the caller.
struct PlainLook {
  bool reverse = false;
  bool underline = false;
  friend bool operator==(const PlainLook&, const PlainLook&) = default;
};
PlainLook PlainLookOf(int foreground, int background);

enum class CursorLook { kHidden, kUnderline, kBlock };

// The cursor as the scan lines of its shape draw it: a shape covering at
// least half the character cell reads as a block.
CursorLook LookOfCursor(bool visible, uint8_t start, uint8_t end, bool monochrome_adapter);

// The curses colour number of an adapter colour (curses orders red before
// blue).
int CursesColour(int adapter_colour);

}  // namespace frontend
