// What the board shows the frontends of the display adapter: the mode and
// width, the border and the blink bit, as a program leaves them through the
// BIOS and the adapter's ports.
#include <gtest/gtest.h>

#include "machine/system/machine.h"
#include "machine/system/power_on_loop.h"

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

TEST(ScreenView, DiskCallsThatGoOnShowTheDriveTheCylinderAndTheHead) {
  Machine m(DefaultProfile(), {}, nullptr);
  Program program = [&m](platform::Platform& pc) {
    platform::Disk& disk = pc.disk();
    const platform::FarPtr buffer{0x2000, 0};
    // A read pass on C, track by track: nothing to show for the first second.
    const Nanos start = m.Now();
    uint16_t cylinder = 0;
    uint8_t head = 0;
    for (; m.Now() - start <= WorkWatch::kLong; head = static_cast<uint8_t>((head + 1) % 4)) {
      EXPECT_EQ(m.Screen().work.kind, MachineWork::Kind::kNone);
      if (head == 0) ++cylinder;
      const platform::DiskPlace at{static_cast<uint8_t>(cylinder), 0x01, head};
      EXPECT_FALSE(disk.Read(0x80, 17, at, buffer).carry);
    }
    MachineWork work = m.Screen().work;
    EXPECT_EQ(work.kind, MachineWork::Kind::kDisk);
    EXPECT_EQ(work.drive, 0x80);
    EXPECT_EQ(work.cylinder, cylinder);
    EXPECT_EQ(work.head, (head + 3) % 4);
    // Type 2: 615 cylinders, of which the BIOS reports 614.
    EXPECT_EQ(work.cylinders, 614);
    // Cylinder 300 takes the upper bits of CL: the whole number is seen.
    disk.Verify(0x80, 1, {0x2C, 0x41, 2});
    EXPECT_EQ(m.Screen().work.cylinder, 300);
    // The program waits for a key: it is busy with nothing.
    pc.cpu().Idle();
    EXPECT_EQ(m.Screen().work.kind, MachineWork::Kind::kNone);
    // Formatting diskette A, a track at a time.
    const Nanos formatting = m.Now();
    for (uint8_t track = 0; m.Now() - formatting <= WorkWatch::kLong; ++track) {
      disk.Format(0x00, 15, {track, 1, 0}, buffer);
    }
    work = m.Screen().work;
    EXPECT_EQ(work.kind, MachineWork::Kind::kFormat);
    EXPECT_EQ(work.drive, 0x00);
    EXPECT_EQ(work.cylinders, 80);
    pc.dos().Exit(0);
  };
  RunPowerOnLoop(m, program);
}

}  // namespace
}  // namespace machine
