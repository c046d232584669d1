// Pictures of the screen for files (the headless --png snapshots, the
// service report, the README's pictures), drawn by the window's own
// renderer: the display area alone at the adapter's cell geometry (640 x 400
// for the colour card's 80 x 25 text), or the window's whole picture at scale
// 1, border and front panel included. Blinking characters and the cursor are
// drawn in the first half of their blink, so a screen gives the same picture
// whenever it is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/draw/cell_font.h"
#include "frontend/common/draw/frame_renderer.h"
#include "machine/host/host.h"
#include "machine/profile/profile.h"

namespace frontend {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
  friend bool operator==(const Picture&, const Picture&) = default;
};

struct RendererResult {
  std::optional<FrameRenderer> renderer;
  std::string error;  // one line: which font is missing and which package brings it
};

// The renderer the window draws `adapter` with, its glyphs read from the
// console fonts in `font_directory`.
RendererResult RendererForAdapter(machine::DisplayAdapter adapter, double refresh_hz,
                                  std::string_view font_directory = kConsoleFontDirectory);

enum class PictureArea {
  kDisplay,  // the text area only
  kWindow,   // what the window shows at scale 1: border, text and front panel
};

Picture DrawPicture(const FrameRenderer& renderer, const machine::ScreenView& screen,
                    PictureArea area, const WindowOverlay& overlay = {});

}  // namespace frontend
