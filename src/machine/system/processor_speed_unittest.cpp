// The processor speed as the BIOS reports it and as the busy loops feel it:
// the clocks the speed codes or the profile give, the switch, the clock
// selection's defect, and a speed change in the middle of a loop.
#include <gtest/gtest.h>

#include "machine/system/machine.h"

namespace machine {
namespace {

// 190 x 65,536 counting-loop iterations of 15 cycles, the speed tests' loop.
constexpr uint32_t kTimingLoop = 190 * 65536;

double SecondsOfTimingLoop(Machine& m) {
  const Nanos start = m.Now();
  m.platform().cpu().Spin(kTimingLoop, 15);
  return static_cast<double>(m.Now() - start) / kSecond;
}

uint8_t ReportedSpeed(Machine& m) { return m.platform().bios().Vendor(0x0402).al() & 0x0F; }

TEST(ProcessorSpeed, TheSwitchSelectsTheClockTheCodesOrTheProfileGive) {
  struct Case {
    const char* what;
    const char* profile;
    double standard_seconds;
    double high_seconds;
    uint8_t reported_after_switch;
  };
  const Case cases[] = {
      {"codes 31h: 8 and 12.5 MHz", "", 23.35, 14.94, 8},
      {"codes 40h: 6 and 16 MHz", "[vendor]\nspeed_codes = 0x40\n", 31.13, 11.68, 8},
      {"no codes, the profile's 6 and 10 MHz",
       "[vendor]\nspeed_codes = 0x05\nstandard_mhz = 6\nhigh_mhz = 10\n", 31.13, 18.68, 8},
      {"no codes, clocks left out: 6 and 10 MHz", "[vendor]\nspeed_codes = 0x05\n", 31.13, 18.68,
       8},
      {"a code of 5 or above names no clock", "[vendor]\nspeed_codes = 0x71\nhigh_mhz = 12.5\n",
       23.35, 14.94, 8},
      // The switch flips what the BIOS reports, the processor stays on the
      // standard oscillator.
      {"select line stuck at standard",
       "[vendor]\nspeed_codes = 0x05\nstandard_mhz = 6\nhigh_mhz = 10\n"
       "[faults.clock_select]\nstuck_standard = true\n",
       31.13, 31.13, 8},
      {"fixed speed: the switch does nothing", "[vendor]\nspeed_selectable = false\n", 23.35,
       23.35, 6},
      {"switch disabled: it does nothing", "[vendor]\nspeed_switch = false\n", 23.35, 23.35, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m(ParseProfile(c.profile, "test"), {}, nullptr);
    m.PowerOn();
    EXPECT_EQ(ReportedSpeed(m), 6);
    EXPECT_NEAR(SecondsOfTimingLoop(m), c.standard_seconds, 0.01);
    m.host().SpeedSwitch();
    EXPECT_EQ(ReportedSpeed(m), c.reported_after_switch);
    EXPECT_NEAR(SecondsOfTimingLoop(m), c.high_seconds, 0.01);
  }
}

// A user at the machine who presses the speed switch once, at `at`.
class SwitchPresser : public Host {
 public:
  Nanos at = kNever;
  Nanos WaitInput(HostContext&, Nanos, Nanos deadline) override { return deadline; }
  void Poll(HostContext& machine, Nanos now) override {
    if (now < at) return;
    at = kNever;
    machine.SpeedSwitch();
  }
  void Bell() override {}
};

TEST(ProcessorSpeed, ASpeedChangeDuringALoopPricesWhatIsLeftAtTheNewSpeed) {
  SwitchPresser user;
  Machine m(DefaultProfile(), {}, &user);
  m.PowerOn();
  // 5 s at 8 MHz take 40,000,000 of the loop's 186,777,600 cycles; the rest
  // at 12.5 MHz take 11.74 s.
  user.at = m.Now() + 5 * kSecond;
  EXPECT_NEAR(SecondsOfTimingLoop(m), 16.74, 0.01);
}

TEST(ProcessorSpeed, ShortLoopsAreCountedToo) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  Nanos start = m.Now();
  m.platform().cpu().Spin(10, 15);  // 150 cycles at 8 MHz
  EXPECT_EQ(m.Now() - start, 18'750);
  start = m.Now();
  m.platform().cpu().Spin(0, 15);
  EXPECT_EQ(m.Now(), start);
}

}  // namespace
}  // namespace machine
