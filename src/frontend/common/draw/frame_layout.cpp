/*
 * Works out where things stand, first in the picture and then in a window. LayoutFor sets the
 * monitor above the panel in picture pixels, and the other functions build on that layout.
 * PlaceInWindow scales the whole picture by one whole factor, while FillWindow stretches the
 * monitor freely and gives the panel its own whole factor. Each placement's ToPicture turns a
 * window point back into picture pixels, the coordinates ControlAt expects. OpeningSize picks a
 * first window size to suit either way of scaling.
 */
#include "frontend/common/draw/frame_layout.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

constexpr int kLcdCharacters = 16;
constexpr int kLcdPadding = 4;
constexpr int kButtonWidth = 40;
constexpr int kButtonGap = 12;
constexpr int kSwitchWidth = 64;
constexpr int kControlTop = 6;
constexpr int kTextGap = 4;  // between the controls and the line of facts

}  // namespace

PanelControl FrameLayout::ControlAt(int x, int y) const {
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Relies on the button enumerators following kButton1 in the same order as `buttons`.
    if (buttons[i].Contains(x, y)) return static_cast<PanelControl>(static_cast<int>(PanelControl::kButton1) + static_cast<int>(i));
  }
  if (speed_switch.Contains(x, y)) return PanelControl::kSpeedSwitch;
  return PanelControl::kNone;
}

FrameLayout LayoutFor(const AdapterLook& look) {
  FrameLayout l;
  l.display = {FrameLayout::kBorderX, FrameLayout::kBorderY, look.DisplayWidth(), look.DisplayHeight()};
  l.monitor = {0, 0, l.display.w + 2 * FrameLayout::kBorderX, l.display.h + 2 * FrameLayout::kBorderY};
  l.width = l.monitor.w;
  l.height = l.monitor.h + FrameLayout::kPanelHeight;
  l.panel = {0, l.monitor.h, l.width, FrameLayout::kPanelHeight};
  const int glyph_height = look.cell_height * look.line_repeat;
  // Controls grow with the adapter's character as shown: a cell of 8 rows with each line doubled
  // gives 16 + 2 * 4 = 24.
  const int control_height = glyph_height + 2 * kLcdPadding;
  const int top = l.panel.y + kControlTop;
  l.lcd = {l.display.x, top, kLcdCharacters * look.cell_width + 2 * kLcdPadding, control_height};
  int x = l.lcd.x + l.lcd.w + 2 * kButtonGap;
  for (Rect& button : l.buttons) {
    button = {x, top, kButtonWidth, control_height};
    x += kButtonWidth + kButtonGap;
  }
  // x already stands one gap past the last button, so one more makes 24 pixels, the same space as
  // between the LCD and the first button.
  l.speed_switch = {x + kButtonGap, top, kSwitchWidth, control_height};
  l.text_x = l.display.x;
  l.text_y = top + control_height + kTextGap;
  return l;
}

Placement PlaceInWindow(const FrameLayout& layout, int window_width, int window_height) {
  Placement p;
  // What must be seen: the display and, below it, the bottom border and
  // the panel.
  const int needed_w = layout.display.w;
  const int needed_h = layout.height - layout.display.y;
  // Without a display there is nothing to divide by, and the scale keeps its default.
  if (needed_w > 0 && needed_h > 0) {
    p.scale = std::max(1, std::min(window_width / needed_w, window_height / needed_h));
  }
  const int w = layout.width * p.scale;
  const int h = layout.height * p.scale;
  p.x = (window_width - w) / 2;
  // A picture too tall for the window is aligned to the bottom, so its top is what gets cut: 500
  // rows in a window of 480 give y = -20.
  p.y = h <= window_height ? (window_height - h) / 2 : window_height - h;
  return p;
}

bool Placement::ToPicture(int wx, int wy, int& px, int& py, const FrameLayout& layout) const {
  const int dx = wx - x;
  const int dy = wy - y;
  // Must be tested before dividing: division rounds toward zero, so -1 / 2 would pass as column 0.
  if (dx < 0 || dy < 0) return false;
  px = dx / scale;
  py = dy / scale;
  return px < layout.width && py < layout.height;
}

FillPlacement FillWindow(const FrameLayout& layout, int window_width, int window_height) {
  FillPlacement f;
  const int panel_h = layout.panel.h;
  // The monitor over its display, across and down.
  const double rx = static_cast<double>(layout.monitor.w) / std::max(layout.display.w, 1);
  const double ry = static_cast<double>(layout.monitor.h) / std::max(layout.display.h, 1);
  // The largest whole multiple of the panel that is no wider than the
  // monitor it stands under.
  int scale = std::max(1, window_width / std::max(layout.width, 1));
  double k = 1;  // the display is 4k x 3k
  for (;; --scale) {
    // The floor of 3 keeps the room positive when the panel alone is taller than the window.
    const double room_h = std::max(window_height - scale * panel_h, 3);
    k = std::max(1.0, std::min(window_width / (4 * rx), room_h / (3 * ry)));
    // A smaller panel leaves the monitor more height, so the loop steps down until the monitor is
    // at least as wide. With no border, a picture 640 wide, a panel 100 high and a 1280 x 960
    // window, scale 2 gives a monitor of 1013 against 1280; scale 1 gives 1147 against 640 and
    // stops.
    if (scale == 1 || 4 * k * rx >= scale * layout.width) break;
  }
  f.panel_scale = scale;
  const int mw = static_cast<int>(std::lround(4 * k * rx));
  const int mh = static_cast<int>(std::lround(3 * k * ry));
  const int block_h = mh + scale * panel_h;
  // A block taller than the window starts at the top and loses its lower end, unlike in
  // PlaceInWindow.
  const int top = std::max((window_height - block_h) / 2, 0);
  f.monitor = {(window_width - mw) / 2, top, mw, mh};
  // Taken from the rounded size rather than from k, so the display matches the monitor pixels
  // really used.
  const double fx = static_cast<double>(mw) / layout.monitor.w;
  const double fy = static_cast<double>(mh) / layout.monitor.h;
  f.display = {f.monitor.x + static_cast<int>(std::lround(layout.display.x * fx)),
               f.monitor.y + static_cast<int>(std::lround(layout.display.y * fy)),
               static_cast<int>(std::lround(layout.display.w * fx)),
               static_cast<int>(std::lround(layout.display.h * fy))};
  f.panel = {(window_width - scale * layout.width) / 2, top + mh, scale * layout.width, scale * panel_h};
  return f;
}

// Only panel points convert; one on the monitor gives false and leaves px and py alone. At
// panel_scale 2, a point 7 rows into the panel is its row 3.
bool FillPlacement::ToPicture(int wx, int wy, int& px, int& py, const FrameLayout& layout) const {
  if (!panel.Contains(wx, wy)) return false;
  px = (wx - panel.x) / panel_scale;
  py = layout.panel.y + (wy - panel.y) / panel_scale;
  return px < layout.width && py < layout.height;
}

Size OpeningSize(const FrameLayout& layout, Scaling scaling, Size usable, const Decorations& d) {
  const int room_w = usable.width - d.left - d.right - 2 * kScreenMargin;
  const int room_h = usable.height - d.top - d.bottom - 2 * kScreenMargin;
  Size size{layout.width, layout.height};
  if (scaling == Scaling::kWhole) {
    // The whole picture, border and all, in a window of its own.
    if (layout.width > 0 && layout.height > 0) {
      // Room smaller than the picture, even negative, still gives scale 1.
      const int scale = std::max(1, std::min(room_w / layout.width, room_h / layout.height));
      size = {layout.width * scale, layout.height * scale};
    }
  } else {
    const FillPlacement f = FillWindow(layout, room_w, room_h);
    // The window shrinks to what the placement uses, leaving out the black bars that the full room
    // would have.
    size = {std::max(f.monitor.w, f.panel.w), f.monitor.h + f.panel.h};
  }
  // Never smaller than the picture at its own size, even if that exceeds the usable screen.
  return {std::max(size.width, layout.width), std::max(size.height, layout.height)};
}

}  // namespace frontend
