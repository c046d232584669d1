// What the board shows the frontends of the display adapter: the mode and
// width, the border and the blink bit, as a program leaves them through the
// BIOS and the adapter's ports.
#include <gtest/gtest.h>

#include "machine/system/machine.h"

namespace machine {
namespace {

TEST(ScreenView, FollowsTheModeBorderAndBlinkAProgramSets) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  ScreenView v = m.Screen();
  EXPECT_EQ(v.mode, 3);
  EXPECT_EQ(v.columns, 80);
  EXPECT_EQ(v.border, 0);
  EXPECT_TRUE(v.blink);

  m.platform().io().Out(0x3D9, 0x1E);  // intensity bit and border 14
  m.platform().io().Out(0x3D8, 0x09);  // 80 x 25, video on, blink off
  v = m.Screen();
  EXPECT_EQ(v.border, 14);
  EXPECT_FALSE(v.blink);

  // A mode set puts blink back, the border to black and, in mode 0, the
  // rows to 40 cells.
  m.platform().video().SetMode(0);
  v = m.Screen();
  EXPECT_EQ(v.mode, 0);
  EXPECT_EQ(v.columns, 40);
  EXPECT_EQ(v.border, 0);
  EXPECT_TRUE(v.blink);
}

TEST(ScreenView, MonochromeAdapterHasNoBorderAndStaysInModeSeven) {
  Profile profile = DefaultProfile();
  profile.display = DisplayAdapter::kMonochrome;
  Machine m(profile, {}, nullptr);
  m.PowerOn();
  m.platform().io().Out(0x3D9, 0x0F);  // nothing answers there
  m.platform().video().SetMode(0);
  const ScreenView v = m.Screen();
  EXPECT_EQ(v.mode, 7);
  EXPECT_EQ(v.columns, 80);
  EXPECT_EQ(v.border, 0);
  EXPECT_TRUE(v.monochrome_adapter);
}

}  // namespace
}  // namespace machine
