// A console font on any bytes: the window reads the fonts of
// /usr/share/consolefonts, which a user may have replaced or a broken
// package left damaged; reading must refuse what is not a font, gzip
// damage included, never crash or read past the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/common/draw/cell_font.h"
#include "frontend/common/draw/psf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  frontend::PsfResult r = frontend::ParsePsf(std::span<const uint8_t>(data, size));
  if (r.font.has_value() == !r.error.empty()) __builtin_trap();
  if (!r.font) return 0;
  const frontend::PsfFont& font = *r.font;
  for (const auto& [c, glyph] : font.glyph_of) {
    if (glyph < 0 || static_cast<size_t>(glyph) >= font.glyphs.size()) __builtin_trap();
  }
  for (const auto& g : font.glyphs) {
    if (g.size() != static_cast<size_t>(font.bytes_per_row * font.height)) __builtin_trap();
  }
  // Whatever the font has, a cell font is built from it or refused.
  frontend::PsfFont copy = font;
  for (int height : {8, 14}) {
    std::span<const frontend::PsfFont> fonts(&copy, 1);
    frontend::CellFontResult cell = frontend::BuildCellFont(fonts, height);
    if (cell.font.has_value() == !cell.error.empty()) __builtin_trap();
  }
  return 0;
}
