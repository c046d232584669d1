// The adapter's character generator made from the distribution's console
// fonts: the 256 glyphs of code page 437 in the adapter's own cell, found in
// the fonts by their Unicode table and loaded when the window opens. No
// character ROM is copied; the glyphs are whatever the installed fonts draw.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/common/draw/psf_font.h"

namespace frontend {

class CellFont {
 public:
  CellFont() = default;
  // `width` 8 or 9; `height` rows. All glyphs blank.
  CellFont(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // A row of a glyph: bit (width - 1 - x) is column x.
  uint16_t Row(uint8_t character, int row) const {
    return rows_[static_cast<size_t>(character) * static_cast<size_t>(height_) + static_cast<size_t>(row)];
  }
  void SetRow(uint8_t character, int row, uint16_t bits) {
    rows_[static_cast<size_t>(character) * static_cast<size_t>(height_) + static_cast<size_t>(row)] = bits;
  }

  // The monochrome adapter's cell is nine dots wide: the ninth repeats the
  // eighth for the line-drawing characters C0h-DFh, so their lines join
  // across cells, and is blank for every other character.
  CellFont WithNinthColumn() const;

 private:
  int width_ = 8;
  int height_ = 8;
  std::vector<uint16_t> rows_;
};

// A font file one cell height may draw from, in order of preference.
struct FontSource {
  std::string_view file;     // in the console font directory
  std::string_view package;  // the Debian package that ships it
};

// The fonts for 8-row cells (the colour adapter) and 14-row cells (the
// monochrome adapter and the EGA), best first.
std::span<const FontSource> FontSourcesFor(int cell_height);

constexpr std::string_view kConsoleFontDirectory = "/usr/share/consolefonts";

struct CellFontResult {
  std::optional<CellFont> font;
  std::string error;  // one line: what is missing and which package brings it
};

// Builds an 8-dot font of `cell_height` rows from fonts already read, each
// character from the first font that has it (or, failing that, a glyph of
// the same shape under another Unicode name). A font taller than the cell
// gives its top rows. Fails when a character is in none of them.
CellFontResult BuildCellFont(std::span<const PsfFont> fonts, int cell_height);

// Reads the fonts of FontSourcesFor(cell_height) from `directory` and builds
// the cell font from them.
CellFontResult LoadCellFont(std::string_view directory, int cell_height);

}  // namespace frontend
