// The processor's side of the board: interrupt delivery, the interrupt
// flag, time, and the ways a run is ended.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "machine/board/board.h"
#include "machine/system/machine.h"
#include "machine/system/power_on_loop.h"

namespace machine {
namespace {

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() : m_(DefaultProfile(), {}, nullptr) { m_.PowerOn(); }
  Machine m_;
};

TEST_F(MachineTest, TimerInterruptsArriveOnlyWhileInterruptsAreEnabled) {
  int ticks = 0;
  platform::FarPtr old = m_.platform().dos().GetVector(0x08);
  platform::FarPtr mine = m_.platform().cpu().InstallHandler([&] {
    ++ticks;
    m_.platform().cpu().CallInterruptRoutine(old);  // the BIOS counts and ends the interrupt
  });
  m_.platform().dos().SetVector(0x08, mine);

  m_.platform().cpu().DisableInterrupts();
  m_.platform().cpu().Spin(1'000'000, 15);  // about 1.9 s at 8 MHz
  EXPECT_EQ(ticks, 0);
  // The request raised meanwhile is taken as soon as the flag is set again;
  // the ones before it were lost on the edge-triggered line.
  m_.platform().cpu().EnableInterrupts();
  EXPECT_EQ(ticks, 1);
  uint32_t before = m_.platform().bios().ReadTicks().ticks;
  m_.platform().bios().Wait(1'000'000);
  EXPECT_EQ(ticks, 1 + static_cast<int>(m_.platform().bios().ReadTicks().ticks - before));
  EXPECT_GE(ticks, 19);
}

TEST_F(MachineTest, HandlerRunsWithInterruptsDisabledAndFlagComesBack) {
  bool seen_if = true;
  platform::FarPtr old = m_.platform().dos().GetVector(0x08);
  m_.platform().dos().SetVector(0x08, m_.platform().cpu().InstallHandler([&] {
    seen_if = m_.platform().cpu().InterruptsEnabled();
    m_.platform().cpu().CallInterruptRoutine(old);
  }));
  m_.platform().bios().Wait(100'000);
  EXPECT_FALSE(seen_if);
  EXPECT_TRUE(m_.platform().cpu().InterruptsEnabled());
}

TEST_F(MachineTest, BusyLoopsArePricedByTheProcessorSpeed) {
  // 190 x 65,536 iterations of 15 cycles: 23.3 s at 8 MHz, 14.9 s at 12.5 MHz.
  Nanos start = m_.Now();
  m_.platform().cpu().Spin(190 * 65536, 15);
  EXPECT_NEAR(static_cast<double>(m_.Now() - start) / kSecond, 23.35, 0.05);
  m_.host().SpeedSwitch();
  start = m_.Now();
  m_.platform().cpu().Spin(190 * 65536, 15);
  EXPECT_NEAR(static_cast<double>(m_.Now() - start) / kSecond, 14.94, 0.05);
}

TEST(MachineDeterminism, SameCallsSameMachine) {
  auto run = [] {
    Machine m(DefaultProfile(), {}, nullptr);
    m.PowerOn();
    for (int i = 0; i < 50; ++i) {
      m.platform().video().Teletype(static_cast<uint8_t>('A' + i % 26));
      m.platform().io().In(0x3DA);
      m.platform().cpu().Spin(10'000, 15);
    }
    return std::make_pair(m.Now(), m.platform().bios().ReadTicks().ticks);
  };
  EXPECT_EQ(run(), run());
}

TEST_F(MachineTest, KeyboardControllerPulseResetsTheProcessor) {
  m_.platform().io().Out(0x64, 0xFE);
  // The controller takes the command a little later; the reset ends the run.
  EXPECT_THROW(m_.platform().cpu().Spin(1000, 15), MachineReset);
}

TEST_F(MachineTest, CtrlAltDelResetsTheMachine) {
  m_.host().KeyDown(0x1D);    // left Ctrl
  m_.host().KeyDown(0x38);    // left Alt
  m_.host().KeyDown(0xE053);  // grey Del
  EXPECT_THROW(m_.platform().cpu().Spin(100'000, 15), MachineReset);
}

TEST_F(MachineTest, OutputPortSwitchesGateA20) {
  m_.board().memory().MapRam(0x100000, 0x1000);
  m_.platform().memory().WritePhysical(0x000010, 0x11);
  auto kbc_wait = [&] {
    for (int i = 0; i < 1000 && (m_.platform().io().In(0x64) & 0x02); ++i) {
    }
  };
  kbc_wait();
  m_.platform().io().Out(0x64, 0xD1);
  kbc_wait();
  m_.platform().io().Out(0x60, 0xDF);  // A20 on
  kbc_wait();
  m_.platform().memory().WritePhysical(0x100010, 0x22);
  EXPECT_EQ(m_.platform().memory().ReadPhysical(0x000010), 0x11);
  m_.platform().io().Out(0x64, 0xD1);
  kbc_wait();
  m_.platform().io().Out(0x60, 0xDD);  // A20 off: 100010h is 000010h again
  kbc_wait();
  EXPECT_EQ(m_.platform().memory().ReadPhysical(0x100010), 0x11);
}

}  // namespace
}  // namespace machine

namespace machine {
namespace {

TEST(MachineClock, ANewMachineInARealTimeRunKeepsTheHostTime) {
  // A fresh state directory is a lost battery; the clock still starts from
  // the host clock and POST hands that time to DOS, in the afternoon too
  // (where a 12-hour reading would go wrong).
  MachineOptions options;
  options.pacing = Pacing::kRealTime;
  Machine m(DefaultProfile(), options, nullptr);
  m.PowerOn();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (local.tm_hour == 23 && local.tm_min == 59) GTEST_SKIP() << "too close to midnight";
  platform::DosTime t = m.platform().dos().GetTime();
  int dos_seconds = (t.hour * 60 + t.minute) * 60 + t.second;
  int host_seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  EXPECT_NEAR(dos_seconds, host_seconds, 2);
}

}  // namespace
}  // namespace machine

namespace machine {
namespace {

TEST(ProcessorReset, ShutdownCodeResumesWithoutPost) {
  Machine m(DefaultProfile(), {}, nullptr);
  bool resumed = false;
  Program program = [&](platform::Platform& pc) {
    // What a program coming back from protected mode does: say where to go
    // on, mark the reset as a resume, reset the processor.
    platform::FarPtr resume = pc.cpu().InstallHandler([&] {
      resumed = true;
      // Memory and the program's own vectors are as they were.
      EXPECT_EQ(pc.memory().ReadByte({0x2000, 0}), 0x5A);
      EXPECT_EQ(pc.dos().GetVector(0x60).offset, 0x1234);
      pc.dos().Exit(7);
    });
    pc.memory().WriteByte({0x2000, 0}, 0x5A);
    pc.dos().SetVector(0x60, {0x2000, 0x1234});
    pc.memory().WriteWord({0x40, 0x67}, resume.offset);
    pc.memory().WriteWord({0x40, 0x69}, resume.segment);
    pc.io().Out(0x70, 0x8F);
    pc.io().Out(0x71, 0x0A);
    pc.cpu().ResetProcessor();
  };
  EXPECT_EQ(RunPowerOnLoop(m, program), 7);
  EXPECT_TRUE(resumed);
}

// What a program leaving protected mode does before it resets the
// processor: says where to go on and marks the reset as a resume.
void PrepareResume(platform::Platform& pc, platform::FarPtr resume, uint8_t shutdown_code) {
  pc.memory().WriteWord({0x40, 0x67}, resume.offset);
  pc.memory().WriteWord({0x40, 0x69}, resume.segment);
  pc.io().Out(0x70, 0x8F);
  pc.io().Out(0x71, shutdown_code);
}

TEST(ProcessorReset, KeyboardControllerPulseResumesTheHaltedLoop) {
  Machine m(DefaultProfile(), {}, nullptr);
  int resumes = 0;
  int passes = 0;
  Program program = [&](platform::Platform& pc) {
    pc.memory().WriteByte({0x2000, 0}, 0x5A);
    platform::FarPtr resume = pc.cpu().InstallHandler([&] {
      ++resumes;
      // Back in real mode with interrupts disabled, as after any reset.
      EXPECT_FALSE(pc.cpu().InterruptsEnabled());
    });
    for (int i = 0; i < 3; ++i) {
      pc.cpu().DisableInterrupts();
      PrepareResume(pc, resume, 0x0A);
      pc.io().Out(0x64, 0xFE);
      pc.cpu().Halt();
      // Here again, after the routine at the resume pointer.
      EXPECT_EQ(resumes, i + 1);
      pc.cpu().EnableInterrupts();
      ++passes;
    }
    // POST did not run in between: memory is as the program left it.
    EXPECT_EQ(pc.memory().ReadByte({0x2000, 0}), 0x5A);
    pc.dos().Exit(9);
  };
  EXPECT_EQ(RunPowerOnLoop(m, program), 9);
  EXPECT_EQ(passes, 3);
}

TEST(ProcessorReset, ShutdownCodeFiveFlushesTheKeyboardAndTenDoesNot) {
  for (uint8_t code : {uint8_t{0x05}, uint8_t{0x0A}}) {
    Machine m(DefaultProfile(), {}, nullptr);
    m.PowerOn();
    platform::Platform& pc = m.platform();
    m.host().KeyDown(0x1E);  // A
    m.host().KeyUp(0x1E);
    pc.cpu().Spin(10'000, 15);
    ASSERT_TRUE(pc.keyboard().KeyAvailable(nullptr));
    PrepareResume(pc, pc.cpu().InstallHandler([] {}), code);
    pc.cpu().ResetProcessor();
    EXPECT_EQ(pc.keyboard().KeyAvailable(nullptr), code == 0x0A) << int{code};
    // The shutdown byte was cleared: a second reset runs POST.
    EXPECT_THROW(pc.cpu().ResetProcessor(), MachineReset);
  }
}

TEST(ProcessorReset, AHungMachineIsSwitchedOffWithAStatusOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void(platform::Platform&)> hang;
    const char* said;
  };
  const Case cases[] = {
      {"a resume pointer to nowhere",
       [](platform::Platform& pc) {
         PrepareResume(pc, {0x3000, 0x0042}, 0x0A);
         pc.cpu().ResetProcessor();
       },
       "3000:0042"},
      {"a HLT with interrupts disabled",
       [](platform::Platform& pc) {
         pc.cpu().DisableInterrupts();
         pc.cpu().Halt();
       },
       "HLT with interrupts disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m(DefaultProfile(), {}, nullptr);
    bool returned = false;
    Program program = [&](platform::Platform& pc) {
      c.hang(pc);
      returned = true;
    };
    EXPECT_EQ(RunPowerOnLoop(m, program), kHangStatus);
    EXPECT_FALSE(returned);
    // Said among the machine's messages, for the frontend to show.
    const std::vector<std::string> said = m.TakeMessages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("the machine hangs: ")) << said[0];
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
  }
}

TEST(ProcessorReset, HostResetAndBootstrapStartAfreshWhateverTheShutdownCode) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  platform::Platform& pc = m.platform();
  PrepareResume(pc, pc.cpu().InstallHandler([] {}), 0x0A);
  EXPECT_THROW(pc.bios().Bootstrap(), MachineReset);
  m.PowerOn();
  PrepareResume(pc, pc.cpu().InstallHandler([] {}), 0x0A);
  m.host().RequestReset();
  EXPECT_THROW(pc.cpu().Spin(10, 15), MachineReset);
}

// A host that notes when it is asked for timed input.
class PollRecorder : public Host {
 public:
  std::vector<Nanos> polls;
  Nanos WaitInput(HostContext&, Nanos, Nanos deadline) override { return deadline; }
  void Poll(HostContext&, Nanos now) override { polls.push_back(now); }
  void Bell() override {}
};

TEST(BoardReset, PostStepsTheHeadsBackAndGivesTheHostsTimedInputToTheProgramOnly) {
  PollRecorder host;
  Machine m(DefaultProfile(), {}, &host);
  Nanos reset_at = 0, started_again = 0;
  int starts = 0;
  Program program = [&](platform::Platform& pc) {
    if (++starts == 2) {
      started_again = m.Now();
      pc.dos().Exit(0);
    }
    // Drive A's head out to cylinder 40 through the controller's ports.
    pc.io().Out(0x3F2, 0x1C);
    for (uint8_t byte : std::to_array<uint8_t>({0x0F, 0x00, 40})) pc.io().Out(0x3F5, byte);
    pc.cpu().Spin(200'000, 15);  // 375 ms at 8 MHz: the 40 steps of 6 ms are done
    reset_at = m.Now();
    pc.cpu().ResetProcessor();
  };
  EXPECT_EQ(RunPowerOnLoop(m, program), 0);
  ASSERT_EQ(starts, 2);
  // POST recalibrated the drive: 40 steps of 6 ms at the rate after reset,
  // after the reset pulse of the keyboard controller.
  constexpr Nanos kSteps = 40 * 6 * kMilli;
  EXPECT_NEAR(static_cast<double>(started_again - reset_at), static_cast<double>(kSteps),
              static_cast<double>(kMilli));
  // Meanwhile the host was not asked for input: that goes to the program.
  for (Nanos at : host.polls) {
    EXPECT_FALSE(at > started_again - kSteps && at < started_again) << at;
  }
}

TEST(BoardReset, ARestartResetsEveryChipOnTheResetLine) {
  Machine m(DefaultProfile(), {}, nullptr);
  int starts = 0;
  uint8_t port61_after = 0xFF;
  Program program = [&](platform::Platform& pc) {
    if (++starts == 1) {
      pc.io().Out(0x61, 0x0F);  // speaker on, both checks disabled
      pc.io().Out(0x21, 0xFF);  // every line of the master masked
      pc.cpu().ResetProcessor();
    }
    port61_after = pc.io().In(0x61) & 0x0F;
    // POST programmed the controller afresh: the timer and keyboard are open.
    EXPECT_EQ(pc.io().In(0x21), 0xB8);
    pc.dos().Exit(0);
  };
  RunPowerOnLoop(m, program);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(port61_after, 0x00);
}

TEST(NmiMask, FollowsBitSevenOfTheRtcIndexPort) {
  Machine m(DefaultProfile(), {}, nullptr);
  m.PowerOn();
  // POST leaves NMI enabled.
  EXPECT_FALSE(m.board().processor().nmi_masked());
  m.platform().io().Out(0x70, 0x8D);
  EXPECT_TRUE(m.board().processor().nmi_masked());
  // The clock still saw the index: register D reads back.
  EXPECT_EQ(m.platform().io().In(0x71) & 0x80, 0x80);
  m.platform().io().Out(0x70, 0x0D);
  EXPECT_FALSE(m.board().processor().nmi_masked());
}

TEST(ProcessorReset, WithoutAShutdownCodeTheMachineStartsAfresh) {
  Machine m(DefaultProfile(), {}, nullptr);
  int starts = 0;
  // Inside a page, at both ends of conventional memory's last page, and in
  // extended memory (1 MB of it), at its last byte too.
  const uint32_t written[] = {0x20000, 0x20FFF, 0x9F000, 0x9FFFF, 0x123456, 0x1FFFFF};
  Program program = [&](platform::Platform& pc) {
    ++starts;
    m.board().memory().SetA20(true);
    if (starts == 1) {
      for (uint32_t a : written) m.board().memory().Write(a, 0x5A);
      pc.cpu().ResetProcessor();
    }
    for (uint32_t a : written) {
      EXPECT_EQ(m.board().memory().Read(a), 0x00) << std::hex << a;  // POST cleared memory
    }
    pc.dos().Exit(3);
  };
  EXPECT_EQ(RunPowerOnLoop(m, program), 3);
  EXPECT_EQ(starts, 2);
}

}  // namespace
}  // namespace machine

namespace machine {
namespace {

TEST(KeyboardLayout, GreyKeysOfAnEightyFourKeyKeyboardAreItsKeypad) {
  struct Case {
    const char* keyboard;
    KeyId key;
    uint8_t scan;  // what INT 16h AH=00h gives
  };
  const Case cases[] = {
      {"101", 0xE048, 0x48},  // grey Up
      {"84", 0xE048, 0x48},   // keypad 8 with Num Lock off
      {"84", 0xE01C, 0x1C},   // keypad Enter: the Enter key
      {"84", 0xE049, 0x49},   // PgUp
  };
  for (const Case& c : cases) {
    Machine m(ParseProfile(std::string("[keyboard]\ntype = \"") + c.keyboard + "\"", "test"), {},
              nullptr);
    m.PowerOn();
    m.host().KeyDown(c.key);
    m.host().KeyUp(c.key);
    platform::KeyStroke k = m.platform().keyboard().ReadKey();
    EXPECT_EQ(k.scan, c.scan) << c.keyboard << " " << std::hex << c.key;
  }
}

}  // namespace
}  // namespace machine
