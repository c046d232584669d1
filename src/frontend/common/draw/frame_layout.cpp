#include "frontend/common/draw/frame_layout.h"

#include <algorithm>

namespace frontend {

namespace {

constexpr int kMargin = 16;
constexpr int kLcdCharacters = 16;
constexpr int kLcdPadding = 8;
constexpr int kButtonWidth = 40;
constexpr int kButtonGap = 12;
constexpr int kSwitchWidth = 64;
constexpr int kControlTop = 8;

}  // namespace

PanelControl FrameLayout::ControlAt(int x, int y) const {
  for (size_t i = 0; i < buttons.size(); ++i) {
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
  const int control_height = glyph_height + 2 * kLcdPadding;
  const int top = l.panel.y + kControlTop;
  l.lcd = {kMargin, top, kLcdCharacters * look.cell_width + 2 * kLcdPadding, control_height};
  int x = l.lcd.x + l.lcd.w + 2 * kButtonGap;
  for (Rect& button : l.buttons) {
    button = {x, top, kButtonWidth, control_height};
    x += kButtonWidth + kButtonGap;
  }
  l.speed_switch = {x + kButtonGap, top, kSwitchWidth, control_height};
  l.text_x = kMargin;
  l.text_y = top + control_height + 6;
  return l;
}

Placement PlaceInWindow(const FrameLayout& layout, int window_width, int window_height) {
  Placement p;
  if (layout.width > 0 && layout.height > 0) {
    p.scale = std::max(1, std::min(window_width / layout.width, window_height / layout.height));
  }
  p.x = (window_width - layout.width * p.scale) / 2;
  p.y = (window_height - layout.height * p.scale) / 2;
  return p;
}

bool Placement::ToPicture(int wx, int wy, int& px, int& py, const FrameLayout& layout) const {
  const int dx = wx - x;
  const int dy = wy - y;
  if (dx < 0 || dy < 0) return false;
  px = dx / scale;
  py = dy / scale;
  return px < layout.width && py < layout.height;
}

}  // namespace frontend
