#include "frontend/common/draw/frame_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace frontend {
namespace {

const FrameLayout& Colour() {
  static const FrameLayout l = LayoutFor(LookOfAdapter(machine::DisplayAdapter::kColour, 60.0));
  return l;
}
const FrameLayout& Monochrome() {
  static const FrameLayout l = LayoutFor(LookOfAdapter(machine::DisplayAdapter::kMonochrome, 50.0));
  return l;
}

// A window manager's title bar, as most desktops have one.
constexpr Decorations kTitleBar{30, 0, 0, 0};

TEST(FrameLayoutTest, TheColourPictureIs640By400InItsBorderWithThePanelUnderTheDisplay) {
  const FrameLayout& l = Colour();
  EXPECT_EQ(l.display, (Rect{40, 16, 640, 400}));
  EXPECT_EQ(l.width, 720);
  EXPECT_EQ(l.height, 488);
  // Every control and the line of text stand within the display's columns,
  // so cutting the border off at the sides cuts none of them.
  for (const Rect& r : {l.lcd, l.buttons[0], l.buttons[1], l.buttons[2], l.speed_switch}) {
    EXPECT_GE(r.x, l.display.x);
    EXPECT_LE(r.x + r.w, l.display.x + l.display.w);
    EXPECT_LE(r.y + r.h, l.text_y);
  }
  EXPECT_EQ(l.text_x, l.display.x);
  EXPECT_LE(l.text_y + 16, l.height);
}

TEST(FrameLayoutTest, ADesktopOf1920By1080WithAPanelGetsThePictureTwiceItsSize) {
  // A 40-pixel panel leaves 1040 rows; the title bars of the usual window
  // managers, from none to GNOME's.
  for (const Decorations& d :
       {Decorations{}, kTitleBar, Decorations{37, 0, 0, 0}, Decorations{24, 4, 4, 4}}) {
    EXPECT_EQ(OpeningSize(Colour(), Scaling::kWhole, {1920, 1040}, d), (Size{1440, 976})) << d.top;
  }
  // The monochrome picture too.
  const FrameLayout& m = Monochrome();
  EXPECT_EQ(OpeningSize(m, Scaling::kWhole, {1920, 1040}, kTitleBar),
            (Size{2 * m.width, 2 * m.height}));
  // Three times needs 1464 rows: a 1600-row screen.
  EXPECT_EQ(OpeningSize(Colour(), Scaling::kWhole, {2560, 1600}, kTitleBar), (Size{2160, 1464}));
}

TEST(FrameLayoutTest, On1280By1024TheDoubledDisplayNeedsTheWholeWidthWhichOnlyFullscreenHas) {
  // The colour card's 640 dots doubled are the screen's 1280 pixels
  // already: a window with a frame and a margin round it cannot hold them,
  // so the window opens at the picture's own size...
  EXPECT_EQ(OpeningSize(Colour(), Scaling::kWhole, {1280, 1024}, kTitleBar), (Size{720, 488}));
  // ...while the 4:3 fill opens a window as wide as the margin lets it be...
  const Size fill = OpeningSize(Colour(), Scaling::kFill, {1280, 1024}, kTitleBar);
  EXPECT_EQ(fill.width, 1280 - 2 * kScreenMargin);
  EXPECT_LE(fill.height, 1024 - 30 - 2 * kScreenMargin);
  EXPECT_GT(fill.height, 900);
  // ...and fullscreen has the doubled display, its border cut off at the
  // sides, the panel whole below it.
  const Placement p = PlaceInWindow(Colour(), 1280, 1024);
  EXPECT_EQ(p.scale, 2);
  EXPECT_EQ(p.x + 2 * Colour().display.x, 0);
  EXPECT_GE(p.y + 2 * Colour().display.y, 0);
  EXPECT_LE(p.y + 2 * Colour().height, 1024);
  EXPECT_GE(p.x + 2 * Colour().lcd.x, 0);
  EXPECT_LE(p.x + 2 * (Colour().speed_switch.x + Colour().speed_switch.w), 1280);
}

TEST(FrameLayoutTest, FullscreenCentresTheLargestWholeMultipleAndCutsOnlyBorder) {
  struct Case {
    int w, h, scale, x, y;
  } cases[] = {
      {1920, 1080, 2, 240, 52},                             // the whole picture twice, centred
      {1280, 1024, 2, -80, 24},                             // the border cut at the sides
      {1024, 768, 1, 152, 140},                             // once
      {1366, 768, 1, 323, 140}, {3840, 2160, 4, 480, 104},  // four times: 1952 rows
      {1280, 960, 2, -80, -16},                             // the top border cut, the panel whole
  };
  for (const Case& c : cases) {
    const Placement p = PlaceInWindow(Colour(), c.w, c.h);
    EXPECT_EQ(p, (Placement{c.scale, c.x, c.y})) << c.w << "x" << c.h;
    EXPECT_LE(p.y + c.scale * Colour().height, c.h) << c.w << "x" << c.h;
  }
}

TEST(FrameLayoutTest, TheFillGivesTheDisplayTheMonitorsFourByThreeShape) {
  struct Case {
    const FrameLayout* layout;
    int w, h;
  } cases[] = {
      {&Colour(), 720, 488},     {&Colour(), 1440, 976},     {&Colour(), 1920, 1080},
      {&Monochrome(), 800, 438}, {&Monochrome(), 1600, 876}, {&Monochrome(), 1920, 1080},
      {&Colour(), 1280, 1024},   {&Colour(), 2000, 700},
  };
  for (const Case& c : cases) {
    const FillPlacement f = FillWindow(*c.layout, c.w, c.h);
    const std::string where = std::to_string(c.layout->display.w) + " dots in " +
                              std::to_string(c.w) + "x" + std::to_string(c.h);
    // 4:3 to a pixel.
    EXPECT_LE(std::abs(f.display.w * 3 - f.display.h * 4), 4) << where;
    // The monitor round it, and the panel below, all in the window.
    EXPECT_LE(f.monitor.x, f.display.x) << where;
    EXPECT_GE(f.monitor.x + f.monitor.w, f.display.x + f.display.w) << where;
    EXPECT_GE(f.monitor.x, 0) << where;
    EXPECT_LE(f.monitor.x + f.monitor.w, c.w) << where;
    EXPECT_EQ(f.panel.y, f.monitor.y + f.monitor.h) << where;
    EXPECT_LE(f.panel.y + f.panel.h, c.h) << where;
    EXPECT_EQ(f.panel.w, f.panel_scale * c.layout->width) << where;
    EXPECT_TRUE(f.panel_scale == 1 || f.panel.w <= f.monitor.w) << where;
    // As large as fits: the window's width or its height is used up.
    EXPECT_TRUE(c.w - f.monitor.w <= 2 || c.h - (f.monitor.h + f.panel.h) <= 2) << where;
  }
  // The monochrome display, 720 x 350 in its dots, stands as tall as its
  // monitor shows it: three quarters of its width rather than a half.
  const FillPlacement mono = FillWindow(Monochrome(), 1600, 876);
  EXPECT_NEAR(static_cast<double>(mono.display.h) / mono.display.w, 0.75, 0.01);
  EXPECT_NEAR(static_cast<double>(Monochrome().display.h) / Monochrome().display.w, 0.486, 0.001);
  // Fullscreen at 1920 x 1080: the panel once, the monitor the rest of the height.
  const FillPlacement full = FillWindow(Colour(), 1920, 1080);
  EXPECT_EQ(full.panel_scale, 1);
  EXPECT_EQ(full.monitor.h + full.panel.h, 1080);
  EXPECT_EQ(full.display, (Rect{328, 38, 1264, 948}));
}

TEST(FrameLayoutTest, ClicksOnTheFilledPanelFindItsControls) {
  const FrameLayout& l = Colour();
  const FillPlacement f = FillWindow(l, 2000, 1400);
  ASSERT_EQ(f.panel_scale, 2);
  int px = 0, py = 0;
  const Rect& b = l.buttons[2];
  ASSERT_TRUE(
      f.ToPicture(f.panel.x + 2 * b.x + 1, f.panel.y + 2 * (b.y - l.panel.y) + 1, px, py, l));
  EXPECT_EQ(l.ControlAt(px, py), PanelControl::kButton3);
  EXPECT_FALSE(f.ToPicture(f.display.x + 10, f.display.y + 10, px, py, l));
}

}  // namespace
}  // namespace frontend
