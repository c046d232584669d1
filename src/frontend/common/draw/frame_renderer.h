// Draws the machine's screen as the adapter's monitor shows it, with its
// border, and the front panel below it, into a picture of 0xAARRGGBB pixels
// that the window then scales. Knows nothing of SDL, so it is tested and
// measured on a plain buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/draw/adapter_look.h"
#include "frontend/common/draw/cell_font.h"
#include "frontend/common/draw/frame_layout.h"
#include "frontend/common/host_menu.h"
#include "frontend/common/hunt_dialog.h"
#include "machine/host/host.h"

namespace frontend {

// What the host adds to the machine's picture.
struct WindowOverlay {
  bool menu_open = false;
  int menu_selected = 0;
  bool turbo = false;
  PanelControl held = PanelControl::kNone;  // the control the mouse holds down
  std::wstring notice;                      // a message from the host, in place of the facts
  HuntItem menu_hunt = HuntItem::kNone;     // the hunt's item of the open menu
  // The host menu's rows as the window shows them, each its key and its
  // label (the common ones, the hunt's and the window's own, each with its
  // state); empty: those of HostMenu::Items(menu_hunt).
  std::vector<std::wstring> menu_labels;
  DialogView dialog{};                      // the hunt's dialogue; no rows: none open
  friend bool operator==(const WindowOverlay&, const WindowOverlay&) = default;
};

class FrameRenderer {
 public:
  // `font`: the adapter's character generator, cell_height rows, 8 dots
  // (9 on the monochrome adapter, which LookOfAdapter asks for).
  FrameRenderer(const AdapterLook& look, CellFont font);

  const AdapterLook& look() const { return look_; }
  const FrameLayout& layout() const { return layout_; }
  // layout().width * layout().height pixels, row by row.
  size_t PixelCount() const;

  void Draw(const machine::ScreenView& screen, const WindowOverlay& overlay, BlinkPhase blink,
            std::span<uint32_t> pixels) const;

  static constexpr uint32_t kOpaque = 0xFF000000;

 private:
  struct Target {
    std::span<uint32_t> pixels;
    int stride;
  };
  uint32_t Colour(int index) const { return kOpaque | look_.palette[static_cast<size_t>(index & 15)]; }
  void Fill(Target t, const Rect& r, uint32_t colour) const;
  // One character at (x, y), each dot `dot_w` pixels wide and each font row
  // `row_h` lines high.
  void DrawGlyph(Target t, int x, int y, uint8_t character, uint32_t fg, uint32_t bg, int dot_w,
                 int row_h) const;
  void DrawText(Target t, int x, int y, std::string_view cp437, uint32_t fg, uint32_t bg) const;
  void DrawScreen(Target t, const machine::ScreenView& screen, BlinkPhase blink) const;
  void DrawCursor(Target t, const machine::ScreenView& screen, int cell_w, int cell_h) const;
  void DrawMenu(Target t, const WindowOverlay& overlay) const;
  void DrawDialog(Target t, const DialogView& dialog) const;
  void DrawPanel(Target t, const machine::ScreenView& screen, const WindowOverlay& overlay) const;

  AdapterLook look_;
  CellFont font_;
  FrameLayout layout_;
};

// Host text (ASCII, a few Unicode signs) as code page 437 for the glyphs.
std::string WideToCp437(std::wstring_view text);

}  // namespace frontend
