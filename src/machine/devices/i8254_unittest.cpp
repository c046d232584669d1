#include "machine/devices/i8254.h"

#include <gtest/gtest.h>

#include <vector>

namespace machine {
namespace {

// Records the rising edges on an IRQ line.
struct IrqProbe {
  explicit IrqProbe(Scheduler& s) : scheduler(s) {}
  IrqLine Line() {
    return IrqLine([this](bool level) {
      if (level && !high) rises.push_back(scheduler.Now());
      high = level;
    });
  }
  Scheduler& scheduler;
  bool high = false;
  std::vector<Nanos> rises;
};

void Advance(Scheduler& s, Nanos by) {
  Nanos target = s.Now() + by;
  while (s.RunNextUntil(target)) {
  }
  s.SetNow(target);
}

// Virtual time of `ticks` input clocks.
Nanos Clocks(int64_t ticks) { return ticks * kSecond / I8254::kInputHz; }

class PitTest : public ::testing::Test {
 protected:
  void Program(int counter, uint8_t control, std::vector<uint8_t> count) {
    pit_.Write(3, control);
    for (uint8_t b : count) pit_.Write(static_cast<uint16_t>(counter), b);
  }
  uint16_t ReadCount16(int counter) {
    auto offset = static_cast<uint16_t>(counter);
    uint8_t low = pit_.Read(offset);
    return static_cast<uint16_t>(low | pit_.Read(offset) << 8);
  }

  Scheduler scheduler_;
  IrqProbe probe_{scheduler_};
  I8254 pit_{scheduler_, probe_.Line()};
};

TEST_F(PitTest, BiosTickEvery54925Microseconds) {
  Advance(scheduler_, 10 * kSecond);
  ASSERT_EQ(probe_.rises.size(), 182u);  // 10 s / 54.925 ms = 182.06
  EXPECT_NEAR(static_cast<double>(probe_.rises[0]), 54'925'401.6, 1.0);
  // No drift: the 182nd edge is exactly 182 × 65536 clocks in.
  EXPECT_NEAR(static_cast<double>(probe_.rises.back()), 182 * 65536 * 1e9 / 1193182.0, 1.0);
  // One event waits for the next edge, a period on.
  Nanos gap = scheduler_.NextEventTime() - probe_.rises.back();
  EXPECT_GE(gap, 54'925'401);
  EXPECT_LE(gap, 54'925'403);
}

TEST_F(PitTest, Channel0PeriodFollowsModeAndCount) {
  struct Case {
    uint8_t control;
    std::vector<uint8_t> count;
    Nanos window;
    size_t pulses;
    Nanos first;  // time of the first edge after programming
  };
  for (const Case& c : std::vector<Case>{
           {0x34, {0xA9, 0x04}, 10 * kMilli, 10, Clocks(1193)},    // mode 2, 1193: 1 ms
           {0x36, {0x9C, 0x2E}, 101 * kMilli, 10, Clocks(11932)},  // mode 3, 11932: 10 ms
           {0x30, {0xE8, 0x03}, 100 * kMilli, 1, Clocks(1000)},    // mode 0: one edge only
           {0x38, {0xE8, 0x03}, 100 * kMilli, 1, Clocks(1001)},    // mode 4: strobe after
           {0x14, {0x64}, kMilli, 11, Clocks(100)},                // low byte only, 100
           {0x35, {0x00, 0x10}, 100 * kMilli, 119, Clocks(1000)},  // BCD 1000
       }) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.control});
    Nanos start = scheduler_.Now();
    probe_.rises.clear();
    Program(0, c.control, c.count);
    Advance(scheduler_, c.window);
    ASSERT_EQ(probe_.rises.size(), c.pulses);
    EXPECT_NEAR(static_cast<double>(probe_.rises[0] - start), static_cast<double>(c.first), 1000.0);
  }
}

TEST_F(PitTest, CountsReadBackAsTheyRunDown) {
  Program(0, 0x34, {0xE8, 0x03});  // mode 2, 1000
  Advance(scheduler_, Clocks(100) + 10);
  EXPECT_EQ(ReadCount16(0), 900);
  // A latch holds its value across time until both bytes are read.
  pit_.Write(3, 0x00);
  Advance(scheduler_, Clocks(300) + 10);
  pit_.Write(3, 0x00);  // a second latch before the read changes nothing
  EXPECT_EQ(pit_.Peek(0), 900 & 0xFF);
  EXPECT_EQ(ReadCount16(0), 900);
  EXPECT_EQ(ReadCount16(0), 600);
  // Mode 2 reloads: 1000 clocks later it reads the same again.
  Advance(scheduler_, Clocks(1000) + 10);
  EXPECT_EQ(ReadCount16(0), 600);

  // Mode 3 counts down by two in each half.
  Program(0, 0x36, {0xE8, 0x03});
  Advance(scheduler_, Clocks(100) + 10);
  EXPECT_EQ(ReadCount16(0), 800);
  Advance(scheduler_, Clocks(500));
  EXPECT_EQ(ReadCount16(0), 800);

  // High byte only.
  Program(0, 0x20 | 0x04, {0x10});  // mode 2, 1000h
  Advance(scheduler_, Clocks(0x100) + 10);
  EXPECT_EQ(pit_.Read(0), 0x0F);

  // BCD: 1000 reads back in decimal digits.
  Program(0, 0x35, {0x00, 0x10});
  Advance(scheduler_, Clocks(1) + 10);
  EXPECT_EQ(ReadCount16(0), 0x0999);
}

TEST_F(PitTest, Channel2GateAndOutput) {
  // Mode 3, count 100: the output is high 50 clocks, low 50, while the gate is high.
  Program(2, 0xB6, {100, 0});
  EXPECT_TRUE(pit_.Output2());
  Advance(scheduler_, Clocks(70));
  EXPECT_TRUE(pit_.Output2());  // gate low: held high, not counting
  pit_.SetGate2(true);
  Advance(scheduler_, Clocks(25));
  EXPECT_TRUE(pit_.Output2());
  Advance(scheduler_, Clocks(50));
  EXPECT_FALSE(pit_.Output2());
  Advance(scheduler_, Clocks(50));
  EXPECT_TRUE(pit_.Output2());
  pit_.SetGate2(false);
  EXPECT_TRUE(pit_.Output2());

  // Mode 0: the gate pauses the count; the output rises at zero.
  Program(2, 0xB0, {200, 0});
  EXPECT_FALSE(pit_.Output2());
  pit_.SetGate2(true);
  Advance(scheduler_, Clocks(150) + 10);
  pit_.SetGate2(false);
  Advance(scheduler_, 10 * kMilli);
  EXPECT_FALSE(pit_.Output2());
  // The input clock runs on regardless of the gate, so a pause may end
  // part way into a clock.
  EXPECT_NEAR(ReadCount16(2), 50, 1);
  pit_.SetGate2(true);
  Advance(scheduler_, Clocks(50) + 10);
  EXPECT_TRUE(pit_.Output2());

  // Mode 1: a rising gate starts the one-shot; the output is low until the end.
  Program(2, 0xB2, {100, 0});
  pit_.SetGate2(false);
  EXPECT_TRUE(pit_.Output2());
  pit_.SetGate2(true);
  Advance(scheduler_, Clocks(60));
  EXPECT_FALSE(pit_.Output2());
  pit_.SetGate2(false);  // the gate falling does not stop it
  Advance(scheduler_, Clocks(50));
  EXPECT_TRUE(pit_.Output2());
}

TEST_F(PitTest, ReadBackLatchesStatusAndCount) {
  Program(2, 0xB6, {0x00, 0x10});
  pit_.Write(3, 0xC8);                   // read-back: status and count of counter 2
  EXPECT_EQ(pit_.Read(2), 0x36 | 0x80);  // output high, lo/hi, mode 3, binary
  EXPECT_EQ(ReadCount16(2), 0x1000);
  pit_.Write(3, 0xB0);
  pit_.Write(3, 0xE8);            // status only, before the count is written
  EXPECT_EQ(pit_.Read(2), 0x70);  // output low, null count, mode 0
}

TEST_F(PitTest, ResetRestoresBiosProgramming) {
  Program(0, 0x30, {0x10, 0x00});
  pit_.Reset();
  probe_.rises.clear();
  Nanos start = scheduler_.Now();
  Advance(scheduler_, kSecond);
  ASSERT_EQ(probe_.rises.size(), 18u);
  EXPECT_NEAR(static_cast<double>(probe_.rises[0] - start), 54'925'401.6, 1.0);
}

}  // namespace
}  // namespace machine
