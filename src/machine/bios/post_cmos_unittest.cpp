/*
 * Runs PostCmos against an emulated clock chip, then checks the returned result, the chip's
 * registers and the bytes in the BIOS data area. A case takes a CMOS image, usually GoodImage with
 * a few bytes changed, gives it to Load, which puts a new chip on the ports, and calls Post. Load
 * has to come first, since rtc_ is empty until then. Memory outlives a loop's cases, so tests that
 * look at it write its starting values each time round.
 */
#include "machine/bios/post_cmos.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "machine/devices/nmi_mask.h"
#include "machine/testing/device_bench.h"

namespace machine {
namespace {

using C = Mc146818;
using Path = PostCmosResult::Path;

// A CMOS as the setup program leaves it: 640 KB base, 1024 KB extended,
// the checksum right, the clock at 09:00:00.
std::array<uint8_t, 64> GoodImage() {
  std::array<uint8_t, 64> image{};
  image[C::kRegA] = 0x26;
  image[C::kRegB] = 0x02;
  image[C::kSeconds] = 0x00;
  image[C::kMinutes] = 0x00;
  image[C::kHours] = 0x09;
  image[C::kDay] = 0x06;
  image[C::kMonth] = 0x10;
  image[C::kYear] = 0x87;
  image[0x10] = 0x21;
  image[0x14] = 0x41;
  image[0x15] = 0x80;  // 640 = 280h
  image[0x16] = 0x02;
  image[0x17] = 0x00;  // 1024 = 400h
  image[0x18] = 0x04;
  // The sum covers 10h to 2Dh and is stored high byte first: 21h + 41h + 80h + 02h + 04h = E8h, so
  // 2Eh gets 00h and 2Fh gets E8h. The clock registers lie below 10h, so a changed time leaves it
  // right.
  uint16_t sum = 0;
  for (int i = 0x10; i <= 0x2D; ++i) sum = static_cast<uint16_t>(sum + image[i]);
  image[0x2E] = static_cast<uint8_t>(sum >> 8);
  image[0x2F] = static_cast<uint8_t>(sum & 0xFF);
  return image;
}

class PostCmosTest : public ::testing::Test {
 protected:
  void SetUp() override { mem_.MapRam(0, 0x10000); }
  // The chip at 70h and 71h with the NMI mask latch beside it, as the board has them.
  void Load(const std::array<uint8_t, 64>& image, bool battery) {
    // Load runs again for each case of a loop: the old chip must leave the ports before the next
    // line destroys it, or the bus would keep a dangling device.
    bench_.ports().Unmap(0x70, 2);
    rtc_ = std::make_unique<Mc146818>(bench_.scheduler(), irq8_.Line());
    rtc_->LoadImage(image, battery);
    bench_.Map(0x70, 2, *rtc_);
    bench_.ports().Map(0x70, 1, &nmi_mask_, PortBus::Sharing::kWritesAlso);
  }
  PostCmosResult Post(const PostCmosInput& in) { return PostCmos(bench_.ports(), *rtc_, mem_, in); }
  uint32_t Ticks() {
    // Low byte first: 42h 00h 09h 00h is 90042h, or 589890. The top byte is widened first, as 80h
    // or more shifted by 24 overflows an int.
    return mem_.Read(0x46C) | mem_.Read(0x46D) << 8 | mem_.Read(0x46E) << 16 |
           static_cast<uint32_t>(mem_.Read(0x46F)) << 24;
  }

  DeviceBench bench_;
  IrqProbe& irq8_ = bench_.Irq(8);
  MemoryBus mem_;
  NmiMaskLatch nmi_mask_{bench_.Irq(15).Line()};
  std::unique_ptr<Mc146818> rtc_;
};

TEST_F(PostCmosTest, DiagnosticStatusBits) {
  struct Case {
    const char* name;
    std::function<void(std::array<uint8_t, 64>&)> change;
    bool battery;
    uint16_t base_kb, extended_kb;
    uint8_t status;
  };
  // The bits combine: 10h for the sizes and 40h for the checksum make 50h. Setting 2Dh, the last
  // byte summed, to 1 makes the sum E9h against a stored E8h. A memory size that differs in either
  // direction counts as wrong.
  const Case cases[] = {
      {"all good", [](auto&) {}, true, 640, 1024, 0x00},
      {"checksum low byte off", [](auto& i) { i[0x2F] ^= 1; }, true, 640, 1024, 0x40},
      {"byte in range changed", [](auto& i) { i[0x2D] = 1; }, true, 640, 1024, 0x40},
      {"byte outside the sum changed", [](auto& i) { i[0x3F] = 0x80; }, true, 640, 1024, 0x00},
      {"less base memory found", [](auto&) {}, true, 512, 1024, 0x10},
      {"more extended memory found", [](auto&) {}, true, 640, 2048, 0x10},
      {"sizes and checksum", [](auto& i) { i[0x2E] ^= 1; }, true, 512, 1024, 0x50},
      {"earlier bits stay", [](auto& i) { i[0x0E] = 0x20; }, true, 640, 1024, 0x20},
      {"hours out of range", [](auto& i) { i[C::kHours] = 0x25; }, true, 640, 1024, 0x04},
      {"divider stopped", [](auto& i) { i[C::kRegA] = 0x66; }, true, 640, 1024, 0x04},
      {"battery lost",
       [](auto& i) {
         // A bad checksum, old status bits and a smaller base memory are all planted here, yet 80h
         // alone is expected: power loss replaces the other findings.
         i[0x2F] ^= 1;
         i[0x0E] = 0x3F;
       },
       false, 512, 1024, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = GoodImage();
    c.change(image);
    Load(image, c.battery);
    const auto result = Post({true, c.base_kb, c.extended_kb});
    EXPECT_EQ(result.path, Path::kPost);
    EXPECT_EQ(result.diagnostic_status, c.status);
    EXPECT_EQ(rtc_->PeekRegister(0x0E), c.status);
    // The size found, not the one set up in 17h and 18h, goes here low byte first: 2048 = 800h
    // gives 00h, 08h.
    EXPECT_EQ(rtc_->PeekRegister(0x30), c.extended_kb & 0xFF);
    EXPECT_EQ(rtc_->PeekRegister(0x31), c.extended_kb >> 8);
    EXPECT_EQ(rtc_->PeekRegister(C::kRegD), C::kVrt);  // POST's read made it valid
    EXPECT_FALSE(nmi_mask_.masked());
  }
}

TEST_F(PostCmosTest, BatteryLossStartsTheClockAsABiosDoes) {
  std::array<uint8_t, 64> blank{};
  Load(blank, false);
  Post({true, 640, 1024});
  EXPECT_EQ(rtc_->PeekRegister(C::kRegA), 0x26);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB), 0x02);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegD), 0x80);
  // The divider now runs: the time moves.
  rtc_->SetDateTime({1987, 10, 6, 9, 0, 0});
  bench_.RunFor(3 * kSecond);
  EXPECT_EQ(rtc_->DateTime()->second, 3);
}

TEST_F(PostCmosTest, DosClockFromTheRealTimeClock) {
  struct Case {
    uint8_t hours, minutes, seconds;
    uint32_t ticks;
  };
  // The count is seconds since midnight × 1573040 / 86400 with the fraction dropped. 23:59:59 is
  // 86399 s, or 1573021.79, hence 1573021 = 1800B0h - 19; rounding to nearest would give one more.
  const Case cases[] = {
      {0x00, 0x00, 0x00, 0},
      {0x09, 0x00, 0x00, 589890},         // 32400 s × 1573040 / 86400
      {0x23, 0x59, 0x59, 0x1800B0 - 19},  // one second before the count wraps
      {0x12, 0x00, 0x00, 0x1800B0 / 2},
      {0x24, 0x00, 0x00, 0},  // no valid time: from midnight
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.hours) << ":" << int(c.minutes));
    auto image = GoodImage();
    image[C::kHours] = c.hours;
    image[C::kMinutes] = c.minutes;
    image[C::kSeconds] = c.seconds;
    Load(image, true);
    // A set midnight flag and a count full of EEh make sure the zeros expected below were written
    // by POST and are not just untouched RAM.
    mem_.Write(0x470, 1);
    for (uint32_t i = 0; i < 4; ++i) mem_.Write(0x46C + i, 0xEE);
    Post({true, 640, 1024});
    EXPECT_EQ(Ticks(), c.ticks);
    EXPECT_EQ(mem_.Read(0x470), 0);
  }
}

TEST_F(PostCmosTest, InterruptsFromTheLastRunAreCleared) {
  auto image = GoodImage();
  // FFh in an alarm register matches any value, so the alarm comes due every second.
  image[C::kAlarmHours] = 0xFF;
  image[C::kAlarmMinutes] = 0xFF;
  image[C::kAlarmSeconds] = 0xFF;
  image[C::kRegB] = 0x02 | C::kAie | C::kUie | C::kPie | C::kDm;
  Load(image, true);
  while (bench_.RunNextEvent(2 * kSecond)) {
  }
  rtc_->PokeRegister(C::kRegB, image[C::kRegB] | C::kSet);  // and the time frozen
  // Has to hold before POST runs, or the check that the line is low afterwards would prove
  // nothing.
  ASSERT_TRUE(irq8_.high());
  Post({false, 640, 1024});
  // The three interrupt enables and SET are gone, while the 24-hour and binary mode bits stay as
  // the last run left them.
  EXPECT_EQ(rtc_->PeekRegister(C::kRegB), 0x02 | C::kDm);
  EXPECT_EQ(rtc_->PeekRegister(C::kRegC), 0x00);
  EXPECT_FALSE(irq8_.high());
}

TEST_F(PostCmosTest, ShutdownByte) {
  struct Case {
    const char* name;
    bool power_on;
    uint8_t code;
    Path path;
  };
  const Case cases[] = {
      {"reset, jump", false, 0x0A, Path::kResume},
      {"reset, jump after EOI", false, 0x05, Path::kResumeAfterEoi},
      {"reset, normal", false, 0x00, Path::kPost},
      {"reset, block move return", false, 0x09, Path::kPost},
      {"power-on ignores a jump", true, 0x0A, Path::kPost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = GoodImage();
    image[0x0F] = c.code;
    image[0x0E] = 0x00;
    image[0x2F] ^= 1;  // POST would flag this; a resume does not look
    Load(image, true);
    // Offset first, then segment, each low byte first: 34h 12h 00h 20h is 2000:1234h.
    mem_.Write(0x467, 0x34);
    mem_.Write(0x468, 0x12);
    mem_.Write(0x469, 0x00);
    mem_.Write(0x46A, 0x20);
    mem_.Write(0x46C, 0xEE);
    const auto result = Post({c.power_on, 640, 1024});
    EXPECT_EQ(result.path, c.path);
    EXPECT_EQ(result.shutdown_code, c.code);
    EXPECT_EQ(rtc_->PeekRegister(0x0F), 0x00);
    if (c.path == Path::kPost) {
      EXPECT_EQ(rtc_->PeekRegister(0x0E), 0x40);
    } else {
      EXPECT_EQ(result.resume_at, (platform::FarPtr{0x2000, 0x1234}));
      EXPECT_EQ(rtc_->PeekRegister(0x0E), 0x00);
      // Setting the clock from 09:00:00 would have put 42h, the low byte of 90042h, in place of
      // this marker.
      EXPECT_EQ(mem_.Read(0x46C), 0xEE);  // the running program's clock is kept
    }
  }
}

}  // namespace
}  // namespace machine
