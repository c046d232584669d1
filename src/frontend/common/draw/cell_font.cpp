#include "frontend/common/draw/cell_font.h"

#include <array>
#include <set>

#include "frontend/common/cp437.h"

namespace frontend {

namespace {

// console-data's default8x9 is an 8 x 8 design with a ninth row that only
// the line-drawing characters reach into: its top eight rows are the colour
// adapter's cell. No font of the distribution has all of code page 437 in
// 14 rows (console-setup's VGA14 draws the double lines as single ones), so
// the 14-row cell is drawn from console-data's 8 x 16 VGA design, two rows
// left out of each glyph (see FitRows).
constexpr std::array<FontSource, 1> kEightRowSources = {{
    {"default8x9.psf.gz", "console-data"},
}};
constexpr std::array<FontSource, 1> kFourteenRowSources = {{
    {"default8x16.psf.gz", "console-data"},
}};

// Glyphs that fonts name by a look-alike: code page 437's pointers are
// U+25BA and U+25C4, which most fonts draw only as the triangles U+25B6 and
// U+25C0.
struct LookAlike {
  char32_t wanted;
  char32_t instead;
};
constexpr std::array<LookAlike, 2> kLookAlikes = {{
    {U'\u25BA', U'\u25B6'},
    {U'\u25C4', U'\u25C0'},
}};

char32_t CodePoint(uint8_t character) {
  std::string_view utf8 = Cp437ToUtf8(character);
  auto b = static_cast<uint8_t>(utf8[0]);
  if (b < 0x80) return b;
  int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
  char32_t c = b & (0x3F >> more);
  for (int i = 1; i <= more; ++i) c = (c << 6) | (static_cast<uint8_t>(utf8[static_cast<size_t>(i)]) & 0x3F);
  return c;
}

struct Found {
  const PsfFont* font = nullptr;
  int glyph = 0;
};

// Only fonts eight dots wide and at least as tall as the cell can give it.
Found Find(std::span<const PsfFont> fonts, int cell_height, char32_t c) {
  for (const PsfFont& font : fonts) {
    if (font.width != 8 || font.height < cell_height) continue;
    auto it = font.glyph_of.find(c);
    if (it != font.glyph_of.end() && it->second < static_cast<int>(font.glyphs.size()))
      return {&font, it->second};
  }
  return {};
}

// Which rows of a taller glyph make the cell: the middle ones, unless that
// leaves out a dot and another choice of rows does not (a capital with an
// accent reaching the glyph's top row moves up instead of losing it). The
// shades, lines and blocks B0h-DFh always keep the middle rows: they meet
// their neighbours at fixed rows, and a corner moved by one would no longer
// meet its line.
int FitRows(const PsfFont& font, int glyph, uint8_t character, int cell_height) {
  const int spare = font.height - cell_height;
  const int middle = spare / 2;
  if (character >= 0xB0 && character <= 0xDF) return middle;
  const std::vector<uint8_t>& g = font.glyphs[static_cast<size_t>(glyph)];
  auto loses_nothing = [&](int first) {
    for (int r = 0; r < font.height; ++r) {
      if ((r < first || r >= first + cell_height) && g[static_cast<size_t>(r * font.bytes_per_row)] != 0)
        return false;
    }
    return true;
  };
  if (loses_nothing(middle)) return middle;
  for (int first = 0; first <= spare; ++first) {
    if (loses_nothing(first)) return first;
  }
  return middle;
}

}  // namespace

CellFont::CellFont(int width, int height)
    : width_(width), height_(height), rows_(256 * static_cast<size_t>(height), 0) {}

CellFont CellFont::WithNinthColumn() const {
  CellFont nine(9, height_);
  for (int c = 0; c < 256; ++c) {
    const auto character = static_cast<uint8_t>(c);
    const bool line_drawing = c >= 0xC0 && c <= 0xDF;
    for (int r = 0; r < height_; ++r) {
      // Eight dots move one place left to make room for the ninth.
      auto bits = static_cast<uint16_t>((Row(character, r) & 0xFF) << 1);
      if (line_drawing) bits = static_cast<uint16_t>(bits | ((bits >> 1) & 1));
      nine.SetRow(character, r, bits);
    }
  }
  return nine;
}

std::span<const FontSource> FontSourcesFor(int cell_height) {
  if (cell_height == 8) return kEightRowSources;
  if (cell_height == 14) return kFourteenRowSources;
  return {};
}

CellFontResult BuildCellFont(std::span<const PsfFont> fonts, int cell_height) {
  CellFontResult result;
  CellFont cell(8, cell_height);
  std::string missing;
  for (int c = 0; c < 256; ++c) {
    const char32_t wanted = CodePoint(static_cast<uint8_t>(c));
    Found found = Find(fonts, cell_height, wanted);
    for (const LookAlike& l : kLookAlikes) {
      if (found.font == nullptr && l.wanted == wanted) found = Find(fonts, cell_height, l.instead);
    }
    if (found.font == nullptr) {
      if (missing.size() < 40) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        if (!missing.empty()) missing += ' ';
        missing += kHex[c >> 4];
        missing += kHex[c & 15];
        missing += 'h';
      }
      continue;
    }
    const int first = FitRows(*found.font, found.glyph, static_cast<uint8_t>(c), cell_height);
    for (int r = 0; r < cell_height; ++r) {
      cell.SetRow(static_cast<uint8_t>(c), r,
                  found.font->glyphs[static_cast<size_t>(found.glyph)]
                                    [static_cast<size_t>((first + r) * found.font->bytes_per_row)]);
    }
  }
  if (!missing.empty()) {
    result.error = "the console fonts lack characters of code page 437 (" + missing + ")";
    return result;
  }
  result.font = std::move(cell);
  return result;
}

CellFontResult LoadCellFont(std::string_view directory, int cell_height) {
  std::vector<PsfFont> fonts;
  std::string tried;
  std::set<std::string_view> packages;
  for (const FontSource& source : FontSourcesFor(cell_height)) {
    packages.insert(source.package);
    PsfResult r = LoadPsfFile(std::string(directory) + "/" + std::string(source.file));
    if (r.font) fonts.push_back(std::move(*r.font));
  }
  CellFontResult result = BuildCellFont(fonts, cell_height);
  if (!result.font) {
    std::string names;
    for (std::string_view p : packages) names += (names.empty() ? "" : " ") + std::string(p);
    result.error = "no console font in " + std::string(directory) + " gives all of code page 437 in " +
                   std::to_string(cell_height) + "-row cells; install the packages " + names +
                   " (" + result.error + ")";
  }
  return result;
}

}  // namespace frontend
