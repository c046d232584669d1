#include "machine/devices/system_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace machine {
namespace {

void Advance(Scheduler& s, Nanos by) {
  Nanos target = s.Now() + by;
  while (s.RunNextUntil(target)) {
  }
  s.SetNow(target);
}

class Port61Test : public ::testing::Test {
 protected:
  Scheduler scheduler_;
  I8254 pit_{scheduler_, IrqLine()};
  bool nmi_level_ = false;
  int nmi_rises_ = 0;
  SystemControlPort port_{scheduler_, pit_, IrqLine([this](bool level) {
                            if (level && !nmi_level_) ++nmi_rises_;
                            nmi_level_ = level;
                          })};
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
    port_.Write(0, c.written);
    EXPECT_EQ(port_.Read(0) & 0x0F, c.low_nibble);
    EXPECT_EQ(port_.Read(0) & 0xC0, 0x00);
    EXPECT_EQ(port_.SpeakerOn(), c.speaker);
  }
}

TEST_F(Port61Test, Timer2OutputFollowsTheGateBit) {
  // Channel 2 as the BIOS beep has it: mode 3, 0533h (about 896 Hz).
  Nanos half = 0x533 * kSecond / I8254::kInputHz / 2;
  port_.Write(0, 0x00);
  Advance(scheduler_, 10 * kMilli);
  EXPECT_TRUE(port_.Read(0) & SystemControlPort::kTimer2Output);  // gate low: held high
  port_.Write(0, 0x01);
  int changes = 0;
  bool last = true;
  for (int i = 0; i < 1000; ++i) {
    Advance(scheduler_, half / 10);
    bool now = (port_.Read(0) & SystemControlPort::kTimer2Output) != 0;
    if (now != last) ++changes;
    last = now;
  }
  EXPECT_NEAR(changes, 100, 1);  // 1000 tenths of a half period
}

TEST_F(Port61Test, RefreshBitTogglesWithTime) {
  int changes = 0;
  bool last = (port_.Read(0) & SystemControlPort::kRefreshToggle) != 0;
  for (int i = 0; i < 300; ++i) {
    Advance(scheduler_, kMicro);
    bool now = (port_.Read(0) & SystemControlPort::kRefreshToggle) != 0;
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
    nmi_rises_ = 0;
    (port_.*c.raise)();
    EXPECT_EQ(port_.Read(0) & 0xC0, c.latched);
    EXPECT_TRUE(nmi_level_);
    (port_.*c.raise)();  // the latch is already set: no new request
    EXPECT_EQ(nmi_rises_, 1);
    port_.Write(0, 0x00);
    port_.Write(0, c.other_off);  // the other check's bit leaves this one alone
    EXPECT_EQ(port_.Read(0) & 0xC0, c.latched);
    EXPECT_TRUE(nmi_level_);
    port_.Write(0, c.off | c.other_off);  // set and then clear bits 3 and 2
    port_.Write(0, 0x00);
    EXPECT_EQ(port_.Read(0) & 0xC0, 0);
    EXPECT_FALSE(nmi_level_);
    // Disabled: nothing is latched, and nothing waits for the check to come back.
    port_.Write(0, c.off);
    (port_.*c.raise)();
    EXPECT_EQ(port_.Read(0) & 0xC0, 0);
    port_.Write(0, 0x00);
    EXPECT_EQ(port_.Read(0) & 0xC0, 0);
    EXPECT_EQ(nmi_rises_, 1);
    // Enabled again it latches as before.
    (port_.*c.raise)();
    EXPECT_EQ(port_.Read(0) & 0xC0, c.latched);
    EXPECT_EQ(nmi_rises_, 2);
  }
}

TEST_F(Port61Test, NmiRequestStaysWhileEitherLatchIsSet) {
  port_.ParityCheck();
  port_.ChannelCheck();
  EXPECT_EQ(port_.Read(0) & 0xC0, 0xC0);
  EXPECT_EQ(nmi_rises_, 1);
  port_.Write(0, SystemControlPort::kParityCheckOff);
  EXPECT_EQ(port_.Read(0) & 0xC0, SystemControlPort::kChannelCheck);
  EXPECT_TRUE(nmi_level_);
  port_.Write(0, SystemControlPort::kChannelCheckOff);
  EXPECT_FALSE(nmi_level_);
  // A reset clears both latches and drops the request.
  port_.Write(0, 0x00);
  port_.ParityCheck();
  port_.Reset();
  EXPECT_EQ(port_.Read(0) & 0xC0, 0);
  EXPECT_FALSE(nmi_level_);
  EXPECT_EQ(nmi_rises_, 2);
}

}  // namespace
}  // namespace machine
