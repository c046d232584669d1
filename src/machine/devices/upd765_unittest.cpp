#include "machine/devices/upd765.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "machine/disks/disk_image.h"
#include "machine/testing/device_bench.h"

namespace machine {
namespace {

constexpr uint16_t kDor = 0x3F2;
constexpr uint16_t kMsr = 0x3F4;
constexpr uint16_t kData = 0x3F5;
constexpr uint16_t kRate = 0x3F7;

std::unique_ptr<DisketteDrive> Drive(uint8_t tracks, bool no_track0 = false) {
  DiskGeometry g{static_cast<uint16_t>(tracks == 40 ? 40 : 80), 2,
                 static_cast<uint8_t>(tracks == 40 ? 9 : 15)};
  DriveFaults faults;
  faults.no_track0 = no_track0;
  return std::make_unique<DisketteDrive>(
      tracks, tracks == 80, faults,
      std::make_unique<DiskMedia>(DiskImage::Scratch(g), std::vector<SectorDefect>{}));
}

class Upd765Test : public ::testing::Test {
 protected:
  Upd765Test() {
    bench_.Map(kDor, Upd765::kPortCount, fdc_);
    bench_.Map(kRate, 1, fdc_.data_rate_port());
  }

  // Out of reset, the four drives' ready changes sensed, the step rate set:
  // SRT Dh, 3 ms a step at 500 kbit/s.
  void Start(uint8_t rate_code = 0) {
    bench_.Out(kDor, 0x08);
    bench_.Out(kDor, 0x1C);
    bench_.Out(kRate, rate_code);
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(Command({Upd765::kSenseInterrupt}), (std::vector<uint8_t>{uint8_t(0xC0 | d), 0}));
    }
    Command({Upd765::kSpecify, 0xDF, 0x02});
    irq_.Clear();
  }

  // Sends a command the way the BIOS does, each byte when the controller
  // asks for it, and reads back its result bytes.
  std::vector<uint8_t> Command(std::vector<uint8_t> bytes) {
    for (uint8_t b : bytes) {
      EXPECT_EQ(bench_.In(kMsr) & 0xC0, 0x80) << "not ready for a command byte";
      bench_.Out(kData, b);
    }
    std::vector<uint8_t> results;
    while ((bench_.In(kMsr) & 0xC0) == 0xC0) results.push_back(bench_.In(kData));
    EXPECT_EQ(bench_.In(kMsr) & Upd765::kMsrBusy, 0) << "busy after the results";
    return results;
  }

  // Waits for IRQ 6, then senses the interrupt: ST0 and the cylinder.
  std::vector<uint8_t> AwaitSeekEnd(Nanos within = 2 * kSecond) {
    EXPECT_TRUE(bench_.WaitFor([&] { return irq_.high(); }, within, 100 * kMicro));
    return Command({Upd765::kSenseInterrupt});
  }

  bool Track0(uint8_t drive) { return Command({Upd765::kSenseDriveStatus, drive})[0] & 0x10; }

  DeviceBench bench_;
  IrqProbe& irq_ = bench_.Irq(6);
  std::unique_ptr<DisketteDrive> a_ = Drive(80);
  std::unique_ptr<DisketteDrive> b_ = Drive(40);
  Upd765 fdc_{bench_.scheduler(), irq_.Line(), {a_.get(), b_.get(), nullptr, nullptr}};
};

TEST_F(Upd765Test, ResetRaisesOneInterruptAndReportsEveryDrive) {
  bench_.Out(kDor, 0x08);
  EXPECT_EQ(bench_.In(kMsr), 0);  // held in reset
  EXPECT_FALSE(irq_.high());
  bench_.Out(kDor, 0x0C);
  EXPECT_EQ(irq_.RiseCount(), 1u);
  for (int d = 0; d < 3; ++d) Command({Upd765::kSenseInterrupt});
  EXPECT_TRUE(irq_.high());  // the fourth drive still to report
  EXPECT_EQ(Command({Upd765::kSenseInterrupt}), (std::vector<uint8_t>{0xC3, 0}));
  EXPECT_FALSE(irq_.high());
  // Nothing left to report: an invalid command's one byte.
  EXPECT_EQ(Command({Upd765::kSenseInterrupt}), std::vector<uint8_t>{0x80});
}

TEST_F(Upd765Test, SeekStepsAtTheSpecifiedRateAndTheHeadFollows) {
  struct Case {
    uint8_t rate_code;
    Nanos step;
  };
  for (Case c : {Case{0, 3 * kMilli}, Case{2, 6 * kMilli}, Case{1, 5 * kMilli}}) {
    SCOPED_TRACE(c.rate_code);
    Start(c.rate_code);
    Nanos start = bench_.Now();
    Command({Upd765::kSeek, 0, 20});
    EXPECT_EQ(bench_.In(kMsr) & 0x01, 0x01);  // drive 0 busy seeking
    EXPECT_EQ(AwaitSeekEnd(), (std::vector<uint8_t>{0x20, 20}));
    ASSERT_EQ(irq_.Rises().size(), 1u);
    EXPECT_EQ(irq_.Rises()[0] - start, 20 * c.step);
    EXPECT_EQ(a_->CylinderAt(bench_.Now()), 20);
    EXPECT_EQ(bench_.In(kMsr) & 0x0F, 0);
    // Half way back, the head is half way.
    Command({Upd765::kSeek, 0, 0});
    bench_.RunFor(10 * c.step);
    EXPECT_EQ(a_->CylinderAt(bench_.Now()), 10);
    EXPECT_FALSE(Track0(0));
    AwaitSeekEnd();
    EXPECT_TRUE(Track0(0));
  }
}

TEST_F(Upd765Test, TheBoardsResetStopsASeekAndHoldsTheControllerInReset) {
  Start();
  Command({Upd765::kSeek, 0, 40});
  bench_.RunFor(10 * 3 * kMilli);
  fdc_.Reset();
  // Motors off, controller in reset: nothing to talk to, no interrupt.
  EXPECT_FALSE(a_->motor_on());
  EXPECT_EQ(bench_.In(kMsr), 0);
  bench_.RunFor(kSecond);
  EXPECT_FALSE(irq_.high());
  // The head stopped where the pulses stopped; out of reset the controller
  // counts from cylinder 0 again and reports the drives as after any reset.
  EXPECT_EQ(a_->CylinderAt(bench_.Now()), 10);
  Start();
  EXPECT_EQ(fdc_.present_cylinder(0), 0);
}

TEST(Upd765LifetimeTest, AControllerGoneInTheMiddleOfASeekLeavesNoEventBehind) {
  // Two machines may live in one process, and a board torn down while a
  // head moves must leave the clock without a seek that ends in it.
  DeviceBench bench;
  auto drive = Drive(80);
  {
    Upd765 fdc(bench.scheduler(), bench.Irq(6).Line(), {drive.get(), nullptr, nullptr, nullptr});
    bench.Map(kDor, Upd765::kPortCount, fdc);
    bench.Out(kDor, 0x0C);
    bench.Out(kData, Upd765::kSeek);
    bench.Out(kData, 0);
    bench.Out(kData, 40);
    bench.RunFor(10 * kMilli);
    bench.ports().Unmap(kDor, Upd765::kPortCount);
  }
  EXPECT_FALSE(bench.RunNextEvent());
}

TEST_F(Upd765Test, FortyTrackHeadStopsAtItsEndStopWhileTheControllerCountsOn) {
  Start(2);
  Command({Upd765::kSeek, 1, 49});
  EXPECT_EQ(AwaitSeekEnd(), (std::vector<uint8_t>{0x21, 49}));
  EXPECT_EQ(b_->CylinderAt(bench_.Now()), 41);
  Command({Upd765::kSeek, 1, 11});
  AwaitSeekEnd();
  EXPECT_EQ(b_->CylinderAt(bench_.Now()), 3);
  // Three more steps out and the drive reports track 0 at controller track 8.
  for (uint8_t track : std::to_array<uint8_t>({10, 9})) {
    Command({Upd765::kSeek, 1, track});
    AwaitSeekEnd();
    EXPECT_FALSE(Track0(1));
  }
  Command({Upd765::kSeek, 1, 8});
  AwaitSeekEnd();
  EXPECT_TRUE(Track0(1));
  EXPECT_EQ(Command({Upd765::kSenseDriveStatus, 1})[0], 0x39);  // ready, track 0, two sided, drive 1
}

TEST_F(Upd765Test, RecalibrateEndsAtTrack0OrAbnormallyAfter77Steps) {
  Start();
  Command({Upd765::kSeek, 0, 79});
  AwaitSeekEnd();
  // 79 cylinders out is beyond one recalibrate: it gives up two short.
  Command({Upd765::kRecalibrate, 0});
  EXPECT_EQ(AwaitSeekEnd(), (std::vector<uint8_t>{0x70, 0}));
  EXPECT_EQ(a_->CylinderAt(bench_.Now()), 2);
  Command({Upd765::kRecalibrate, 0});
  EXPECT_EQ(AwaitSeekEnd(), (std::vector<uint8_t>{0x20, 0}));
  EXPECT_TRUE(Track0(0));
}

TEST(Upd765FaultTest, DriveWithoutTrack0SignalNeverRecalibrates) {
  DeviceBench bench;
  auto broken = Drive(40, /*no_track0=*/true);
  Upd765 fdc(bench.scheduler(), bench.Irq(6).Line(), {nullptr, broken.get(), nullptr, nullptr});
  bench.Map(kDor, Upd765::kPortCount, fdc);
  bench.Out(kDor, 0x0C);
  for (int d = 0; d < 4; ++d) {
    bench.Out(kData, Upd765::kSenseInterrupt);
    bench.In(kData);
    bench.In(kData);
  }
  bench.Out(kData, Upd765::kRecalibrate);
  bench.Out(kData, 1);
  Nanos start = bench.Now();
  ASSERT_TRUE(bench.WaitFor([&] { return bench.Irq(6).high(); }, 3 * kSecond, 100 * kMicro));
  // SRT 0 without a specify: 16 ms a step at 500 kbit/s, 32 ms at 250.
  EXPECT_EQ(bench.Irq(6).Rises().back() - start, 77 * 32 * kMilli);
  bench.Out(kData, Upd765::kSenseInterrupt);
  EXPECT_EQ(bench.In(kData), 0x71);
  bench.Out(kData, Upd765::kSenseDriveStatus);
  bench.Out(kData, 1);
  EXPECT_EQ(bench.In(kData) & 0x10, 0);  // at cylinder 0, and still no track 0
  EXPECT_EQ(broken->CylinderAt(bench.Now()), 0);
}

TEST_F(Upd765Test, InterruptsStayOffWithoutTheirEnableBitAndUnknownCommandsAreInvalid) {
  bench_.Out(kDor, 0x00);
  bench_.Out(kDor, 0x04);  // running, interrupt and DMA requests disabled
  EXPECT_FALSE(irq_.high());
  EXPECT_EQ(Command({0x46}), std::vector<uint8_t>{0x80});  // read data: not modelled
  bench_.Out(kDor, 0x0C);
  EXPECT_TRUE(irq_.high());
  EXPECT_TRUE(a_->motor_on() == false);
  bench_.Out(kDor, 0x3C);
  EXPECT_TRUE(a_->motor_on());
  EXPECT_TRUE(b_->motor_on());
}

}  // namespace
}  // namespace machine
