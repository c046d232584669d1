// The 80287 through the coprocessor instructions of the platform, on the
// whole board: the stack and status word, the wait on BUSY#, IRQ 13 through
// the slave 8259 to vector 75h, the BIOS's INT 75h, and a board without the
// chip.
#include <gtest/gtest.h>

#include <string>

#include "machine/system/machine.h"

namespace machine {
namespace {

constexpr int16_t kPatterns[8] = {-1, 0x5555, -0x5556, 0x6666, -0x6667, 0x3333, -0x3334, 0};

struct Board {
  explicit Board(std::string_view toml = "") : m(ParseProfile(toml, "test"), {}, nullptr) {
    m.PowerOn();
  }
  platform::Coprocessor& fpu() { return m.platform().coprocessor(); }
  // Opens IRQ 13 and the cascade, as a program that takes the error does.
  void OpenIrq13() {
    m.platform().io().Out(0xA1, static_cast<uint8_t>(m.platform().io().In(0xA1) & ~0x20));
    m.platform().io().Out(0x21, static_cast<uint8_t>(m.platform().io().In(0x21) & ~0x04));
  }
  // The in-service register of the 8259 at `command` (20h or A0h), read as a
  // program does with OCW3.
  uint8_t InService(uint16_t command) {
    m.platform().io().Out(command, 0x0B);
    const uint8_t isr = m.platform().io().In(command);
    m.platform().io().Out(command, 0x0A);
    return isr;
  }
  // How long a WAIT takes; the timer's next tick writes F0h, so a WAIT held
  // by the error latch ends there instead of hanging the processor. (Inside
  // an interrupt handler no tick comes: a held WAIT there hangs the run.)
  Nanos WaitTime() {
    const platform::FarPtr timer = m.platform().dos().GetVector(0x08);
    const platform::FarPtr release = m.platform().cpu().InstallHandler([this, timer] {
      m.platform().io().Out(0xF0, 0x00);
      m.platform().cpu().CallInterruptRoutine(timer);
    });
    m.platform().dos().SetVector(0x08, release);
    m.platform().cpu().EnableInterrupts();
    const Nanos start = m.Now();
    fpu().Fwait();
    const Nanos took = m.Now() - start;
    m.platform().dos().SetVector(0x08, timer);
    return took;
  }
  // 3 / 0 with the zero divide unmasked.
  void DivideByZero() {
    fpu().Fninit();
    uint16_t control = 0;
    fpu().Fnstcw(&control);
    fpu().Fldcw(static_cast<uint16_t>(control & ~0x0004));
    fpu().Fild(3);
    fpu().Fild(0);
    fpu().Fwait();
    fpu().FdivSti(1);
  }
  Machine m;
};

TEST(CoprocessorCallsTest, StackAndStatusWordThroughTheInstructions) {
  Board b;
  platform::Coprocessor& fpu = b.fpu();
  fpu.Fninit();
  uint16_t word = 0x5A5A;
  fpu.Fnstcw(&word);
  EXPECT_EQ(word, 0x037F);
  for (int16_t p : kPatterns) {
    fpu.Fwait();
    fpu.Fild(p);
  }
  fpu.Fwait();
  fpu.Fnstsw(&word);
  EXPECT_EQ(word, 0x0000);  // TOP back at 0 after eight pushes, no flags
  fpu.Fild(1);              // a ninth push overflows the stack
  fpu.Fwait();
  fpu.Fnstsw(&word);
  EXPECT_EQ(word, 0x3801);  // TOP 7, IE
  fpu.Fninit();
  for (int16_t p : kPatterns) fpu.Fild(p);
  int16_t back[8] = {};
  for (int i = 7; i >= 0; --i) fpu.Fistp(&back[i]);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(back[i], kPatterns[i]) << i;

  // sqrt(3) x 1000 stored with the reset rounding.
  fpu.Fninit();
  fpu.Fild(1000);
  fpu.Fild(3);
  fpu.Fsqrt();
  fpu.FmulSt0(1);
  int16_t result = 0;
  fpu.Fist(&result);
  EXPECT_EQ(result, 1732);
  fpu.Fwait();
  fpu.Fnstsw(&word);
  EXPECT_EQ(word, 0x3020);  // TOP 6, PE
}

TEST(CoprocessorCallsTest, WaitingInstructionsWaitForTheChip) {
  Board b;
  platform::Coprocessor& fpu = b.fpu();
  fpu.Fninit();
  fpu.Fild(3);
  fpu.Fwait();
  const Nanos start = b.m.Now();
  fpu.Fsqrt();
  fpu.Fwait();
  // 183 clocks at two thirds of 8 MHz.
  EXPECT_GE(b.m.Now() - start, 34'300);
  EXPECT_LT(b.m.Now() - start, 36'000);
  // FNSTSW does not wait: right after FSQRT it sees the chip busy.
  fpu.Fsqrt();
  uint16_t status = 0;
  fpu.Fnstsw(&status);
  EXPECT_NE(status & 0x8000, 0);
}

TEST(CoprocessorCallsTest, ZeroDivideInterruptReachesVector75hThroughTheSlave8259) {
  Board b;
  int seen = 0;
  const platform::FarPtr old = b.m.platform().dos().GetVector(0x75);
  b.m.platform().dos().SetVector(0x75, b.m.platform().cpu().InstallHandler([&] {
    ++seen;
    b.m.platform().io().Out(0xF0, 0x00);
    b.m.platform().io().Out(0xA0, 0x20);
    b.m.platform().io().Out(0x20, 0x20);
  }));
  b.OpenIrq13();
  b.DivideByZero();
  EXPECT_EQ(seen, 0);  // the divisor is seen a few microseconds later
  b.m.platform().cpu().Spin(15);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(b.InService(0xA0), 0);
  uint16_t status = 0;
  b.fpu().Fnstsw(&status);
  EXPECT_EQ(status & 0x80FF, 0x8084);  // B, ES, ZE
  // The latch was cleared, so a waiting instruction goes on at once.
  const Nanos before = b.m.Now();
  b.fpu().Fwait();
  EXPECT_LT(b.m.Now() - before, 10 * kMicro);
  b.fpu().Fninit();
  b.fpu().Fnstsw(&status);
  EXPECT_EQ(status & 0x00FF, 0);
  b.m.platform().dos().SetVector(0x75, old);
}

TEST(CoprocessorCallsTest, TheLatchOutlastsAHandlerThatDoesNotWriteF0h) {
  Board b;
  int seen = 0;
  b.m.platform().dos().SetVector(0x75, b.m.platform().cpu().InstallHandler([&] {
    ++seen;
    b.m.platform().io().Out(0xA0, 0x20);
    b.m.platform().io().Out(0x20, 0x20);
  }));
  b.OpenIrq13();
  b.DivideByZero();
  b.m.platform().cpu().Spin(15);
  EXPECT_EQ(seen, 1);
  // Held until the timer's tick writes F0h.
  EXPECT_GT(b.WaitTime(), 10 * kMicro);
  EXPECT_LT(b.WaitTime(), 10 * kMicro);
}

TEST(CoprocessorCallsTest, TheBiosInt75hClearsTheLatchEndsTheInterruptAndIssuesInt02h) {
  Board b;
  int nmi = 0;
  bool latch_clear_at_int02 = false;
  b.m.platform().dos().SetVector(0x02, b.m.platform().cpu().InstallHandler([&] {
    ++nmi;
    latch_clear_at_int02 = b.WaitTime() < 10 * kMicro;
  }));
  b.OpenIrq13();
  b.DivideByZero();
  b.m.platform().cpu().Spin(15);
  EXPECT_EQ(nmi, 1);
  EXPECT_TRUE(latch_clear_at_int02);
  EXPECT_EQ(b.InService(0xA0), 0);
  EXPECT_EQ(b.InService(0x20), 0);
}

TEST(CoprocessorCallsTest, WhileTheLatchHoldsBusyTheProcessorWaitsAndTakesInterrupts) {
  // IRQ 13 stays masked (as POST leaves it): only the timer handler, which
  // writes F0h on its third tick, lets the processor go on.
  Board b;
  int ticks = 0;
  const platform::FarPtr timer = b.m.platform().dos().GetVector(0x08);
  b.m.platform().dos().SetVector(0x08, b.m.platform().cpu().InstallHandler([&] {
    if (++ticks == 3) b.m.platform().io().Out(0xF0, 0x00);
    b.m.platform().cpu().CallInterruptRoutine(timer);
  }));
  b.DivideByZero();
  const Nanos start = b.m.Now();
  b.fpu().Fwait();
  EXPECT_EQ(ticks, 3);
  EXPECT_GT(b.m.Now() - start, 100 * kMilli);  // two whole tick periods at least
  // Released: the next WAIT goes on at once.
  const Nanos before = b.m.Now();
  b.fpu().Fwait();
  EXPECT_LT(b.m.Now() - before, 10 * kMicro);
}

TEST(CoprocessorCallsTest, AnErrorOutputNotWiredNeverInterrupts) {
  Board b("[faults.coprocessor]\nerror_not_wired = true\n");
  int seen = 0;
  b.m.platform().dos().SetVector(0x75, b.m.platform().cpu().InstallHandler([&] { ++seen; }));
  b.OpenIrq13();
  b.DivideByZero();
  b.m.platform().cpu().Spin(1000);
  EXPECT_EQ(seen, 0);
  uint16_t status = 0;
  b.fpu().Fnstsw(&status);
  EXPECT_EQ(status & 0x00FF, 0x0084);  // the chip saw it all the same
  const Nanos before = b.m.Now();
  b.fpu().Fwait();  // and nothing holds BUSY#
  EXPECT_LT(b.m.Now() - before, 10 * kMicro);
}

TEST(CoprocessorCallsTest, PostSetsTheEquipmentBitFromWhatItFinds) {
  struct Case {
    const char* profile;
    bool found;
  };
  const Case cases[] = {
      {"", true},
      {"[coprocessor]\npresent = false\n", false},
      // The POST check does not look at the precision bits.
      {"[faults.coprocessor]\ninit_leaves_bit8_clear = true\n", true},
      {"[faults.coprocessor]\nstuck_register = 4\nstuck_bit = 62\nstuck_at = 0\n", true},
  };
  for (const Case& c : cases) {
    Board b(c.profile);
    EXPECT_EQ((b.m.platform().bios().EquipmentWord() & 0x0002) != 0, c.found) << c.profile;
  }
}

TEST(CoprocessorCallsTest, WithoutTheChipNothingAnswersAndNothingWaits) {
  Board b("[coprocessor]\npresent = false\n");
  platform::Coprocessor& fpu = b.fpu();
  fpu.Fninit();
  uint16_t status = 0x5A5A, control = 0x5A5A;
  fpu.Fnstsw(&status);
  fpu.Fnstcw(&control);
  EXPECT_EQ(status, 0x5A5A);
  EXPECT_EQ(control, 0x5A5A);
  fpu.Fild(1000);
  fpu.Fild(3);
  fpu.Fsqrt();
  fpu.FmulSt0(1);
  int16_t result = 0x1234;
  fpu.Fist(&result);
  fpu.Fistp(&result);
  EXPECT_EQ(result, 0x1234);
  const Nanos before = b.m.Now();
  fpu.FdivSti(1);
  fpu.Fwait();
  EXPECT_LT(b.m.Now() - before, 2 * kMicro);
  // Nothing answers at F0h and F1h either.
  EXPECT_EQ(b.m.platform().io().In(0xF0), 0xFF);
}

}  // namespace
}  // namespace machine
