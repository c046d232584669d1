// Where things are in the window's picture: the display area inside its
// border, and below it the front panel with the LCD, the three pushbuttons,
// the speed switch and a line of facts. In picture pixels, before the window
// scales it.
#pragma once

#include <array>

#include "frontend/common/draw/adapter_look.h"

namespace frontend {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class PanelControl { kNone, kButton1, kButton2, kButton3, kSpeedSwitch };

struct FrameLayout {
  // The monitor's overscan shown round the display area.
  static constexpr int kBorderX = 40;
  static constexpr int kBorderY = 24;
  static constexpr int kPanelHeight = 72;

  int width = 0;
  int height = 0;
  Rect display;  // the 80 x 25 (or 40 x 25) text
  Rect monitor;  // display and border
  Rect panel;
  Rect lcd;
  std::array<Rect, 3> buttons;
  Rect speed_switch;
  int text_y = 0;  // the panel's line of facts
  int text_x = 0;

  // The control under a point of the picture.
  PanelControl ControlAt(int x, int y) const;
};

FrameLayout LayoutFor(const AdapterLook& look);

// The largest whole multiple of the picture that fits the window (at least
// one), and where it goes to stand centred.
struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
  // A window point in picture pixels; false outside the picture.
  bool ToPicture(int wx, int wy, int& px, int& py, const FrameLayout& layout) const;
};
Placement PlaceInWindow(const FrameLayout& layout, int window_width, int window_height);

}  // namespace frontend
