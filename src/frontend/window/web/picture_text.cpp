#include "frontend/window/web/picture_text.h"

#include "frontend/common/cp437.h"

namespace frontend {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// Where two characters draw alike (the blanks 00h, 20h and FFh; a letter
// the font draws as its Greek twin), the one text shows most often wins:
// ASCII first, then the rest of the upper half, the graphic control
// characters, and the blanks that are not a space last.
std::vector<uint8_t> PreferenceOrder() {
  std::vector<uint8_t> order;
  for (int c = 0x20; c <= 0x7E; ++c) order.push_back(static_cast<uint8_t>(c));
  for (int c = 0x80; c <= 0xFE; ++c) order.push_back(static_cast<uint8_t>(c));
  for (int c = 0x01; c <= 0x1F; ++c) order.push_back(static_cast<uint8_t>(c));
  for (int c : {0x7F, 0x00, 0xFF}) order.push_back(static_cast<uint8_t>(c));
  return order;
}

}  // namespace

PictureText::PictureText(const AdapterLook& look, const FrameLayout& layout, const CellFont& font)
    : line_repeat_(look.line_repeat),
      layout_(layout),
      cell_width_(font.width()),
      cell_height_(font.height()) {
  for (uint8_t c : PreferenceOrder()) {
    std::vector<uint16_t> rows(static_cast<size_t>(cell_height_));
    for (int r = 0; r < cell_height_; ++r) rows[static_cast<size_t>(r)] = font.Row(c, r);
    glyphs_.emplace(std::move(rows), c);
  }
}

std::string PictureText::Read(std::span<const uint32_t> picture) const {
  std::string text;
  if (picture.size() != static_cast<size_t>(layout_.width) * static_cast<size_t>(layout_.height)) {
    return text;
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) text += Cell(picture, column, row);
    text += '\n';
  }
  return text;
}

std::string_view PictureText::Cell(std::span<const uint32_t> picture, int column, int row) const {
  const int x0 = layout_.display.x + column * cell_width_;
  const int y0 = layout_.display.y + row * cell_height_ * line_repeat_;
  if (x0 < 0 || y0 < 0 || x0 + cell_width_ > layout_.width ||
      y0 + cell_height_ * line_repeat_ > layout_.height) {
    return kUnknown;
  }
  auto at = [&](int x, int y) {
    return picture[static_cast<size_t>(y0 + y * line_repeat_) * static_cast<size_t>(layout_.width) +
                   static_cast<size_t>(x0 + x)];
  };
  // Each font row is drawn line_repeat times; its first line tells it.
  const uint32_t first = at(0, 0);
  uint32_t other = first;
  int others = 0;
  for (int y = 0; y < cell_height_; ++y) {
    for (int x = 0; x < cell_width_; ++x) {
      const uint32_t p = at(x, y);
      if (p == first) continue;
      if (others == 0) other = p;
      if (p != other) return kUnknown;  // a third colour: no glyph of the font
      ++others;
    }
  }
  if (others == 0) return Cp437ToUtf8(' ');
  // The ink is mostly the smaller part of a cell; a block or shade has more.
  const int total = cell_width_ * cell_height_;
  const uint32_t minority = others * 2 <= total ? other : first;
  for (const uint32_t ink : {minority, minority == first ? other : first}) {
    std::vector<uint16_t> rows(static_cast<size_t>(cell_height_), 0);
    for (int y = 0; y < cell_height_; ++y) {
      for (int x = 0; x < cell_width_; ++x) {
        if (at(x, y) == ink) rows[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << (cell_width_ - 1 - x));
      }
    }
    const auto found = glyphs_.find(rows);
    if (found != glyphs_.end()) return Cp437ToUtf8(found->second);
  }
  return kUnknown;
}

}  // namespace frontend
