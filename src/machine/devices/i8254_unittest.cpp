#include "machine/devices/i8254.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

// Virtual time of `ticks` input clocks.
Nanos Clocks(int64_t ticks) { return ticks * kSecond / I8254::kInputHz; }

// Counter 2's gate and output and the read-back command are tested on the
// board, through port 61h as a program reaches them, by the monitor script
// test/monitor/pit_counter2.mon.
class PitTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kControl = 0x43;
  static uint16_t CounterPort(int counter) { return static_cast<uint16_t>(0x40 + counter); }

  PitTest() { bench_.Map(0x40, 4, pit_); }
  void Program(int counter, uint8_t control, std::vector<uint8_t> count) {
    bench_.Out(kControl, control);
    for (uint8_t b : count) bench_.Out(CounterPort(counter), b);
  }
  uint16_t ReadCount16(int counter) {
    uint8_t low = bench_.In(CounterPort(counter));
    return static_cast<uint16_t>(low | bench_.In(CounterPort(counter)) << 8);
  }

  DeviceBench bench_;
  IrqProbe& probe_ = bench_.Irq(0);
  I8254 pit_{bench_.scheduler(), probe_.Line()};
};

TEST_F(PitTest, BiosTickEvery54925Microseconds) {
  bench_.RunFor(10 * kSecond);
  ASSERT_EQ(probe_.RiseCount(), 182u);  // 10 s / 54.925 ms = 182.06
  EXPECT_NEAR(static_cast<double>(probe_.Rises()[0]), 54'925'401.6, 1.0);
  // No drift: the 182nd edge is exactly 182 × 65536 clocks in.
  EXPECT_NEAR(static_cast<double>(probe_.Rises().back()), 182 * 65536 * 1e9 / 1193182.0, 1.0);
  // One event waits for the next edge, a period on.
  Nanos gap = bench_.scheduler().NextEventTime() - probe_.Rises().back();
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
    Nanos start = bench_.Now();
    probe_.Clear();
    Program(0, c.control, c.count);
    bench_.RunFor(c.window);
    ASSERT_EQ(probe_.RiseCount(), c.pulses);
    EXPECT_NEAR(static_cast<double>(probe_.Rises()[0] - start), static_cast<double>(c.first),
                1000.0);
  }
}

TEST_F(PitTest, CountsReadBackAsTheyRunDown) {
  Program(0, 0x34, {0xE8, 0x03});  // mode 2, 1000
  bench_.RunFor(Clocks(100) + 10);
  EXPECT_EQ(ReadCount16(0), 900);
  // A latch holds its value across time until both bytes are read.
  bench_.Out(kControl, 0x00);
  bench_.RunFor(Clocks(300) + 10);
  bench_.Out(kControl, 0x00);  // a second latch before the read changes nothing
  EXPECT_EQ(bench_.Peek(0x40), 900 & 0xFF);
  EXPECT_EQ(ReadCount16(0), 900);
  EXPECT_EQ(ReadCount16(0), 600);
  // Mode 2 reloads: 1000 clocks later it reads the same again.
  bench_.RunFor(Clocks(1000) + 10);
  EXPECT_EQ(ReadCount16(0), 600);

  // Mode 3 counts down by two in each half.
  Program(0, 0x36, {0xE8, 0x03});
  bench_.RunFor(Clocks(100) + 10);
  EXPECT_EQ(ReadCount16(0), 800);
  bench_.RunFor(Clocks(500));
  EXPECT_EQ(ReadCount16(0), 800);

  // High byte only.
  Program(0, 0x20 | 0x04, {0x10});  // mode 2, 1000h
  bench_.RunFor(Clocks(0x100) + 10);
  EXPECT_EQ(bench_.In(0x40), 0x0F);

  // BCD: 1000 reads back in decimal digits.
  Program(0, 0x35, {0x00, 0x10});
  bench_.RunFor(Clocks(1) + 10);
  EXPECT_EQ(ReadCount16(0), 0x0999);
}

TEST_F(PitTest, ResetRestoresBiosProgramming) {
  Program(0, 0x30, {0x10, 0x00});
  pit_.Reset();
  probe_.Clear();
  Nanos start = bench_.Now();
  bench_.RunFor(kSecond);
  ASSERT_EQ(probe_.RiseCount(), 18u);
  EXPECT_NEAR(static_cast<double>(probe_.Rises()[0] - start), 54'925'401.6, 1.0);
}

}  // namespace
}  // namespace machine
