#include "machine/devices/i8254.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

// Virtual time of `ticks` input clocks.
Nanos Clocks(int64_t ticks) { return ticks * kSecond / I8254::kInputHz; }
// The input clocks that have passed by a virtual time, as the chip counts them.
int64_t ClocksBy(Nanos t) { return t * I8254::kInputHz / kSecond; }
// The first virtual time by which `clock` input clocks have passed.
Nanos TimeOfClock(int64_t clock) {
  return (clock * kSecond + I8254::kInputHz - 1) / I8254::kInputHz;
}
// The count is loaded on the first clock after it is written, and that clock
// does not count down: every edge comes one clock later than the count says.
constexpr int64_t kLoadingClock = 1;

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
  EXPECT_NEAR(static_cast<double>(probe_.Rises()[0]), (65536 + kLoadingClock) * 1e9 / 1193182.0,
              1.0);
  // No drift: the 182nd edge is exactly 182 × 65536 clocks after the first
  // count.
  EXPECT_NEAR(static_cast<double>(probe_.Rises().back()),
              (182 * 65536 + kLoadingClock) * 1e9 / 1193182.0, 1.0);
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
  bench_.RunFor(Clocks(kLoadingClock + 100) + 10);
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
  bench_.RunFor(Clocks(kLoadingClock + 100) + 10);
  EXPECT_EQ(ReadCount16(0), 800);
  bench_.RunFor(Clocks(500));
  EXPECT_EQ(ReadCount16(0), 800);

  // High byte only.
  Program(0, 0x20 | 0x04, {0x10});  // mode 2, 1000h
  bench_.RunFor(Clocks(kLoadingClock + 0x100) + 10);
  EXPECT_EQ(bench_.In(0x40), 0x0F);

  // BCD: 1000 reads back in decimal digits.
  Program(0, 0x35, {0x00, 0x10});
  bench_.RunFor(Clocks(kLoadingClock + 1) + 10);
  EXPECT_EQ(ReadCount16(0), 0x0999);
}

// The data sheet's timing: a count of N written with the gate high puts the
// mode 0 output high N+1 clocks later, strobes mode 4's low on the N+1st
// clock, and ends the first period of modes 2 and 3 after N+1 clocks, the
// later ones N apart; the count reads N until the first clock after the
// loading one.
TEST_F(PitTest, TheClockAfterTheWriteLoadsTheCount) {
  struct Case {
    uint8_t control;
    int64_t first_rise;   // clocks from the write to the output's first rise
    int64_t second_rise;  // and to its second, or 0 for none
  };
  constexpr int64_t kN = 1000;
  for (const Case& c : std::vector<Case>{
           {0x30, kN + 1, 0},           // mode 0: high at the terminal count
           {0x38, kN + 2, 0},           // mode 4: low for the N+1st clock
           {0x34, kN + 1, 2 * kN + 1},  // mode 2
           {0x36, kN + 1, 2 * kN + 1},  // mode 3
       }) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.control});
    bench_.RunFor(Clocks(7) + 123);  // the write falls anywhere within a clock
    probe_.Clear();
    const int64_t written = ClocksBy(bench_.Now());
    Program(0, c.control, {kN & 0xFF, kN >> 8});
    bench_.RunTo(bench_.Now() + Clocks(kLoadingClock) + 1);
    EXPECT_EQ(ReadCount16(0), kN);
    bench_.RunFor(Clocks(2 * kN + kN / 2));
    const std::vector<Nanos> rises = probe_.Rises();
    ASSERT_EQ(rises.size(), c.second_rise != 0 ? 2u : 1u);
    EXPECT_EQ(ClocksBy(rises[0]) - written, c.first_rise);
    if (c.second_rise != 0) {
      EXPECT_EQ(ClocksBy(rises[1]) - written, c.second_rise);
    }
  }
}

// Modes 1 and 5: the gate's rise is taken on the next clock, which loads the
// count; mode 1's output is low from that clock for N clocks, mode 5's
// strobes low N+1 clocks after the rise. Counter 2's status is read back
// through the ports; its gate is port 61h's bit 0 on the board.
TEST_F(PitTest, GateTriggeredCountsStartOnTheClockAfterTheRise) {
  constexpr int64_t kN = 100;
  struct Case {
    uint8_t control;
    std::vector<std::pair<int64_t, bool>> outputs;  // clocks after the rise, OUT
  };
  for (const Case& c : std::vector<Case>{
           {0xB2, {{0, true}, {1, false}, {kN, false}, {kN + 1, true}}},      // mode 1
           {0xBA, {{0, true}, {kN, true}, {kN + 1, false}, {kN + 2, true}}},  // mode 5
       }) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.control});
    pit_.SetGate2(false);
    Program(2, c.control, {kN, 0});
    bench_.RunFor(Clocks(5) + 321);
    const int64_t rise = ClocksBy(bench_.Now());
    pit_.SetGate2(true);
    for (const auto& [clocks, high] : c.outputs) {
      SCOPED_TRACE(clocks);
      bench_.RunTo(std::max(bench_.Now(), TimeOfClock(rise + clocks)));
      bench_.Out(kControl, 0xE8);  // read-back: counter 2's status alone
      EXPECT_EQ((bench_.In(CounterPort(2)) & 0x80) != 0, high);
    }
  }
}

TEST_F(PitTest, ResetRestoresBiosProgramming) {
  Program(0, 0x30, {0x10, 0x00});
  pit_.Reset();
  probe_.Clear();
  Nanos start = bench_.Now();
  bench_.RunFor(kSecond);
  ASSERT_EQ(probe_.RiseCount(), 18u);
  EXPECT_NEAR(static_cast<double>(probe_.Rises()[0] - start),
              (65536 + kLoadingClock) * 1e9 / 1193182.0, 1.0);
}

}  // namespace
}  // namespace machine
