#include "frontend/monitor/monitor_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frontend/monitor/monitor_script.h"
#include "machine/profile/profile.h"
#include "machine/system/power_on_loop.h"

namespace frontend {
namespace {

struct Outcome {
  int status = -1;       // -1: the run stopped with `error`
  std::string out;       // what the commands printed
  std::string error;     // the MonitorScriptError's message
  std::string messages;  // what the run said besides
};

Outcome RunScriptSaying(std::string_view script,
                        const machine::Profile& profile = machine::DefaultProfile()) {
  std::ostringstream out;
  std::ostringstream messages;
  Outcome o;
  try {
    o.status = RunMonitor(profile, {}, ReadMonitorScript(script, "t.mon"), "t.mon", out, messages);
  } catch (const MonitorScriptError& e) {
    o.error = e.what();
  }
  o.out = out.str();
  o.messages = messages.str();
  return o;
}

// A run that has nothing to say besides what its commands print.
Outcome RunScript(std::string_view script, const machine::Profile& profile = machine::DefaultProfile()) {
  Outcome o = RunScriptSaying(script, profile);
  EXPECT_EQ(o.messages, "");
  return o;
}

TEST(MonitorRunTest, PrintsInExactlyTheDocumentedForms) {
  Outcome o = RunScript(
      "in 0FFFFh\n"  // nothing answers there: a floating bus
      "peek 0FFFFEh 2\n"
      "irq\n"
      "int 12 AX=1234 BX=5678 CX=9ABC DX=DEF0 SI=1111 DI=2222 DS=3333 ES=4444\n"
      "advance 1.5s\n"
      "time\n"
      "advance 250us\n"
      "time\n");
  EXPECT_EQ(o.status, 0) << o.error;
  // INT 12h returns AX and leaves the other registers as they were given.
  EXPECT_EQ(o.out,
            "in FFFF = FF\n"
            "peek 0FFFFE = FC 00\n"
            "irq = none\n"
            "int 12 -> AX=0280 BX=5678 CX=9ABC DX=DEF0 SI=1111 DI=2222 DS=3333 ES=4444 CF=0\n"
            "time = 1.500000s\n"
            "time = 1.500250s\n");
}

TEST(MonitorRunTest, AResetRunsPostAgainAndTheScriptGoesOn) {
  Outcome o = RunScript(
      "poke 0 12h 34h 56h 78h\n"  // vector 0 overwritten
      "out 64h 0FEh\n"            // the keyboard controller pulses the reset line...
      "advance 1ms\n"             // ...20 us later, and the rest of the millisecond passes after POST
      "peek 0 4\n"                // POST has put the vector back
      "time\n"
      "sti\n"
      "int 19\n"                  // the bootstrap loader restarts too, and leaves IF clear again
      "advance 200ms\n"
      "irq\n"
      "out 20h 0Ah\n"
      "in 20h\n");                // the timer's request waits in the 8259: nobody took it
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.out,
            "reset\n"
            "peek 000000 = 00 10 00 F0\n"
            "time = 0.001000s\n"
            "reset\n"
            "irq = none\n"
            "in 0020 = 01\n");
}

TEST(MonitorRunTest, ADosExitEndsTheRunWithItsCode) {
  Outcome o = RunScript("in 61h\nint 21 AX=4C07\nin 61h\n");
  EXPECT_EQ(o.status, 7) << o.error;
  EXPECT_EQ(o.out, "in 0061 = 20\n");
}

TEST(MonitorRunTest, ACallThatWaitsForInputStopsTheRunAtItsLine) {
  // A key in the BIOS buffer is read; with none there the call would wait
  // for ever, as no key ever comes.
  Outcome o = RunScript(
      "int 16 AX=0500 CX=1E61\n"  // store a keystroke
      "int 16 AX=0000\n"
      "int 16 AX=0000\n"
      "time\n");
  EXPECT_EQ(o.error,
            "t.mon:3: the machine waits for input (a key or a front panel button), which a "
            "monitor script does not give");
  EXPECT_EQ(o.out,
            "int 16 -> AX=0500 BX=0000 CX=1E61 DX=0000 SI=0000 DI=0000 DS=0000 ES=0000 CF=0\n"
            "int 16 -> AX=1E61 BX=0000 CX=0000 DX=0000 SI=0000 DI=0000 DS=0000 ES=0000 CF=0\n");
}

TEST(MonitorRunTest, AnIntWhoseVectorLeadsToNoRoutineStopsTheRunAtItsLine) {
  // The vector of INT 1Ah poked to 1000:0000, in RAM: nothing runs there, and
  // the registers given must not come back as if they were its answer.
  Outcome o = RunScript(
      "int 1A AX=0200\n"
      "poke 68h 00h 00h 00h 10h\n"
      "int 1A AX=0200\n"
      "time\n");
  EXPECT_EQ(o.error,
            "t.mon:3: the vector of int 1A points at 1000:0000, where there is no BIOS routine; "
            "nothing was run");
  EXPECT_EQ(o.out,
            "int 1A -> AX=0200 BX=0000 CX=0900 DX=0000 SI=0000 DI=0000 DS=0000 ES=0000 CF=0\n");
  // Every vector the BIOS set up leads to a routine, those of no service too.
  o = RunScript("int 60 AX=1234\nint FF\n");
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.status, 0);
}

TEST(MonitorRunTest, AMachineThatHangsIsSwitchedOffAndTheRunStopsThereWithItsOwnStatus) {
  // Shutdown code 0Ah asks the ROM to go on through 0040:0067h, where no
  // program has put any code.
  Outcome o = RunScriptSaying(
      "peek 0FFFFEh\n"
      "out 70h 0Fh\n"
      "out 71h 0Ah\n"
      "poke 467h 0 0 0 0\n"
      "out 64h 0FEh\n"
      "advance 1ms\n"
      "time\n");
  EXPECT_EQ(o.status, machine::kHangStatus) << o.error;
  EXPECT_EQ(o.out, "peek 0FFFFE = FC\n");  // what came before the hang stands
  EXPECT_EQ(o.messages,
            "fdu: the machine hangs: the resume pointer at 0040:0067h leads to 0000:0000, where "
            "the program placed no code; switching it off\n"
            "fdu: t.mon:6: the machine hung here; the lines after it were not carried out\n");
}

TEST(MonitorRunTest, MemoryIsReadAsTheProcessorReadsItFaultsAndAll) {
  machine::Profile profile = machine::ParseProfile(
      "[[faults.memory]]\n"
      "kind = \"stuck_bit\"\n"
      "address = 0x500\n"
      "bit = 3\n"
      "stuck_at = 1\n"
      "[[faults.memory]]\n"
      "kind = \"parity\"\n"
      "address = 0x600\n",
      "inline");
  Outcome o = RunScript(
      "poke 4FFh 0 0 0\n"
      "peek 4FFh 3\n"   // bit 3 of 500h reads 1
      "in 61h\n"
      "poke 600h 5Ah\n"
      "peek 600h\n"     // the data comes back, with a parity error latched
      "in 61h\n"
      "out 61h 0Ch\n"   // set and clear the check bits: the latch goes
      "out 61h 00h\n"
      "in 61h\n"
      "poke 0F0000h 0AAh\n"  // ROM keeps what it holds
      "peek 0F0000h\n",
      profile);
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.out,
            "peek 0004FF = 00 08 00\n"
            "in 0061 = 20\n"  // timer 2's output, held high by its low gate
            "peek 000600 = 5A\n"
            "in 0061 = A0\n"
            "in 0061 = 20\n"
            "peek 0F0000 = FF\n");
}

TEST(MonitorRunTest, InterruptsComeInOnlyWhileTheFlagIsSet) {
  // The RTC's update-ended interrupt, opened at both 8259s: with IF clear it
  // waits on its line; STI lets the BIOS's INT 70h take it at once.
  Outcome o = RunScript(
      "out 70h 0Bh\n"
      "out 71h 12h\n"    // UIE, 24-hour
      "out 0A1h 0FEh\n"  // IRQ 8 open
      "advance 1s\n"
      "irq\n"
      "sti\n"
      "irq\n"
      "cli\n"
      "advance 1s\n"
      "irq\n");
  EXPECT_EQ(o.status, 0) << o.error;
  EXPECT_EQ(o.out, "irq = 8\nirq = none\nirq = 8\n");
}

}  // namespace
}  // namespace frontend
