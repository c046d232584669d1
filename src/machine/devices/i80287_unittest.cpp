#include "machine/devices/i80287.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "machine/devices/numeric_error_latch.h"
#include "machine/testing/device_bench.h"

namespace machine {
namespace {

using C = I80287;

// The test's register patterns: FFFFh, 5555h, AAAAh, 6666h, 9999h, 3333h, CCCCh, 0000h.
constexpr int16_t kPatterns[8] = {-1, 0x5555, -0x5556, 0x6666, -0x6667, 0x3333, -0x3334, 0};

class CoprocessorTest : public ::testing::Test {
 protected:
  static constexpr double kClockHz = 4'000'000.0;  // 250 ns a clock

  // The chip with the AT's latch beside it at F0h, on IRQ 13.
  void Make(C::Faults faults = {}) {
    chip_.reset();
    latch_.Reset();
    chip_ = std::make_unique<C>(bench_.scheduler(), latch_.ErrorInput(), [] { return kClockHz; },
                                faults);
    latch_.Attach(*chip_);
    bench_.Irq(13).Clear();
  }
  void SetUp() override {
    bench_.Map(0xF0, NumericErrorLatch::kPortCount, latch_);
    Make();
  }

  void RunTo(Nanos t) { bench_.RunTo(t); }
  void RunFor(Nanos d) { bench_.RunFor(d); }
  std::vector<Nanos> Rises() const { return irq13_.Rises(); }
  bool Irq13() const { return irq13_.high(); }
  // As the processor does before a waiting instruction.
  void WaitNotBusy() {
    if (chip_->busy_until() > bench_.Now()) RunTo(chip_->busy_until());
  }
  void Load(int16_t v) {
    WaitNotBusy();
    chip_->Fild(v);
  }
  int16_t StorePop() {
    WaitNotBusy();
    return chip_->Fistp().value_or(0x1234);
  }
  // FNSTSW once the chip is done: the flags show at the end of an instruction.
  uint16_t Status() {
    WaitNotBusy();
    return chip_->Fnstsw();
  }
  // ST(0) = a / b, computed on the chip (b stays below it, popped here).
  void LoadQuotient(int16_t a, int16_t b) {
    Load(a);
    Load(b);
    WaitNotBusy();
    chip_->FdivSti(1);
    StorePop();
  }

  DeviceBench bench_;
  IrqProbe& irq13_ = bench_.Irq(13);
  NumericErrorLatch latch_{irq13_.Line()};
  std::unique_ptr<C> chip_;
};

TEST_F(CoprocessorTest, InitialisedStateAndTheControlWordFault) {
  EXPECT_EQ(chip_->Fnstcw(), 0x037F);
  EXPECT_EQ(Status(), 0x0000);
  EXPECT_EQ(chip_->TagWord(), 0xFFFF);
  Load(5);
  WaitNotBusy();
  chip_->Fldcw(0x0C7F);
  chip_->Fninit();
  EXPECT_EQ(chip_->Fnstcw(), 0x037F);
  EXPECT_EQ(chip_->TagWord(), 0xFFFF);
  EXPECT_EQ(chip_->top(), 0);

  C::Faults bad;
  bad.init_leaves_bit8_clear = true;
  Make(bad);
  EXPECT_EQ(chip_->Fnstcw(), 0x027F);
  chip_->Fldcw(0x037F);  // a program can still set the bit
  EXPECT_EQ(chip_->Fnstcw(), 0x037F);
  chip_->Fninit();
  EXPECT_EQ(chip_->Fnstcw(), 0x027F);
  bench_.Out(0xF1, 0x00);
  EXPECT_EQ(chip_->Fnstcw(), 0x027F);
}

TEST_F(CoprocessorTest, StackFillsDownwardsWithTopAndTagsAndComesBackInReverse) {
  for (int i = 0; i < 8; ++i) Load(kPatterns[i]);
  EXPECT_EQ(chip_->top(), 0);
  EXPECT_EQ((Status() & C::kTopMask) >> C::kTopShift, 0);
  // Physical register 7 got the first value; 0000h is tagged zero.
  EXPECT_EQ(chip_->TagWord(), 0x0001);
  EXPECT_EQ(chip_->PhysicalRegister(7), (X87Register{0x8000000000000000ull, 0xBFFF}));  // -1
  for (int i = 7; i >= 0; --i) EXPECT_EQ(StorePop(), kPatterns[i]) << i;
  EXPECT_EQ(chip_->TagWord(), 0xFFFF);
  EXPECT_EQ(Status() & C::kExceptionBits, 0);  // integers are exact both ways
}

TEST_F(CoprocessorTest, StackOverflowAndUnderflowAreInvalidOperations) {
  for (int i = 0; i < 8; ++i) Load(1);
  Load(2);  // a ninth: no room
  EXPECT_NE(Status() & C::kIe, 0);
  EXPECT_EQ(StorePop(), C::kIntegerIndefinite);  // the indefinite was pushed
  chip_->Fninit();
  EXPECT_EQ(StorePop(), C::kIntegerIndefinite);  // from an empty register
  EXPECT_NE(Status() & C::kIe, 0);

  // Unmasked: nothing is stored, nothing popped, and the error is raised.
  chip_->Fninit();
  Load(300);
  Load(300);
  WaitNotBusy();
  chip_->FmulSt0(1);  // 90000 does not fit 16 bits
  WaitNotBusy();
  chip_->Fldcw(0x037E);
  EXPECT_FALSE(chip_->Fistp().has_value());
  EXPECT_EQ(chip_->top(), 6);
  RunFor(10 * kMicro);
  EXPECT_TRUE(latch_.latched());
  EXPECT_EQ(Rises().size(), 1u);
}

TEST_F(CoprocessorTest, IntegerStoresRoundByTheRoundingControl) {
  struct Case {
    int16_t a, b;
    int16_t nearest, down, up, chop;
  };
  const Case cases[] = {
      {5, 2, 2, 2, 3, 2},   {7, 2, 4, 3, 4, 3},        {-5, 2, -2, -3, -2, -2},
      {17, 10, 2, 1, 2, 1}, {-17, 10, -2, -2, -1, -1}, {32767, 1, 32767, 32767, 32767, 32767},
  };
  const uint16_t modes[] = {C::kRcNearest, C::kRcDown, C::kRcUp, C::kRcChop};
  for (const Case& c : cases) {
    const int16_t expected[] = {c.nearest, c.down, c.up, c.chop};
    for (int m = 0; m < 4; ++m) {
      SCOPED_TRACE(testing::Message() << c.a << "/" << c.b << " mode " << m);
      chip_->Fninit();
      chip_->Fldcw(static_cast<uint16_t>(0x037F | modes[m]));
      LoadQuotient(c.a, c.b);
      EXPECT_EQ(StorePop(), expected[m]);
      EXPECT_EQ((Status() & C::kPe) != 0, c.b != 1);
    }
  }
}

TEST_F(CoprocessorTest, PrecisionControlShortensTheSignificand) {
  struct Case {
    uint16_t pc;
    uint16_t rc;
    uint64_t significand;  // of 1/3
  };
  const Case cases[] = {
      {C::kPc24, C::kRcNearest, 0xAAAAAB0000000000ull},
      {C::kPc24, C::kRcChop, 0xAAAAAA0000000000ull},
      {C::kPc53, C::kRcNearest, 0xAAAAAAAAAAAAA800ull},
      {C::kPc64, C::kRcNearest, 0xAAAAAAAAAAAAAAABull},
      {C::kPc64, C::kRcDown, 0xAAAAAAAAAAAAAAAAull},
  };
  for (const Case& c : cases) {
    chip_->Fninit();
    chip_->Fldcw(static_cast<uint16_t>(0x007F | c.pc | c.rc));
    LoadQuotient(1, 3);
    const X87Register r = chip_->PhysicalRegister(chip_->top());
    EXPECT_EQ(r.significand, c.significand) << c.pc << " " << c.rc;
    EXPECT_EQ(r.sign_exponent, 0x3FFD);
  }
}

TEST_F(CoprocessorTest, SquareRootOfThreeTimesAThousandIs1732UnlessTheUnitIsFaulty) {
  for (int bit : {-1, 53}) {
    C::Faults f;
    f.sqrt_operand_bit = bit;
    Make(f);
    Load(1000);
    Load(3);
    WaitNotBusy();
    chip_->Fsqrt();
    WaitNotBusy();
    chip_->FmulSt0(1);
    WaitNotBusy();
    EXPECT_EQ(chip_->Fist(), bit < 0 ? 1732 : 1733);
    EXPECT_EQ(Status() & C::kExceptionBits, C::kPe);
    // FIST keeps the value on the stack.
    EXPECT_EQ(chip_->top(), 6);
  }
  // The defect is in the unit, not the register: 3 still stores as 3.
  C::Faults f;
  f.sqrt_operand_bit = 53;
  Make(f);
  Load(3);
  EXPECT_EQ(StorePop(), 3);
  Make();
  Load(-4);
  WaitNotBusy();
  chip_->Fsqrt();
  EXPECT_NE(Status() & C::kIe, 0);  // negative operand
}

TEST_F(CoprocessorTest, AStuckRegisterBitChangesOnlyWhatThatRegisterHolds) {
  C::Faults f;
  f.stuck_register = 4;
  f.stuck_bit = 62;
  f.stuck_high = false;
  Make(f);
  for (int i = 0; i < 8; ++i) Load(kPatterns[i]);
  std::vector<int16_t> back(8);
  for (int i = 7; i >= 0; --i) back[i] = StorePop();
  for (int i = 0; i < 8; ++i) {
    // Physical register 4 got the fourth value, 6666h; with its second
    // significand bit held low it reads 18022 (4666h).
    EXPECT_EQ(back[i], i == 3 ? 0x4666 : kPatterns[i]) << i;
  }

  f.stuck_register = 1;
  f.stuck_bit = 79;  // the sign
  f.stuck_high = false;
  Make(f);
  for (int i = 0; i < 8; ++i) Load(kPatterns[i]);
  EXPECT_EQ(StorePop(), 0);
  EXPECT_EQ(StorePop(), 0x3334);  // CCCCh lost its sign
}

TEST_F(CoprocessorTest, MaskedZeroDivideGivesInfinityAndNoError) {
  Load(3);
  Load(0);
  WaitNotBusy();
  chip_->FdivSti(1);
  RunFor(100 * kMicro);
  EXPECT_EQ(Status() & 0x00FF, C::kZe);
  EXPECT_FALSE(chip_->error_asserted());
  EXPECT_TRUE(Rises().empty());
  EXPECT_EQ(chip_->PhysicalRegister(7).sign_exponent, 0x7FFF);
  EXPECT_EQ(chip_->TagWord() >> 14, C::kTagSpecial);
  StorePop();
  EXPECT_EQ(StorePop(), C::kIntegerIndefinite);
}

TEST_F(CoprocessorTest, UnmaskedZeroDivideRaisesIrq13UntilPortF0hIsWritten) {
  chip_->Fldcw(0x037B);  // zero divide unmasked
  Load(3);
  Load(0);
  WaitNotBusy();
  const Nanos issued = bench_.Now();
  chip_->FdivSti(1);
  // The divisor is seen at the operand check, 20 clocks in.
  RunFor(4 * kMicro);
  EXPECT_TRUE(Rises().empty());
  EXPECT_TRUE(latch_.BusyToProcessor());
  RunFor(2 * kMicro);
  ASSERT_EQ(Rises().size(), 1u);
  EXPECT_EQ(Rises()[0], issued + 5 * kMicro);
  const uint16_t status = Status();
  EXPECT_EQ(status & 0x00FF, C::kZe | C::kEs);
  EXPECT_NE(status & C::kBusy, 0);
  EXPECT_TRUE(chip_->error_asserted());
  // The destination was left alone: ST(1) is still 3.
  EXPECT_EQ(chip_->PhysicalRegister(7), FromLongDouble(3));
  // The latch holds BUSY# to the processor however long it waits.
  RunFor(kSecond);
  EXPECT_TRUE(latch_.BusyToProcessor());
  EXPECT_EQ(bench_.In(0xF0), 0xFF);
  bench_.Out(0xF0, 0x00);
  EXPECT_FALSE(Irq13());
  EXPECT_FALSE(latch_.BusyToProcessor());
  // ERROR# stays until FNINIT, but without a new edge the latch stays clear.
  EXPECT_TRUE(chip_->error_asserted());
  chip_->Fninit();
  EXPECT_FALSE(chip_->error_asserted());
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(Rises().size(), 1u);
}

TEST_F(CoprocessorTest, UnmaskingASetFlagRaisesTheErrorAtOnce) {
  Load(1);
  Load(0);
  WaitNotBusy();
  chip_->FdivSti(1);  // masked: ZE set quietly
  WaitNotBusy();
  EXPECT_TRUE(Rises().empty());
  chip_->Fldcw(0x037B);
  EXPECT_EQ(Rises().size(), 1u);
  EXPECT_TRUE(latch_.latched());
}

TEST_F(CoprocessorTest, AnErrorOutputNotWiredLeavesIrq13AndBusyAlone) {
  C::Faults f;
  f.error_not_wired = true;
  Make(f);
  chip_->Fldcw(0x037B);
  Load(3);
  Load(0);
  WaitNotBusy();
  chip_->FdivSti(1);
  RunFor(100 * kMicro);
  EXPECT_FALSE(latch_.BusyToProcessor());
  EXPECT_TRUE(chip_->error_asserted());
  EXPECT_NE(Status() & C::kEs, 0);
  EXPECT_TRUE(Rises().empty());
}

TEST_F(CoprocessorTest, InstructionsKeepTheChipBusyForTheirClockCounts) {
  Load(1000);
  EXPECT_EQ(chip_->busy_until() - bench_.Now(), 50 * 250);
  WaitNotBusy();
  Load(3);
  WaitNotBusy();
  Nanos at = bench_.Now();
  chip_->Fsqrt();
  EXPECT_EQ(chip_->busy_until() - at, 183 * 250);
  // A no-wait store while busy does not cut the instruction short.
  EXPECT_NE(chip_->Fnstsw() & C::kBusy, 0);
  EXPECT_EQ(chip_->busy_until() - at, 183 * 250);
  WaitNotBusy();
  at = bench_.Now();
  chip_->FmulSt0(1);
  EXPECT_EQ(chip_->busy_until() - at, 138 * 250);
  WaitNotBusy();
  EXPECT_EQ(Status() & C::kBusy, 0);
  // FNINIT abandons what is under way.
  chip_->FdivSti(1);
  chip_->Fninit();
  EXPECT_EQ(chip_->busy_until() - bench_.Now(), 5 * 250);
}

TEST_F(CoprocessorTest, ResetPortInitialisesTheChipButLeavesTheLatch) {
  chip_->Fldcw(0x037B);
  Load(1);
  Load(0);
  WaitNotBusy();
  chip_->FdivSti(1);
  RunFor(10 * kMicro);
  ASSERT_TRUE(latch_.latched());
  bench_.Out(0xF1, 0x00);
  EXPECT_EQ(chip_->Fnstcw(), 0x037F);
  EXPECT_EQ(chip_->TagWord(), 0xFFFF);
  EXPECT_FALSE(chip_->error_asserted());
  EXPECT_TRUE(latch_.latched());
  // The board's reset line reaches the latch too.
  chip_->Reset();
  latch_.Reset();
  EXPECT_FALSE(latch_.latched());
  EXPECT_FALSE(Irq13());
}

TEST(X87RegisterFormat, ConvertsBothWays) {
  struct Case {
    long double value;
    X87Register bits;
  };
  const Case cases[] = {
      {1.0L, {0x8000000000000000ull, 0x3FFF}},
      {-2.0L, {0x8000000000000000ull, 0xC000}},
      {3.0L, {0xC000000000000000ull, 0x4000}},
      {1732.0L, {0xD880000000000000ull, 0x4009}},
      {0.0L, {0, 0}},
      {-0.0L, {0, 0x8000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromLongDouble(c.value), c.bits) << static_cast<double>(c.value);
    EXPECT_EQ(ToLongDouble(c.bits), c.value);
  }
  EXPECT_EQ(FromLongDouble(std::numeric_limits<long double>::infinity()),
            (X87Register{0x8000000000000000ull, 0x7FFF}));
  EXPECT_TRUE(std::isnan(ToLongDouble(C::kRealIndefinite)));
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  EXPECT_EQ(FromLongDouble(tiny), (X87Register{1, 0}));
  EXPECT_EQ(ToLongDouble({1, 0}), tiny);
}

}  // namespace
}  // namespace machine
