// What the profile's display adapter puts on its monitor: the character
// cell, how often each scan line is drawn, the colours, whether it drives a
// border, and the rates it blinks at.
#pragma once

#include <array>
#include <cstdint>

#include "machine/profile/profile.h"

namespace frontend {

struct AdapterLook {
  int cell_width = 8;    // dots across a character: 8, or 9 on the monochrome adapter
  int cell_height = 8;   // scan lines of a character
  // The colour adapter's 200 lines are drawn twice, as a line-doubling
  // monitor shows them, so its picture keeps the proportions of the others.
  int line_repeat = 2;
  bool monochrome = false;
  bool border = true;  // the colour select register's colour fills the overscan
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB by adapter colour 0..15
  double refresh_hz = 59.92;
  // The CRTC's frame counter: the cursor changes every 8 frames, blinking
  // characters every 16.
  static constexpr int kCursorBlinkFrames = 8;
  static constexpr int kCharacterBlinkFrames = 16;

  int DisplayWidth() const { return 80 * cell_width; }
  int DisplayHeight() const { return 25 * cell_height * line_repeat; }
};

AdapterLook LookOfAdapter(machine::DisplayAdapter adapter, double refresh_hz);

// Which half of each blink the picture is in, from the frames since the
// adapter started.
struct BlinkPhase {
  bool characters_on = true;
  bool cursor_on = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};
BlinkPhase BlinkAt(int64_t frame);

// The frame the monitor shows `elapsed_ns` after the adapter started.
int64_t FrameAt(int64_t elapsed_ns, double refresh_hz);

}  // namespace frontend
