#include "machine/devices/mc146818.h"
#include "machine/devices/nmi_mask.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

using C = Mc146818;

class RtcTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kIndexPort = 0x70;
  static constexpr uint16_t kDataPort = 0x71;
  static constexpr int kIrq = 8;

  // A chip with `faults` on a bench of its own: the clock starts again at 0.
  void Make(Mc146818::Faults faults = {}) {
    rtc_.reset();
    bench_ = std::make_unique<DeviceBench>();
    rtc_ = std::make_unique<Mc146818>(bench_->scheduler(), bench_->Irq(kIrq).Line(), faults);
    bench_->Map(kIndexPort, 2, *rtc_);
    std::array<uint8_t, 64> image{};
    rtc_->LoadImage(image, true);
  }
  void SetUp() override { Make(); }

  void W(uint8_t reg, uint8_t v) {
    bench_->Out(kIndexPort, reg);
    bench_->Out(kDataPort, v);
  }
  uint8_t R(uint8_t reg) {
    bench_->Out(kIndexPort, reg);
    return bench_->In(kDataPort);
  }
  uint8_t P(uint8_t reg) {
    bench_->Out(kIndexPort, reg);
    return bench_->Peek(kDataPort);
  }
  // The IRQ 8 line: its level now and the moments it rose.
  bool LineHigh() { return bench_->Irq(kIrq).high(); }
  std::vector<Nanos> Rises() { return bench_->Irq(kIrq).Rises(); }

  // Starts the divider now (no periodic rate); the first update is half a
  // second later.
  void Start(uint8_t b) {
    W(C::kRegB, b | C::kSet);
    W(C::kRegA, 0x20);
    start_ = bench_->Now();
  }
  void SetTime(uint8_t h, uint8_t m, uint8_t s, uint8_t b) {
    W(C::kRegB, b | C::kSet);
    W(C::kHours, h);
    W(C::kMinutes, m);
    W(C::kSeconds, s);
    W(C::kRegB, b);
  }

  std::unique_ptr<DeviceBench> bench_;
  std::unique_ptr<Mc146818> rtc_;  // after the bench: it goes before its clock does
  Nanos start_ = 0;
};

TEST(RtcCalendar, DayOfWeekAndSecondsRoundTrip) {
  struct Case {
    RtcDateTime t;
    int dow;
  };
  const Case cases[] = {
      {{1987, 10, 6, 9, 0, 0}, 3},  // a Tuesday
      {{2000, 1, 1, 0, 0, 0}, 7},   // a Saturday
      {{1985, 12, 31, 23, 59, 55}, 3}, {{1970, 1, 1, 0, 0, 0}, 5}, {{2024, 2, 29, 12, 30, 1}, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayOfWeek(c.t), c.dow) << c.t.year << "-" << c.t.month << "-" << c.t.day;
    EXPECT_EQ(DateTimeFromSeconds(SecondsFromDateTime(c.t)), c.t);
  }
  EXPECT_EQ(SecondsFromDateTime({1970, 1, 2, 0, 0, 1}), 86401);
}

// One update from a given moment, in each data mode and hour format.
TEST_F(RtcTest, UpdateCarriesInEveryFormat) {
  struct Case {
    const char* name;
    uint8_t b;
    std::array<uint8_t, 7> before;  // sec, min, hour, dow, day, month, year
    std::array<uint8_t, 7> after;
  };
  const Case cases[] = {
      {"bcd 24h year end",
       0x02,
       {0x59, 0x59, 0x23, 7, 0x31, 0x12, 0x99},
       {0x00, 0x00, 0x00, 1, 0x01, 0x01, 0x00}},
      {"binary 24h year end", 0x06, {59, 59, 23, 7, 31, 12, 99}, {0, 0, 0, 1, 1, 1, 0}},
      {"bcd 24h minute",
       0x02,
       {0x59, 0x09, 0x10, 3, 0x06, 0x10, 0x87},
       {0x00, 0x10, 0x10, 3, 0x06, 0x10, 0x87}},
      {"bcd 12h pm to midnight",
       0x00,
       {0x59, 0x59, 0x91, 2, 0x30, 0x04, 0x87},
       {0x00, 0x00, 0x12, 3, 0x01, 0x05, 0x87}},
      {"bcd 12h am to noon",
       0x00,
       {0x59, 0x59, 0x11, 2, 0x30, 0x04, 0x87},
       {0x00, 0x00, 0x92, 2, 0x30, 0x04, 0x87}},
      {"binary 12h past midnight hour", 0x04, {59, 59, 12, 2, 30, 4, 87}, {0, 0, 1, 2, 30, 4, 87}},
      {"leap february",
       0x02,
       {0x59, 0x59, 0x23, 1, 0x28, 0x02, 0x88},
       {0x00, 0x00, 0x00, 2, 0x29, 0x02, 0x88}},
      {"common february",
       0x02,
       {0x59, 0x59, 0x23, 1, 0x28, 0x02, 0x87},
       {0x00, 0x00, 0x00, 2, 0x01, 0x03, 0x87}},
      {"thirty-day month",
       0x02,
       {0x59, 0x59, 0x23, 1, 0x30, 0x09, 0x87},
       {0x00, 0x00, 0x00, 2, 0x01, 0x10, 0x87}},
  };
  constexpr uint8_t kRegs[] = {C::kSeconds, C::kMinutes, C::kHours, C::kDayOfWeek,
                               C::kDay,     C::kMonth,   C::kYear};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    W(C::kRegB, c.b | C::kSet);
    for (int i = 0; i < 7; ++i) W(kRegs[i], c.before[i]);
    Start(c.b);
    W(C::kRegB, c.b);
    bench_->RunTo(start_ + 500 * kMilli - 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(R(kRegs[i]), c.before[i]) << "register " << i;
    bench_->RunTo(start_ + 500 * kMilli);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(R(kRegs[i]), c.after[i]) << "register " << i;
  }
}

TEST_F(RtcTest, UipRisesBeforeEachUpdateAndSetHoldsTime) {
  Start(0x02);
  W(C::kRegB, 0x02);
  const Nanos update = start_ + 500 * kMilli;
  struct Probe {
    Nanos at;
    bool uip;
    uint8_t seconds;
  };
  const Probe probes[] = {
      {update - C::kUipLead - 1, false, 0x00},
      {update - C::kUipLead, true, 0x00},
      {update - 1, true, 0x00},
      {update, false, 0x01},
      {update + kSecond - C::kUipLead, true, 0x01},
      {update + kSecond, false, 0x02},
  };
  for (const auto& p : probes) {
    bench_->RunTo(p.at);
    EXPECT_EQ((R(C::kRegA) & C::kUip) != 0, p.uip) << "at " << p.at;
    EXPECT_EQ(R(C::kRegA) & 0x7F, 0x20);
    EXPECT_EQ(R(C::kSeconds), p.seconds) << "at " << p.at;
  }
  // SET freezes the time and keeps UIP low; the updates missed are not made up.
  W(C::kRegB, 0x82);
  bench_->RunTo(update + 5 * kSecond - C::kUipLead);
  EXPECT_EQ(R(C::kRegA) & C::kUip, 0);
  bench_->RunTo(update + 5 * kSecond);
  EXPECT_EQ(R(C::kSeconds), 0x02);
  W(C::kRegB, 0x02);
  bench_->RunTo(update + 6 * kSecond - 1);
  EXPECT_EQ(R(C::kSeconds), 0x02);
  bench_->RunTo(update + 6 * kSecond);
  EXPECT_EQ(R(C::kSeconds), 0x03);
}

TEST_F(RtcTest, AlarmMatchesWithDontCareBytes) {
  struct Case {
    const char* name;
    std::array<uint8_t, 3> alarm;  // hours, minutes, seconds
    std::vector<int> matches;      // which of the next 70 updates set AF (1-based)
  };
  // The clock starts at 10:00:00; update n leaves it at 10:00:00 + n seconds.
  const Case cases[] = {
      {"exact", {0x10, 0x00, 0x03}, {3}},
      {"every second", {0xFF, 0xFF, 0xFF}, {}},  // checked separately below
      {"any minute at :30", {0x10, 0xC0, 0x30}, {30}},
      {"any hour, minute 1 second 5", {0xC5, 0x01, 0x05}, {65}},
      {"each second of minute 1", {0x10, 0x01, 0xFE}, {}},
      {"other hour", {0x11, 0x00, 0x03}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    SetTime(0x10, 0x00, 0x00, 0x02);
    W(C::kAlarmHours, c.alarm[0]);
    W(C::kAlarmMinutes, c.alarm[1]);
    W(C::kAlarmSeconds, c.alarm[2]);
    Start(0x02);
    W(C::kRegB, 0x02 | C::kAie);
    std::vector<int> seen;
    for (int n = 1; n <= 70; ++n) {
      bench_->RunTo(start_ + 500 * kMilli + (n - 1) * kSecond);
      const uint8_t c_reg = R(C::kRegC);
      if (c_reg & C::kAf) {
        seen.push_back(n);
        EXPECT_EQ(c_reg & C::kIrqf, C::kIrqf);
      }
    }
    if (std::string(c.name) == "every second") {
      EXPECT_EQ(seen.size(), 70u);
    } else if (std::string(c.name) == "each second of minute 1") {
      ASSERT_EQ(seen.size(), 11u);  // 10:01:00 .. 10:01:10 within 70 updates
      EXPECT_EQ(seen.front(), 60);
    } else {
      EXPECT_EQ(seen, c.matches);
    }
    EXPECT_EQ(Rises().size(), seen.size());
  }
}

TEST_F(RtcTest, AlarmFlagWithoutEnableRaisesNothing) {
  SetTime(0x10, 0x00, 0x00, 0x02);
  W(C::kAlarmHours, 0x10);
  W(C::kAlarmMinutes, 0x00);
  W(C::kAlarmSeconds, 0x01);
  Start(0x02);
  W(C::kRegB, 0x02);
  bench_->RunFor(2 * kSecond);
  EXPECT_EQ(R(C::kRegC), C::kAf | C::kUf);  // flags set, IRQF not
  EXPECT_TRUE(Rises().empty());
  // Enabling the alarm with AF still latched asserts the line at once.
  bench_->RunFor(kSecond);  // no new match, only UF
  W(C::kAlarmSeconds, 0x03);
  bench_->RunFor(kSecond);  // 10:00:04: no match either
  EXPECT_EQ(P(C::kRegC), C::kUf);
  W(C::kAlarmSeconds, 0xFF);
  bench_->RunFor(kSecond);
  EXPECT_TRUE(Rises().empty());
  W(C::kRegB, 0x02 | C::kAie);
  ASSERT_EQ(Rises().size(), 1u);
  EXPECT_EQ(Rises()[0], bench_->Now());
}

TEST_F(RtcTest, RegisterCClearedByReadNotByPeek) {
  Start(0x02);
  W(C::kRegB, 0x02 | C::kUie);
  bench_->RunTo(start_ + 500 * kMilli);
  ASSERT_EQ(Rises().size(), 1u);
  EXPECT_EQ(Rises()[0], start_ + 500 * kMilli);
  EXPECT_EQ(P(C::kRegC), C::kIrqf | C::kUf);
  EXPECT_EQ(P(C::kRegC), C::kIrqf | C::kUf);
  EXPECT_TRUE(LineHigh());
  EXPECT_EQ(R(C::kRegC), C::kIrqf | C::kUf);
  EXPECT_FALSE(LineHigh());
  EXPECT_EQ(R(C::kRegC), 0);
  // Writes to C and D are ignored.
  W(C::kRegC, 0xF0);
  W(C::kRegD, 0x00);
  EXPECT_EQ(R(C::kRegC), 0);
  EXPECT_EQ(R(C::kRegD), C::kVrt);
  // Until C is read the line stays up: a second update gives no second edge.
  bench_->RunFor(2 * kSecond);
  EXPECT_EQ(Rises().size(), 2u);
  EXPECT_TRUE(LineHigh());
  EXPECT_EQ(R(C::kRegC), C::kIrqf | C::kUf);
}

TEST_F(RtcTest, UpdateEndedInterruptEverySecond) {
  Start(0x02);
  W(C::kRegB, 0x02 | C::kUie);
  for (int n = 0; n < 5; ++n) {
    bench_->RunTo(start_ + 500 * kMilli + n * kSecond);
    R(C::kRegC);
  }
  ASSERT_EQ(Rises().size(), 5u);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(Rises()[n], start_ + 500 * kMilli + n * kSecond);
}

TEST_F(RtcTest, SetGoingHighClearsTheUpdateInterruptEnable) {
  Start(0x02);
  W(C::kRegB, 0x02 | C::kUie | C::kAie);
  W(C::kRegB, 0x02 | C::kUie | C::kAie | C::kSet);
  EXPECT_EQ(R(C::kRegB), 0x02 | C::kAie | C::kSet);
  // With SET already high a write keeps what it is given.
  W(C::kRegB, 0x02 | C::kUie | C::kSet);
  EXPECT_EQ(R(C::kRegB), 0x02 | C::kUie | C::kSet);
}

TEST_F(RtcTest, PeriodicRates) {
  struct Case {
    uint8_t rs;
    int per_second;
  };
  const Case cases[] = {{0x3, 8192}, {0x6, 1024}, {0xF, 2}, {0x1, 256}, {0x2, 128}, {0x0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "RS " << int(c.rs));
    Make();
    W(C::kRegB, 0x02 | C::kPie);
    W(C::kRegA, static_cast<uint8_t>(0x20 | c.rs));
    const Nanos t0 = bench_->Now();
    int count = 0;
    while (bench_->RunNextEvent(t0 + kSecond)) {
      if (LineHigh()) {
        ++count;
        EXPECT_EQ(R(C::kRegC) & (C::kIrqf | C::kPf), C::kIrqf | C::kPf);
      }
    }
    EXPECT_EQ(count, c.per_second);
  }
}

TEST_F(RtcTest, PeriodicFlagPolledWithInterruptOff) {
  W(C::kRegB, 0x02);
  W(C::kRegA, 0x26);  // 1024 Hz
  const Nanos t0 = bench_->Now();
  const Nanos period = kSecond / 1024;  // 976562.5 ns
  bench_->RunTo(t0 + period - 1);
  EXPECT_EQ(R(C::kRegC) & C::kPf, 0);
  bench_->RunTo(t0 + period + 1);
  EXPECT_EQ(R(C::kRegC), C::kPf);  // IRQF stays clear without PIE
  EXPECT_EQ(R(C::kRegC), 0);
  bench_->RunTo(t0 + 10 * period + 1);
  EXPECT_EQ(R(C::kRegC), C::kPf);
  EXPECT_TRUE(Rises().empty());
  // No events are kept while nothing is enabled.
  EXPECT_EQ(bench_->scheduler().NextEventTime(), kNever);
}

TEST_F(RtcTest, DividerResetStopsTheClock) {
  SetTime(0x10, 0x00, 0x00, 0x02);
  Start(0x02);
  W(C::kRegB, 0x02);
  W(C::kRegA, 0x66);  // divider held in reset
  bench_->RunFor(5 * kSecond);
  EXPECT_EQ(R(C::kSeconds), 0x00);
  EXPECT_EQ(R(C::kRegA), 0x66);
  W(C::kRegA, 0x26);  // released: first update half a second later
  const Nanos released = bench_->Now();
  bench_->RunTo(released + 500 * kMilli - 1);
  EXPECT_EQ(R(C::kSeconds), 0x00);
  bench_->RunTo(released + 500 * kMilli);
  EXPECT_EQ(R(C::kSeconds), 0x01);
}

TEST_F(RtcTest, IndexPortAndNmiMask) {
  // The NMI mask latch beside the chip takes bit 7; the chip the other six.
  IrqProbe& nmi_mask = bench_->Irq(15);
  NmiMaskLatch latch(nmi_mask.Line());
  bench_->ports().Map(kIndexPort, 1, &latch, PortBus::Sharing::kWritesAlso);
  bench_->Out(kIndexPort, 0x8E);
  EXPECT_TRUE(latch.masked());
  EXPECT_TRUE(nmi_mask.high());
  EXPECT_EQ(rtc_->index(), 0x0E);
  bench_->Out(kDataPort, 0x5A);
  bench_->Out(kIndexPort, 0x0E);
  EXPECT_FALSE(latch.masked());
  EXPECT_FALSE(nmi_mask.high());
  EXPECT_EQ(bench_->In(kDataPort), 0x5A);
  bench_->Out(kIndexPort, 0x4E);  // six address bits: 4Eh is 0Eh again
  EXPECT_EQ(bench_->In(kDataPort), 0x5A);
  EXPECT_EQ(bench_->In(kIndexPort), 0xFF);  // the index port is write-only
  EXPECT_TRUE(rtc_->dirty());
  rtc_->ClearDirty();
  W(0x0E, 0x5A);  // the same value again changes nothing
  EXPECT_FALSE(rtc_->dirty());
  EXPECT_EQ(rtc_->Snapshot()[0x0E], 0x5A);
}

TEST_F(RtcTest, BatteryLossShowsInRegisterD) {
  std::array<uint8_t, 64> image{};
  image[0x20] = 0x77;
  rtc_->LoadImage(image, false);
  EXPECT_EQ(P(C::kRegD), 0x00);
  EXPECT_EQ(R(C::kRegD), 0x00);
  EXPECT_EQ(R(C::kRegD), C::kVrt);  // the read sets VRT
  EXPECT_EQ(R(0x20), 0x77);
  EXPECT_FALSE(rtc_->dirty());
}

TEST_F(RtcTest, ResetClearsEnablesAndFlagsOnly) {
  SetTime(0x12, 0x34, 0x56, 0x02);
  Start(0x02);
  W(C::kRegB, 0x02 | C::kPie | C::kAie | C::kUie | C::kSqwe);
  bench_->RunTo(start_ + 500 * kMilli);
  ASSERT_TRUE(LineHigh());
  rtc_->Reset();
  EXPECT_FALSE(LineHigh());
  EXPECT_EQ(R(C::kRegB), 0x02);
  EXPECT_EQ(R(C::kRegC), 0x00);
  EXPECT_EQ(R(C::kSeconds), 0x57);
}

TEST_F(RtcTest, LongGapCrossedExactly) {
  struct Case {
    const char* name;
    Nanos gap;  // after the first update
    RtcDateTime expect;
    int dow;
  };
  // From Tuesday 1987-10-06 09:00:00.
  const Case cases[] = {
      {"two days", 2 * 86400 * kSecond, {87, 10, 8, 9, 0, 1}, 5},
      {"thousand days, in bulk", 1000 * 86400 * kSecond, {90, 7, 2, 9, 0, 1}, 2},
      {"past the chip's century", int64_t{36525 + 1} * 86400 * kSecond, {87, 10, 7, 9, 0, 1}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    W(C::kRegA, 0x26);
    W(C::kRegB, 0x02);
    rtc_->SetDateTime({1987, 10, 6, 9, 0, 0}, 500 * kMilli);
    EXPECT_EQ(R(C::kDayOfWeek), 3);
    W(C::kAlarmHours, 0x09);
    W(C::kAlarmMinutes, 0x00);
    W(C::kAlarmSeconds, 0x00);
    bench_->RunFor(500 * kMilli + c.gap);
    EXPECT_EQ(rtc_->DateTime(), c.expect);
    EXPECT_EQ(R(C::kDayOfWeek), c.dow);
    EXPECT_EQ(R(C::kRegC) & (C::kAf | C::kUf), C::kAf | C::kUf);
  }
}

TEST_F(RtcTest, FaultsForTheDiagnostics) {
  // Stopped: A reads as running, but the time never moves and UIP never rises.
  Make({.stopped = true});
  SetTime(0x10, 0x00, 0x00, 0x02);
  Start(0x02);
  W(C::kRegB, 0x02 | C::kUie);
  bool uip = false;
  for (int i = 0; i < 10000; ++i) {
    bench_->RunFor(kMilli);
    uip |= (R(C::kRegA) & C::kUip) != 0;
  }
  EXPECT_FALSE(uip);
  EXPECT_EQ(R(C::kRegA), 0x20);
  EXPECT_EQ(R(C::kSeconds), 0x00);
  EXPECT_TRUE(Rises().empty());

  // Fast: an update every 0.8 s, so twelve seconds bring fourteen updates.
  Make({.fast = true});
  SetTime(0x10, 0x00, 0x00, 0x02);
  W(C::kRegA, 0x26);
  W(C::kRegB, 0x02);
  rtc_->SetDateTime({1985, 12, 31, 23, 59, 55}, kSecond);
  bench_->RunFor(12 * kSecond);
  EXPECT_EQ(rtc_->DateTime(), (RtcDateTime{86, 1, 1, 0, 0, 9}));

  // Alarm not wired: AF and IRQF are there to read, the line never moves.
  Make({.alarm_not_wired = true});
  SetTime(0x10, 0x00, 0x00, 0x02);
  W(C::kAlarmHours, 0xFF);
  W(C::kAlarmMinutes, 0xFF);
  W(C::kAlarmSeconds, 0xFF);
  Start(0x02);
  W(C::kRegB, 0x02 | C::kAie);
  bench_->RunFor(3 * kSecond);
  EXPECT_EQ(R(C::kRegC) & (C::kIrqf | C::kAf), C::kIrqf | C::kAf);
  EXPECT_TRUE(Rises().empty());
}

TEST_F(RtcTest, SetDateTimeFollowsTheFormat) {
  W(C::kRegA, 0x26);
  W(C::kRegB, 0x04);  // binary, 12-hour
  rtc_->ClearDirty();
  rtc_->SetDateTime({2001, 3, 4, 15, 6, 7});
  EXPECT_EQ(R(C::kHours), 0x80 | 3);
  EXPECT_EQ(R(C::kMinutes), 6);
  EXPECT_EQ(R(C::kYear), 1);
  EXPECT_EQ(R(C::kDayOfWeek), 1);  // a Sunday
  EXPECT_EQ(rtc_->DateTime(), (RtcDateTime{1, 3, 4, 15, 6, 7}));
  EXPECT_FALSE(rtc_->dirty());
  W(C::kHours, 0x13);  // 19 in binary 12-hour mode: no valid time
  EXPECT_FALSE(rtc_->DateTime().has_value());
}

}  // namespace
}  // namespace machine
