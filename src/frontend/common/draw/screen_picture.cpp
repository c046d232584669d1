/*
 * Builds the renderer for an adapter and uses it to draw pictures without a window. The adapter's
 * look decides which font height is loaded and whether the glyphs get a ninth column; a missing
 * font ends in an error instead of a renderer. DrawPicture renders the whole window frame in both
 * cases and cuts the display area out of it.
 */
#include "frontend/common/draw/screen_picture.h"

#include <algorithm>

#include "frontend/common/draw/adapter_look.h"

namespace frontend {

RendererResult RendererForAdapter(machine::DisplayAdapter adapter, double refresh_hz,
                                  std::string_view font_directory) {
  const AdapterLook look = LookOfAdapter(adapter, refresh_hz);
  CellFontResult font = LoadCellFont(font_directory, look.cell_height);
  if (!font.font) return {std::nullopt, font.error};
  CellFont cells = look.cell_width == 9 ? font.font->WithNinthColumn() : std::move(*font.font);
  return {FrameRenderer(look, std::move(cells)), {}};
}

Picture DrawPicture(const FrameRenderer& renderer, const machine::ScreenView& screen,
                    PictureArea area, const WindowOverlay& overlay) {
  const FrameLayout& layout = renderer.layout();
  std::vector<uint32_t> frame(renderer.PixelCount());
  renderer.Draw(screen, overlay, BlinkPhase{}, frame);
  if (area == PictureArea::kWindow) return {layout.width, layout.height, std::move(frame)};
  const Rect& d = layout.display;
  Picture picture{d.w, d.h, std::vector<uint32_t>(static_cast<size_t>(d.w) * static_cast<size_t>(d.h))};
  for (int y = 0; y < d.h; ++y) {
    // Rows in the frame are layout.width apart but only d.w in the picture, so each is copied on
    // its own.
    const auto from = frame.begin() + static_cast<ptrdiff_t>(d.y + y) * layout.width + d.x;
    std::copy(from, from + d.w, picture.pixels.begin() + static_cast<ptrdiff_t>(y) * d.w);
  }
  return picture;
}

}  // namespace frontend
