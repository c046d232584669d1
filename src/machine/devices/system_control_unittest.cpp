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
  SystemControlPort port_{scheduler_, pit_};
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

TEST_F(Port61Test, ParityErrorLatchesUntilCleared) {
  port_.SetParityError(true);
  EXPECT_TRUE(port_.Read(0) & SystemControlPort::kParityError);
  port_.Write(0, 0x00);
  EXPECT_TRUE(port_.Read(0) & SystemControlPort::kParityError);
  port_.Write(0, 0x0C);  // set and then clear bits 3 and 2
  port_.Write(0, 0x00);
  EXPECT_FALSE(port_.Read(0) & SystemControlPort::kParityError);
  port_.Write(0, 0x04);  // check disabled: nothing is reported
  port_.SetParityError(true);
  EXPECT_FALSE(port_.Read(0) & SystemControlPort::kParityError);
}

}  // namespace
}  // namespace machine
