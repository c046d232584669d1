// The window's picture read back as text, for the page's tests: what a
// person sees on the screen, the host menu and the hunt's dialogue over the
// machine's screen included, which the machine's own video memory never
// holds. Each cell of the 80 x 25 grid the host draws on is matched against
// the glyphs of the adapter's font, in whichever of its two colours is the
// ink.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/draw/adapter_look.h"
#include "frontend/common/draw/cell_font.h"
#include "frontend/common/draw/frame_layout.h"

namespace frontend {

class PictureText {
 public:
  // A cell that is no glyph of the font in two colours (the cursor drawn
  // over a character, say).
  static constexpr std::string_view kUnknown = "\xEF\xBF\xBD";  // U+FFFD

  PictureText(const AdapterLook& look, const FrameLayout& layout, const CellFont& font);

  // The 25 rows of `picture` (layout's width x height pixels), 80 cells
  // each as code page 437 in UTF-8, one line each; empty for a picture of
  // another size.
  std::string Read(std::span<const uint32_t> picture) const;

 private:
  // The cell at column, row: its character in UTF-8.
  std::string_view Cell(std::span<const uint32_t> picture, int column, int row) const;

  int line_repeat_;
  FrameLayout layout_;
  int cell_width_;
  int cell_height_;
  // A glyph's rows, as the font gives them, to its character.
  std::map<std::vector<uint16_t>, uint8_t> glyphs_;
};

}  // namespace frontend
