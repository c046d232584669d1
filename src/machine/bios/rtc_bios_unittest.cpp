#include "machine/bios/rtc_bios.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/devices/mc146818.h"
#include "machine/devices/nmi_mask.h"
#include "machine/testing/device_bench.h"

namespace machine {
namespace {

using C = Mc146818;

// The interrupt controller ports as far as this ROM code touches them.
class PicProbe : public PortDevice {
 public:
  uint8_t Read(uint16_t offset) override { return offset == 1 ? mask : 0; }
  void Write(uint16_t offset, uint8_t value) override {
    if (offset == 1) {
      mask = value;
    } else {
      commands.push_back(value);
    }
  }
  uint8_t mask = 0xFF;
  std::vector<uint8_t> commands;
};

class RtcBiosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mem_.MapRam(0, 0x10000);
    rtc_ = std::make_unique<Mc146818>(bench_.scheduler(), irq8_.Line());
    std::array<uint8_t, 64> image{};
    image[C::kRegA] = 0x26;
    image[C::kRegB] = 0x02;
    rtc_->LoadImage(image, true);
    rtc_->SetDateTime({1987, 10, 6, 9, 0, 0}, 500 * kMilli);
    rtc_->PokeRegister(0x32, 0x19);
    bench_.Map(0x70, 2, *rtc_);
    bench_.ports().Map(0x70, 1, &nmi_mask_, PortBus::Sharing::kWritesAlso);
    bench_.Map(0x20, 2, master_);
    bench_.Map(0xA0, 2, slave_);
    // INT 4Ah, the alarm hook, counts.
    cpu_.SetVector(0x4A, cpu_.AllocateNative([this](Regs&) { ++int4a_calls_; }, 0x2000, 0x0010));
    bios_ = std::make_unique<RtcBios>(cpu_, mem_, bench_.ports());
  }
  Regs Call(uint8_t ah, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.set_ah(ah);
    r.cx = cx;
    r.dx = dx;
    bios_->Int1A(r);
    return r;
  }

  DeviceBench bench_;
  IrqProbe& irq8_ = bench_.Irq(8);
  MemoryBus mem_;
  // Spends the ROM's polling time on the bench's clock.
  Processor cpu_{bench_.scheduler(), mem_, {}, {}};
  NmiMaskLatch nmi_mask_{bench_.Irq(15).Line()};
  PicProbe master_, slave_;
  int int4a_calls_ = 0;
  std::unique_ptr<Mc146818> rtc_;
  std::unique_ptr<RtcBios> bios_;
};

TEST_F(RtcBiosTest, TickCountAndMidnightFlag) {
  mem_.Write(0x46C, 0x34);
  mem_.Write(0x46D, 0x12);
  mem_.Write(0x46E, 0x0A);
  mem_.Write(0x46F, 0x00);
  mem_.Write(0x470, 1);
  Regs r = Call(0x00);
  EXPECT_EQ(r.cx, 0x000A);
  EXPECT_EQ(r.dx, 0x1234);
  EXPECT_EQ(r.al(), 1);
  EXPECT_EQ(Call(0x00).al(), 0);  // handed over once
  mem_.Write(0x470, 1);
  Call(0x01, 0x0018, 0x00AF);
  EXPECT_EQ(mem_.Read(0x46C), 0xAF);
  EXPECT_EQ(mem_.Read(0x46E), 0x18);
  EXPECT_EQ(mem_.Read(0x470), 0);
}

TEST_F(RtcBiosTest, ReadAndSetTimeAndDate) {
  Regs t = Call(0x02);
  EXPECT_FALSE(t.cf);
  EXPECT_EQ(t.ch(), 0x09);
  EXPECT_EQ(t.cl(), 0x00);
  EXPECT_EQ(t.dh(), 0x00);
  EXPECT_EQ(t.dl(), 0x00);
  Regs d = Call(0x04);
  EXPECT_FALSE(d.cf);
  EXPECT_EQ(d.ch(), 0x19);
  EXPECT_EQ(d.cl(), 0x87);
  EXPECT_EQ(d.dh(), 0x10);
  EXPECT_EQ(d.dl(), 0x06);

  // A program left the chip in binary 12-hour mode with the update interrupt on:
  // setting the time puts it back to BCD, 24 hours.
  rtc_->PokeRegister(C::kRegB, C::kDm | C::kUie | C::kPie);
  Call(0x03, 0x2359, 0x5501);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB), C::kPie | C::k24Hour | C::kDse);
  Call(0x05, 0x1985, 0x1231);
  EXPECT_EQ(rtc_->PeekRegister(C::kDayOfWeek), 3);  // 31 December 1985 was a Tuesday
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB) & C::kSet, 0);
  t = Call(0x02);
  EXPECT_EQ(t.ch(), 0x23);
  EXPECT_EQ(t.cl(), 0x59);
  EXPECT_EQ(t.dh(), 0x55);
  EXPECT_EQ(t.dl(), 0x01);
  // The clock runs on across midnight and the year end.
  bench_.RunFor(6 * kSecond);
  t = Call(0x02);
  d = Call(0x04);
  EXPECT_EQ(t.ch(), 0x00);
  EXPECT_EQ(t.cl(), 0x00);
  EXPECT_EQ(d.cl(), 0x86);
  EXPECT_EQ(d.dh(), 0x01);
  EXPECT_EQ(d.dl(), 0x01);
}

TEST_F(RtcBiosTest, ReadsWaitForTheUpdateToEnd) {
  // Into the update window: the ROM polls until UIP falls, then reads the new second.
  bench_.RunFor(500 * kMilli - C::kUipLead + 10 * kMicro);
  const Nanos before = bench_.Now();
  Regs t = Call(0x02);
  EXPECT_FALSE(t.cf);
  EXPECT_EQ(t.dh(), 0x01);
  EXPECT_GE(bench_.Now() - before, C::kUipLead - 10 * kMicro);
  EXPECT_LT(bench_.Now() - before, C::kUipLead);
}

TEST_F(RtcBiosTest, StoppedDividerGivesCarry) {
  rtc_->PokeRegister(C::kRegA, 0x66);
  EXPECT_TRUE(Call(0x02).cf);
  EXPECT_TRUE(Call(0x04).cf);
  EXPECT_TRUE(Call(0x06, 0x0000, 0x2500).cf);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB) & C::kAie, 0);
}

TEST_F(RtcBiosTest, AlarmThroughInt70ToInt4A) {
  slave_.mask = 0xFF;
  Regs r = Call(0x06, 0x0900, 0x0300);  // 09:00:03
  EXPECT_FALSE(r.cf);
  EXPECT_EQ(slave_.mask, 0xFE);  // IRQ 8 unmasked
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB) & C::kAie, C::kAie);
  EXPECT_TRUE(Call(0x06, 0x0900, 0x0400).cf);  // one alarm at a time
  EXPECT_EQ(rtc_->PeekRegister(C::kAlarmSeconds), 0x03);

  // The IRQ comes with the update that reaches 09:00:03.
  bench_.RunFor(2500 * kMilli - 1);
  EXPECT_FALSE(irq8_.high());
  bench_.RunFor(1);
  ASSERT_TRUE(irq8_.high());
  Regs none;
  bios_->Int70(none);
  EXPECT_EQ(int4a_calls_, 1);
  EXPECT_FALSE(irq8_.high());  // register C was read
  EXPECT_EQ(slave_.commands, std::vector<uint8_t>{0x20});
  EXPECT_EQ(master_.commands, std::vector<uint8_t>{0x20});
  EXPECT_EQ(rtc_->index(), C::kRegD);
  EXPECT_FALSE(nmi_mask_.masked());

  Call(0x07);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB) & C::kAie, 0);
  EXPECT_FALSE(Call(0x06, 0x0900, 0x0500).cf);  // free again
}

TEST_F(RtcBiosTest, StrayPeriodicInterruptIsSwitchedOff) {
  rtc_->PokeRegister(C::kRegB, 0x02 | C::kPie);
  bench_.RunFor(kMilli);
  ASSERT_TRUE(irq8_.high());
  Regs none;
  bios_->Int70(none);
  EXPECT_EQ(int4a_calls_, 0);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB) & C::kPie, 0);
  bench_.RunFor(10 * kMilli);
  EXPECT_FALSE(irq8_.high());
  // With an event wait running the periodic interrupt stays on.
  mem_.Write(0x4A0, 1);
  rtc_->PokeRegister(C::kRegB, 0x02 | C::kPie);
  bench_.RunFor(kMilli);
  bios_->Int70(none);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB) & C::kPie, C::kPie);
}

}  // namespace
}  // namespace machine
