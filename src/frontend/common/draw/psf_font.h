// A Linux console font (PSF version 1 or 2, as the distribution's console
// font packages ship them): glyph bitmaps and, where the file has one, the
// table of the Unicode characters each glyph draws.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace frontend {

struct PsfFont {
  int width = 8;
  int height = 16;
  int bytes_per_row = 1;
  std::vector<std::vector<uint8_t>> glyphs;  // height rows of bytes_per_row, MSB leftmost
  std::map<char32_t, int> glyph_of;          // Unicode -> glyph index; empty without a table

  bool Pixel(int glyph, int row, int column) const {
    const std::vector<uint8_t>& g = glyphs[static_cast<size_t>(glyph)];
    uint8_t byte = g[static_cast<size_t>(row * bytes_per_row + column / 8)];
    return (byte >> (7 - column % 8)) & 1;
  }
};

struct PsfResult {
  std::optional<PsfFont> font;
  std::string error;  // why the bytes are not a font
};

// Reads a font from the bytes of a file (gzip-compressed or not).
PsfResult ParsePsf(std::span<const uint8_t> bytes);

// Reads a font file; the error names the file.
PsfResult LoadPsfFile(const std::string& path);

}  // namespace frontend
