/*
 * Draws small made-up screens through the real FrameRenderer and checks the size and single pixels
 * of the pictures. Renderer pairs an adapter's look with a font built in memory, so only the last
 * test goes to a font directory. Screen supplies 80 x 25 blank cells that a test changes before
 * drawing.
 */
#include "frontend/common/draw/screen_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

constexpr uint8_t kDiagonal = 'A';

// Row r of the one glyph lights only dot r from the left, so a shifted or mirrored glyph shows up
// in a pixel check.
CellFont TestFont(int height) {
  CellFont font(8, height);
  for (int r = 0; r < height && r < 8; ++r) font.SetRow(kDiagonal, r, static_cast<uint16_t>(0x80 >> r));
  return font;
}

FrameRenderer Renderer(machine::DisplayAdapter adapter) {
  const AdapterLook look = LookOfAdapter(adapter, 60.0);
  CellFont font = TestFont(look.cell_height);
  return FrameRenderer(look, look.cell_width == 9 ? font.WithNinthColumn() : font);
}

// A cell is two bytes, the character and then its attribute. The view points into this object's
// own `cells`, so a copy's view would still show the first object's buffer.
struct Screen {
  Screen() : cells(2 * 80 * 25, 0) {
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    view.cells = cells.data();
  }
  std::vector<uint8_t> cells;
  machine::ScreenView view;
};

struct SizeCase {
  machine::DisplayAdapter adapter;
  int width, height;
};

TEST(ScreenPicture, TheDisplayAreaIsTheAdaptersCellGeometry) {
  // Cells times 80 x 25: 8 x 16 dots give 640 x 400, 9 x 14 give 720 x 350 and 8 x 14 give 640 x
  // 350.
  for (const SizeCase& c : {SizeCase{machine::DisplayAdapter::kColour, 640, 400},
                            SizeCase{machine::DisplayAdapter::kMonochrome, 720, 350},
                            SizeCase{machine::DisplayAdapter::kEga, 640, 350}}) {
    const FrameRenderer renderer = Renderer(c.adapter);
    Screen s;
    const Picture p = DrawPicture(renderer, s.view, PictureArea::kDisplay);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.pixels.size(), static_cast<size_t>(c.width * c.height));
    const Picture window = DrawPicture(renderer, s.view, PictureArea::kWindow);
    EXPECT_EQ(window.width, renderer.layout().width);
    EXPECT_EQ(window.height, renderer.layout().height);
  }
}

TEST(ScreenPicture, TheDisplayAreaIsTheWindowsPictureCutOut) {
  const FrameRenderer renderer = Renderer(machine::DisplayAdapter::kColour);
  Screen s;
  s.cells[2 * (3 * 80 + 5)] = kDiagonal;
  s.cells[2 * (3 * 80 + 5) + 1] = 0x1E;
  s.view.border = 4;
  const Picture display = DrawPicture(renderer, s.view, PictureArea::kDisplay);
  const Picture window = DrawPicture(renderer, s.view, PictureArea::kWindow);
  const Rect& d = renderer.layout().display;
  // Steps of 7 and 3 share no factor with the 16 x 8 cell, so the samples still meet every row and
  // column of a cell.
  for (int y = 0; y < display.height; y += 7) {
    for (int x = 0; x < display.width; x += 3) {
      ASSERT_EQ(display.pixels[static_cast<size_t>(y * display.width + x)],
                window.pixels[static_cast<size_t>((d.y + y) * window.width + d.x + x)])
          << x << "," << y;
    }
  }
  // The character's first dot: row 3, column 5, yellow on blue; the border
  // is outside the display area and red in the window's picture.
  EXPECT_EQ(display.pixels[static_cast<size_t>(3 * 16 * 640 + 5 * 8)], 0xFFFFFF55u);
  // The glyph's top row lights dot 0 alone, so the next dot already has the background colour.
  EXPECT_EQ(display.pixels[static_cast<size_t>(3 * 16 * 640 + 5 * 8 + 1)], 0xFF0000AAu);
  EXPECT_EQ(window.pixels[0], 0xFFAA0000u);
}

TEST(ScreenPicture, BlinkingCharactersAndTheCursorAreShownWheneverTaken) {
  const FrameRenderer renderer = Renderer(machine::DisplayAdapter::kColour);
  Screen s;
  s.cells[0] = kDiagonal;
  s.cells[1] = 0x87;  // blinking grey on black
  s.view.cursor_visible = true;
  s.view.cursor_row = 10;
  s.view.cursor_column = 20;
  s.view.cursor_start = 6;
  s.view.cursor_end = 7;
  const Picture p = DrawPicture(renderer, s.view, PictureArea::kDisplay);
  EXPECT_EQ(p.pixels[0], 0xFFAAAAAAu);
  EXPECT_EQ(p.pixels[static_cast<size_t>((10 * 16 + 6 * 2) * 640 + 20 * 8)], 0xFFAAAAAAu);
  EXPECT_EQ(DrawPicture(renderer, s.view, PictureArea::kDisplay), p);
}

TEST(ScreenPicture, AMissingFontDirectorySaysWhichPackageBringsTheFonts) {
  const RendererResult r = RendererForAdapter(machine::DisplayAdapter::kColour, 60.0, "/nonexistent/fonts");
  EXPECT_FALSE(r.renderer);
  // Only the package name is looked for, which leaves the rest of the message free to change.
  EXPECT_NE(r.error.find("console-data"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace frontend
