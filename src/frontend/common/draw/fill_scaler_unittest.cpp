/*
 * Checks FillScaler through whole scenes: a layout, its placement by FillWindow, a picture and a
 * window buffer. Each test paints the picture, composes it and reads window pixels back at
 * positions taken from the placement. Together they cover even colour, conserved light, partial
 * redraws against a full one, and the panel's exact dots.
 */
#include "frontend/common/draw/fill_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace frontend {
namespace {

const FrameLayout& Colour() {
  static const FrameLayout l = LayoutFor(LookOfAdapter(machine::DisplayAdapter::kColour, 60.0));
  return l;
}

struct Scene {
  // The window starts in a colour that no test paints, so a pixel the scaler failed to write
  // stands out from black.
  Scene(int w, int h, const FrameLayout& l = Colour())
      : layout(l),
        placement(FillWindow(l, w, h)),
        scaler(l, placement, w, h),
        picture(static_cast<size_t>(l.width) * static_cast<size_t>(l.height), 0xFF000000),
        window(static_cast<size_t>(w) * static_cast<size_t>(h), 0x12345678),
        width(w) {}
  uint32_t& Pic(int x, int y) {
    return picture[static_cast<size_t>(y) * static_cast<size_t>(layout.width) +
                   static_cast<size_t>(x)];
  }
  uint32_t Win(int x, int y) const {
    return window[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // Members are initialised in this order, and `scaler` is built from `placement`, so `placement`
  // must stay ahead of it.
  FrameLayout layout;
  FillPlacement placement;
  FillScaler scaler;
  std::vector<uint32_t> picture;
  std::vector<uint32_t> window;
  int width;
};

int Green(uint32_t p) { return (p >> 8) & 0xFF; }

TEST(FillScalerTest, AnEvenColourStaysEvenAndTheWindowRoundThePictureIsBlack) {
  Scene s(1000, 700);
  for (int y = 0; y < s.layout.monitor.h; ++y) {
    for (int x = 0; x < s.layout.width; ++x) s.Pic(x, y) = 0xFF3366CC;
  }
  s.scaler.ComposeAll(s.picture, s.window);
  const Rect& m = s.placement.monitor;
  for (int y = m.y; y < m.y + m.h; ++y) {
    // Exact equality holds because the shares of each pixel add up to 256: 0x33 is 51, and (51 *
    // 256 + 128) >> 8 is 51 again.
    for (int x = m.x; x < m.x + m.w; ++x) ASSERT_EQ(s.Win(x, y), 0xFF3366CCu) << x << "," << y;
  }
  // Relies on a window size that leaves a margin at the left; with m.x at 0 the index would land
  // in the row above.
  EXPECT_EQ(s.Win(m.x - 1, m.y), 0xFF000000u);
  EXPECT_EQ(s.Win(0, 0), 0xFF000000u);
}

TEST(FillScalerTest, ADotSpreadsOverTheWindowPixelsItCoversAndKeepsItsLight) {
  // Columns of one dot lit, one dark, across a factor that is not whole:
  // each window pixel holds the share of light it covers, and the light in
  // a row is the picture's times the factor.
  Scene s(1000, 700);
  for (int y = 0; y < s.layout.monitor.h; ++y) {
    for (int x = 0; x < s.layout.width; x += 2) s.Pic(x, y) = 0xFF00FF00;
  }
  s.scaler.ComposeAll(s.picture, s.window);
  const Rect& m = s.placement.monitor;
  const double factor = static_cast<double>(m.w) / s.layout.monitor.w;
  // At a factor of 1 or 2 the dots' edges would fall on window pixel edges, and nothing would be
  // mixed.
  ASSERT_GT(factor, 1.0);
  ASSERT_NE(factor, 2.0);
  const int y = m.y + m.h / 2;
  double light = 0;
  int partial = 0;
  for (int x = m.x; x < m.x + m.w; ++x) {
    light += Green(s.Win(x, y));
    if (Green(s.Win(x, y)) != 0 && Green(s.Win(x, y)) != 255) ++partial;
  }
  // Half the columns are lit, each spread over `factor` window pixels; the slack of four full
  // pixels takes up rounding.
  EXPECT_NEAR(light, 255.0 * s.layout.width / 2 * factor, 255.0 * 4);
  // Only the window pixels on a dot's edge are mixed: at most two a dot.
  EXPECT_LE(partial, s.layout.width);
  // Nearest-neighbour scaling would leave no mixed pixel and fail here.
  EXPECT_GT(partial, 0);
}

TEST(FillScalerTest, ChangedRowsGiveTheSameWindowAsDrawingItAllAndSayWhereTheyWent) {
  Scene s(1100, 820);
  // The value changes with both x and y, so a row or column drawn in the wrong place shows up in
  // the comparison.
  for (int y = 0; y < s.layout.height; ++y) {
    for (int x = 0; x < s.layout.width; ++x)
      s.Pic(x, y) = 0xFF000000 | static_cast<uint32_t>((x * 7 + y * 13) & 0xFF);
  }
  s.scaler.ComposeAll(s.picture, s.window);
  // A text row and a panel row change.
  for (int x = 0; x < s.layout.width; ++x) {
    s.Pic(x, 200) = 0xFFFFFFFF;
    s.Pic(x, s.layout.text_y) = 0xFFFF0000;
  }
  const Rect first = s.scaler.Compose(s.picture, 200, 1, s.window);
  const Rect second = s.scaler.Compose(s.picture, s.layout.text_y, 1, s.window);
  // A fresh scaler holds no stretched rows from before, so a stale row reused by the first one
  // makes the windows differ.
  Scene whole(1100, 820);
  whole.picture = s.picture;
  whole.scaler.ComposeAll(whole.picture, whole.window);
  EXPECT_EQ(s.window, whole.window);
  // The text row lands two or three window rows in the monitor, the panel
  // row on panel_scale rows.
  const double fy = static_cast<double>(s.placement.monitor.h) / s.layout.monitor.h;
  EXPECT_EQ(first.w, 1100);
  EXPECT_GE(first.h, 1);
  // A row 2.4 window rows high that starts at 0.9 ends at 3.3 and touches four rows, which is 2 +
  // 2.
  EXPECT_LE(first.h, static_cast<int>(fy) + 2);
  EXPECT_LE(first.y, s.placement.monitor.y + static_cast<int>(200 * fy) + 1);
  EXPECT_EQ(second.h, s.placement.panel_scale);
  EXPECT_EQ(second.y,
            s.placement.panel.y + (s.layout.text_y - s.layout.panel.y) * s.placement.panel_scale);
}

TEST(FillScalerTest, ThePanelIsDotForDotAtItsWholeMultiple) {
  Scene s(2000, 1400);
  ASSERT_EQ(s.placement.panel_scale, 2);
  for (int x = 0; x < s.layout.width; ++x)
    s.Pic(x, s.layout.panel.y + 3) = x % 3 == 0 ? 0xFFFFFFFF : 0xFF202020;
  s.scaler.ComposeAll(s.picture, s.window);
  const Rect& p = s.placement.panel;
  for (int x = 0; x < s.layout.width; ++x) {
    // k walks the 2 x 2 block of one dot: k % 2 is the column and k / 2 the row. Panel row 3
    // starts 3 * 2 = 6 rows down.
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(s.Win(p.x + 2 * x + k % 2, p.y + 6 + k / 2), s.Pic(x, s.layout.panel.y + 3)) << x;
    }
  }
}

}  // namespace
}  // namespace frontend
