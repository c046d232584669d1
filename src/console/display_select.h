// Choice of palette, cursor shape and video mode from the adapter and a
// measurement of the colour display's timing.
#pragma once

#include <cstdint>

#include "console/console_state.h"

namespace fdu {

struct DisplayChoice {
  const Palette* palette = &MonochromePalette;
  uint16_t cursor_shape = kMonochromeCursorShape;
  uint8_t video_mode = 2;
};

// Ends of vertical retrace counted over 8 timer ticks; -1 when the timer
// never ticked within the poll budget.
int CountFrameEnds();
// Displayed scan lines of one frame; -1 when the retrace never came.
int CountDisplayedLines();
// The choice for this machine; measures the display unless it is a
// monochrome adapter or a terminal.
DisplayChoice SelectDisplay(bool terminal_mode);

}  // namespace fdu
