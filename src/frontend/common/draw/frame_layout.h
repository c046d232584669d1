// Where things are in the window's picture: the display area inside its
// border, and below it the front panel with the LCD, the three pushbuttons,
// the speed switch and a line of facts. In picture pixels, before the window
// scales it. And how the picture goes into a window or onto the whole
// screen: by whole multiples, or with the monitor filled at its 4:3 shape.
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
  static constexpr int kBorderY = 16;
  static constexpr int kPanelHeight = 56;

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

// The panel's controls and text stand under the display, not under its
// border: where a window or screen has no room for the border at the sides,
// it is the border that is cut off.
FrameLayout LayoutFor(const AdapterLook& look);

// How the window shows the picture; kept between runs (scaling_file.h).
enum class Scaling : uint8_t {
  kWhole,  // the largest whole multiple: every dot the same size, crisp
  kFill,   // the monitor at its 4:3 shape, as large as fits, smoothly; the panel whole
};

// Whole multiples: the largest at which the display and the panel fit (at
// least one). The picture stands centred; where it is larger than the
// window, its border is cut off evenly at the sides and at the top only,
// so the panel stays whole.
struct Placement {
  int scale = 1;
  int x = 0;  // where the picture's top left corner goes; negative where cut off
  int y = 0;
  // A window point in picture pixels; false outside the picture.
  bool ToPicture(int wx, int wy, int& px, int& py, const FrameLayout& layout) const;
  friend bool operator==(const Placement&, const Placement&) = default;
};
Placement PlaceInWindow(const FrameLayout& layout, int window_width, int window_height);

// The 4:3 fill: the display stretched to the largest 4:3 rectangle that
// leaves room for its border round it and the panel below, as a monitor's
// tube shows the picture whatever the adapter's dots (the monochrome card's
// 720 x 350 then stands as tall as on its own monitor); the border with the
// display's factors; the panel at a whole multiple no wider than the
// monitor, so its text stays crisp.
struct FillPlacement {
  Rect monitor;  // display and border, in window pixels
  Rect display;  // within it: 4:3
  Rect panel;    // the panel's picture at panel_scale, centred under the monitor
  int panel_scale = 1;
  // A window point on the panel in picture pixels; false elsewhere (the
  // monitor has nothing to click).
  bool ToPicture(int wx, int wy, int& px, int& py, const FrameLayout& layout) const;
  friend bool operator==(const FillPlacement&, const FillPlacement&) = default;
};
FillPlacement FillWindow(const FrameLayout& layout, int window_width, int window_height);

// What the window system puts round a window (title bar, frame).
struct Decorations {
  int top = 0, left = 0, bottom = 0, right = 0;
};
struct Size {
  int width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
// A small margin between the window and the edges of the usable area.
constexpr int kScreenMargin = 8;
// The size to open the window at where the desktop's usable area (the
// screen less its panels) is `usable`: the picture as large as `scaling`
// makes it in that area less the decorations and the margin, never smaller
// than the picture itself.
Size OpeningSize(const FrameLayout& layout, Scaling scaling, Size usable, const Decorations& d);

}  // namespace frontend
