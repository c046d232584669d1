/*
 * Writes each snapshot's screen as a PNG file into one directory. Open picks the renderer for the
 * profile's adapter once, and Take uses it for each picture, keeping a failure for later instead
 * of stopping the run.
 */
#include "frontend/headless/png_snapshots.h"

#include "frontend/common/draw/png_file.h"
#include "frontend/common/draw/screen_picture.h"
#include "frontend/common/quote.h"
#include "machine/core/file_in_making.h"

namespace frontend {

std::optional<PngSnapshots> PngSnapshots::Open(const std::string& dir, const machine::Profile& profile,
                                               std::string& error) {
  RendererResult drawn = RendererForAdapter(profile.display, profile.refresh_hz);
  if (!drawn.renderer) {
    error = "--png: " + drawn.error;
    return std::nullopt;
  }
  return PngSnapshots(dir, std::move(*drawn.renderer));
}

void PngSnapshots::Take(std::string_view name, const machine::ScreenView& screen) {
  const std::string path = dir_ + "/" + std::string(name) + ".png";
  std::string error;
  try {
    const std::vector<uint8_t> png = EncodePng(DrawPicture(renderer_, screen, PictureArea::kDisplay));
    if (machine::ReplaceFileWhole(path, png, error)) return;
  } catch (const PngError& e) {
    error = EscapeInput(path) + ": " + e.what();
  }
  // Reached by a failed write and by a PngError alike; a later failure does not replace the first.
  if (error_.empty()) error_ = error;
}

}  // namespace frontend
