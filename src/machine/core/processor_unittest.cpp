// The processor on its own: a scheduler, RAM, an interrupt request input
// the test drives, and a board that records what the processor asks of it.
#include "machine/core/processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/core/power.h"

namespace machine {
namespace {

class ProcessorTest : public ::testing::Test {
 protected:
  ProcessorTest()
      : cpu_(scheduler_, mem_,
             {[this] { return request_.has_value(); },
              [this] {
                uint8_t v = *request_;
                request_.reset();
                return v;
              }},
             {[this](bool running) {
                if (running) ++polls_;
              },
              [this](Nanos, Nanos deadline) {
                ++input_points_;
                return deadline;
              },
              [this] {
                ++resets_;
                if (resume_) cpu_.ResumeAt(*resume_);
              },
              [this](const std::string& m) { reports_.push_back(m); }}) {
    mem_.MapRam(0, 0x100000);
    cpu_.PowerOn();
  }

  // A routine at `at`, reached through vector `n`.
  void Hook(uint8_t n, platform::FarPtr at, std::function<void()> body) {
    cpu_.RegisterNative(at, [body = std::move(body)](Regs&) { body(); });
    cpu_.SetVector(n, at);
  }

  Scheduler scheduler_;
  MemoryBus mem_;
  std::optional<uint8_t> request_;
  int input_points_ = 0;
  int polls_ = 0;
  int resets_ = 0;
  std::optional<platform::FarPtr> resume_;
  std::vector<std::string> reports_;
  Processor cpu_;
};

TEST_F(ProcessorTest, HaltEndsAtTheInterruptThatWakesIt) {
  std::vector<Nanos> taken;
  Hook(0x08, {0xF000, 0x100}, [&] { taken.push_back(scheduler_.Now()); });
  scheduler_.ScheduleAt(3 * kMilli, [&] { request_ = 0x08; });
  scheduler_.ScheduleAt(9 * kMilli, [&] { request_ = 0x08; });
  cpu_.set_interrupts_enabled(true);
  cpu_.Halt();
  EXPECT_EQ(taken, std::vector<Nanos>{3 * kMilli});
  EXPECT_EQ(scheduler_.Now(), 3 * kMilli);
  // A HLT is no input point: the host was never asked for input, nor
  // polled for what it might give while the program runs.
  EXPECT_EQ(input_points_, 0);
  EXPECT_EQ(polls_, 0);
  cpu_.Halt();
  EXPECT_EQ(taken.size(), 2u);
}

TEST_F(ProcessorTest, HaltWithInterruptsDisabledIsWokenByAResetOnly) {
  int interrupts = 0;
  Hook(0x08, {0xF000, 0x100}, [&] { ++interrupts; });
  scheduler_.ScheduleAt(1 * kMilli, [&] { request_ = 0x08; });
  std::function<void()> reset = cpu_.ResetLine();
  scheduler_.ScheduleAt(2 * kMilli, reset);
  bool resumed = false;
  cpu_.RegisterNative({0x2000, 0x10}, [&](Regs&) { resumed = true; });
  resume_ = platform::FarPtr{0x2000, 0x10};
  cpu_.Halt();
  EXPECT_EQ(interrupts, 0);
  EXPECT_EQ(resets_, 1);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(scheduler_.Now(), 2 * kMilli);
}

TEST_F(ProcessorTest, AHaltNothingCanEndIsAHungMachine) {
  struct Case {
    const char* name;
    bool interrupts;
    bool nmi_masked;
  };
  const Case cases[] = {
      {"interrupts and NMI off", false, true},
      {"interrupts off, NMI on but no source", false, false},
      {"interrupts on, nothing scheduled", true, true},
  };
  for (const Case& c : cases) {
    reports_.clear();
    cpu_.set_interrupts_enabled(c.interrupts);
    cpu_.SetNmiMasked(c.nmi_masked);
    // Something keeps time moving, as the timer does on the board.
    if (!c.interrupts) {
      for (int i = 1; i <= 40; ++i) scheduler_.ScheduleIn(i * 55 * kMilli, [] {});
    }
    const Nanos start = scheduler_.Now();
    EXPECT_THROW(cpu_.Halt(), MachineHang) << c.name;
    ASSERT_EQ(reports_.size(), 1u) << c.name;
    EXPECT_NE(reports_[0].find("hangs"), std::string::npos) << reports_[0];
    if (!c.interrupts) {
      EXPECT_EQ(scheduler_.Now() - start, Processor::kHungAfter) << c.name;
    }
    while (scheduler_.RunNextUntil(kNever)) {
    }
  }
}

TEST_F(ProcessorTest, NmiWaitsForTheMaskAndIgnoresTheInterruptFlag) {
  std::vector<Nanos> nmis;
  Hook(0x02, {0xF000, 0x200}, [&] { nmis.push_back(scheduler_.Now()); });
  IrqLine nmi = cpu_.NmiLine();
  cpu_.set_interrupts_enabled(false);
  ASSERT_TRUE(cpu_.nmi_masked());  // as after power-on
  nmi.Raise();
  cpu_.Consume(kMicro);
  EXPECT_TRUE(nmis.empty());
  // Enabled with the check still latched: it comes in at once.
  cpu_.SetNmiMasked(false);
  cpu_.Consume(kMicro);
  EXPECT_EQ(nmis, std::vector<Nanos>{2 * kMicro});
  // The line staying high is no new edge; a new one is.
  cpu_.Consume(kMicro);
  EXPECT_EQ(nmis.size(), 1u);
  nmi.Lower();
  nmi.Raise();
  cpu_.Halt();
  EXPECT_EQ(nmis.size(), 2u);
}

TEST_F(ProcessorTest, NmiIsTakenOnTheRisingEdgesOfTheRequestPastTheMask) {
  // Steps: 'R' request high, 'r' request low (port 61h's check latches), 'M'
  // mask, 'm' unmask (port 70h bit 7); each step is followed by an
  // instruction boundary, and `nmis` counts the NMIs taken after it.
  struct Case {
    std::string steps;
    std::vector<int> nmis;
  };
  const Case cases[] = {
      {"R", {1}},
      {"RR", {1, 1}},          // a latch that stays set is one NMI
      {"RrR", {1, 1, 2}},      // cleared and set again: a second one
      {"MR", {0, 0}},          // masked: nothing
      {"MRm", {0, 0, 1}},      // the request waits for the mask to lift
      {"MRrm", {0, 0, 0, 0}},  // unless the latch was cleared first
      {"RMm", {1, 1, 2}},      // lifting the mask over a set latch is a new edge
      {"mR", {0, 1}},
  };
  IrqLine nmi = cpu_.NmiLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    int nmis = 0;
    Hook(0x02, {0xF000, 0x200}, [&] { ++nmis; });
    nmi.Lower();
    cpu_.SetNmiMasked(false);  // as POST leaves it
    std::vector<int> seen;
    for (char step : c.steps) {
      if (step == 'R' || step == 'r') nmi.Set(step == 'R');
      if (step == 'M' || step == 'm') cpu_.SetNmiMasked(step == 'M');
      cpu_.Consume(kMicro);
      seen.push_back(nmis);
    }
    EXPECT_EQ(seen, c.nmis);
  }
}

TEST_F(ProcessorTest, AnNmiHandlerThatClearsTheLatchLeavesTheInputReady) {
  IrqLine nmi = cpu_.NmiLine();
  int nmis = 0;
  Hook(0x02, {0xF000, 0x200}, [&] {
    ++nmis;
    nmi.Lower();  // the handler clears port 61h's latch
  });
  cpu_.SetNmiMasked(false);
  for (int i = 0; i < 2; ++i) {
    nmi.Raise();
    cpu_.Consume(kMicro);
  }
  EXPECT_EQ(nmis, 2);
}

TEST_F(ProcessorTest, AResumePointerToNowhereHangsTheMachine) {
  resume_ = platform::FarPtr{0x3000, 0x0042};
  EXPECT_THROW(cpu_.Reset(), MachineHang);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("3000:0042"), std::string::npos) << reports_[0];
}

TEST_F(ProcessorTest, ResetLeavesRealModeWithInterruptsDisabled) {
  cpu_.LoadIdtr({0x1000, 0xFF});
  cpu_.LoadGdtr({0x2000, 0x2F});
  cpu_.LoadMsw(Processor::kMswProtectionEnable);
  cpu_.set_interrupts_enabled(true);
  bool resumed_in_real_mode = false;
  cpu_.RegisterNative({0x2000, 0x10}, [&](Regs&) {
    resumed_in_real_mode = !cpu_.protected_mode() && !cpu_.interrupts_enabled();
  });
  resume_ = platform::FarPtr{0x2000, 0x10};
  cpu_.Reset();
  EXPECT_TRUE(resumed_in_real_mode);
  EXPECT_EQ(cpu_.idtr().base, 0u);
  EXPECT_EQ(cpu_.idtr().limit, 0x3FF);
}

// REP MOVS in real mode over RAM that is plain, faulty, overlapping or folded
// by Gate A20: whichever way the processor does it, the bytes are those of a
// move element by element, every fault on the way is met, and the time is
// the same.
TEST_F(ProcessorTest, RepMovsGivesTheBytesOfAMoveElementByElement) {
  struct Case {
    const char* what;
    uint32_t source, target;  // linear, offsets 0 within their segments
    uint16_t count;
    Processor::Width width;
    bool a20;
    std::vector<MemoryFault> faults;
    // target byte i as the move leaves it, from the source pattern p(i)
    std::function<uint8_t(uint32_t i)> want;
    int checks;  // parity checks signalled
  };
  auto pattern = [](uint32_t i) { return static_cast<uint8_t>(i * 7 + 3); };
  const Case cases[] = {
      {"plain RAM", 0x20000, 0x40000, 0x8000, Processor::Width::kWord, true, {}, pattern, 0},
      {"target one byte above its source repeats the first byte", 0x20000, 0x20001, 0x100,
       Processor::Width::kByte, true, {}, [&](uint32_t) { return pattern(0); }, 0},
      {"target below an overlapping source", 0x20010, 0x20000, 0x800, Processor::Width::kWord,
       true, {}, pattern, 0},
      {"a stuck bit in the source", 0x20000, 0x40000, 0x8000, Processor::Width::kWord, true,
       {{MemoryFault::Kind::kStuckBit, 0x21234, 1, 0, false}},
       [&](uint32_t i) {
         return static_cast<uint8_t>(i == 0x1234 ? pattern(i) & 0xFE : pattern(i));
       },
       0},
      {"parity errors in the source", 0x20000, 0x40000, 0x100, Processor::Width::kByte, true,
       {{MemoryFault::Kind::kParity, 0x20080, 4}}, pattern, 4},
      {"a fault outside both ranges", 0x20000, 0x40000, 0x100, Processor::Width::kWord, true,
       {{MemoryFault::Kind::kParity, 0x60000, 0x10000}}, pattern, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryBus mem;
    mem.MapRam(0, 0x100000);
    Scheduler scheduler;
    Processor cpu(scheduler, mem, {}, {});
    cpu.PowerOn();
    mem.SetA20(c.a20);
    const uint32_t bytes = uint32_t{c.count} * static_cast<uint32_t>(c.width);
    for (uint32_t i = 0; i < bytes; ++i) mem.Fill(c.source + i, 1, pattern(i));
    mem.SetFaults({c.faults});
    int checks = 0;
    mem.SetCheckSink([&](MemoryCheck) { ++checks; });
    const Nanos before = scheduler.Now();
    ASSERT_TRUE(cpu.RepMovs(c.width, {static_cast<uint16_t>(c.source >> 4), 0},
                            {static_cast<uint16_t>(c.target >> 4), static_cast<uint16_t>(c.target & 0xF)},
                            c.count));
    EXPECT_EQ(scheduler.Now() - before, cpu.Cycles(5 + 4 * uint64_t{c.count}));
    for (uint32_t i = 0; i < bytes; ++i) {
      ASSERT_EQ(*mem.Raw(c.target + i), c.want(i)) << "byte " << i;
    }
    EXPECT_EQ(checks, c.checks);
  }
}

TEST_F(ProcessorTest, RepMovsWithGateA20OffFoldsTheSecondMegabyte) {
  mem_.MapRam(0x100000, 0x100000);
  for (bool a20 : {false, true}) {
    SCOPED_TRACE(a20);
    mem_.Fill(0, 0x200000, 0);
    mem_.Fill(0x20000, 0x100, 0x5A);
    mem_.SetA20(a20);
    // FFFF:0010 is linear 100000h.
    ASSERT_TRUE(cpu_.RepMovs(Processor::Width::kWord, {0x2000, 0}, {0xFFFF, 0x10}, 0x80));
    EXPECT_EQ(*mem_.Raw(0x100000), a20 ? 0x5A : 0x00);
    EXPECT_EQ(*mem_.Raw(0x000000), a20 ? 0x00 : 0x5A);
  }
}

}  // namespace
}  // namespace machine
