#include "machine/devices/system_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

constexpr uint16_t kPortB = 0x61;

class Port61Test : public ::testing::Test {
 protected:
  Port61Test() { bench_.Map(kPortB, 1, port_); }

  DeviceBench bench_;
  I8254 pit_{bench_.scheduler(), IrqLine()};
  IrqProbe nmi_{bench_.scheduler()};  // the request line to the NMI logic
  SystemControlPort port_{bench_.scheduler(), pit_, nmi_.Line()};
};

TEST_F(Port61Test, LowBitsReadBackAndHighBitsAreReadOnly) {
  struct Case {
    uint8_t written;
    uint8_t low_nibble;
    bool speaker;
  };
  for (const Case& c : std::vector<Case>{{0x00, 0x00, false},
                                         {0x03, 0x03, true},
                                         {0x02, 0x02, false},  // data bit without the timer
                                         {0x0D, 0x0D, false},
                                         {0xF0, 0x00, false}}) {
    bench_.Out(kPortB, c.written);
    EXPECT_EQ(bench_.In(kPortB) & 0x0F, c.low_nibble);
    EXPECT_EQ(bench_.In(kPortB) & 0xC0, 0x00);
    EXPECT_EQ(port_.SpeakerOn(), c.speaker);
  }
}

TEST_F(Port61Test, Timer2OutputFollowsTheGateBit) {
  // Channel 2 as the BIOS beep has it: mode 3, 0533h (about 896 Hz).
  Nanos half = 0x533 * kSecond / I8254::kInputHz / 2;
  bench_.Out(kPortB, 0x00);
  bench_.RunFor(10 * kMilli);
  EXPECT_TRUE(bench_.In(kPortB) & SystemControlPort::kTimer2Output);  // gate low: held high
  bench_.Out(kPortB, 0x01);
  int changes = 0;
  bool last = true;
  for (int i = 0; i < 1000; ++i) {
    bench_.RunFor(half / 10);
    bool now = (bench_.In(kPortB) & SystemControlPort::kTimer2Output) != 0;
    if (now != last) ++changes;
    last = now;
  }
  EXPECT_NEAR(changes, 100, 1);  // 1000 tenths of a half period
}

TEST_F(Port61Test, RefreshBitTogglesWithTime) {
  int changes = 0;
  bool last = (bench_.In(kPortB) & SystemControlPort::kRefreshToggle) != 0;
  for (int i = 0; i < 300; ++i) {
    bench_.RunFor(kMicro);
    bool now = (bench_.In(kPortB) & SystemControlPort::kRefreshToggle) != 0;
    if (now != last) ++changes;
    last = now;
  }
  EXPECT_NEAR(changes, 300 * kMicro / SystemControlPort::kRefreshPeriod, 1);
}

TEST_F(Port61Test, EachCheckLatchesUntilItsBitClearsItAndRequestsNmi) {
  struct Case {
    const char* name;
    void (SystemControlPort::*raise)();
    uint8_t latched;  // the bit it reads back as
    uint8_t off;      // the bit that disables and clears it
    uint8_t other_off;
  };
  const Case cases[] = {
      {"parity", &SystemControlPort::ParityCheck, SystemControlPort::kParityError,
       SystemControlPort::kParityCheckOff, SystemControlPort::kChannelCheckOff},
      {"channel", &SystemControlPort::ChannelCheck, SystemControlPort::kChannelCheck,
       SystemControlPort::kChannelCheckOff, SystemControlPort::kParityCheckOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    port_.Reset();
    nmi_.Clear();
    (port_.*c.raise)();
    EXPECT_EQ(bench_.In(kPortB) & 0xC0, c.latched);
    EXPECT_TRUE(nmi_.high());
    (port_.*c.raise)();  // the latch is already set: no new request
    EXPECT_EQ(nmi_.RiseCount(), 1u);
    bench_.Out(kPortB, 0x00);
    bench_.Out(kPortB, c.other_off);  // the other check's bit leaves this one alone
    EXPECT_EQ(bench_.In(kPortB) & 0xC0, c.latched);
    EXPECT_TRUE(nmi_.high());
    bench_.Out(kPortB, c.off | c.other_off);  // set and then clear bits 3 and 2
    bench_.Out(kPortB, 0x00);
    EXPECT_EQ(bench_.In(kPortB) & 0xC0, 0);
    EXPECT_FALSE(nmi_.high());
    // Disabled: nothing is latched, and nothing waits for the check to come back.
    bench_.Out(kPortB, c.off);
    (port_.*c.raise)();
    EXPECT_EQ(bench_.In(kPortB) & 0xC0, 0);
    bench_.Out(kPortB, 0x00);
    EXPECT_EQ(bench_.In(kPortB) & 0xC0, 0);
    EXPECT_EQ(nmi_.RiseCount(), 1u);
    // Enabled again it latches as before.
    (port_.*c.raise)();
    EXPECT_EQ(bench_.In(kPortB) & 0xC0, c.latched);
    EXPECT_EQ(nmi_.RiseCount(), 2u);
  }
}

TEST_F(Port61Test, NmiRequestStaysWhileEitherLatchIsSet) {
  port_.ParityCheck();
  port_.ChannelCheck();
  EXPECT_EQ(bench_.In(kPortB) & 0xC0, 0xC0);
  EXPECT_EQ(nmi_.RiseCount(), 1u);
  bench_.Out(kPortB, SystemControlPort::kParityCheckOff);
  EXPECT_EQ(bench_.In(kPortB) & 0xC0, SystemControlPort::kChannelCheck);
  EXPECT_TRUE(nmi_.high());
  bench_.Out(kPortB, SystemControlPort::kChannelCheckOff);
  EXPECT_FALSE(nmi_.high());
  // A reset clears both latches and drops the request.
  bench_.Out(kPortB, 0x00);
  port_.ParityCheck();
  port_.Reset();
  EXPECT_EQ(bench_.In(kPortB) & 0xC0, 0);
  EXPECT_FALSE(nmi_.high());
  EXPECT_EQ(nmi_.RiseCount(), 2u);
}

}  // namespace
}  // namespace machine
