// The serial port test's runs and screens on the simulated machine, for
// what the menu of the system test cannot reach yet (continuous test mode)
// and the bookkeeping a screen does not show.
#include "diagnostics/serial/serial_port_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/console_state.h"
#include "console/pc.h"
#include "diagnostics/serial/uart_tests.h"
#include "frontend/headless/run_headless.h"
#include "frontend/headless/script.h"
#include "frontend/headless/test_fixture.h"
#include "machine/machine.h"
#include "machine/profile.h"
#include "systest/test_contract.h"

namespace fdu {
namespace {

struct SerialRun {
  std::vector<frontend::Snapshot> snaps;
  TestErrorCounters counters;
  uint8_t abort = 0;
};

// Runs the serial port test `entries` times in `mode` on a machine of the
// default profile with `toml` over it, with the key script `script`.
SerialRun RunSerialTest(std::string_view toml, std::string_view script, uint8_t mode,
                  int entries = 1) {
  SerialTestData() = {};
  *Com1Context().State = {};
  *Com2Context().State = {};
  machine::MachineOptions options;
  options.pacing = machine::Pacing::kVirtual;
  options.max_virtual = 600 * machine::kSecond;
  std::ostringstream out;
  SerialRun run;
  frontend::RunHeadless(machine::ParseProfile(toml, "test profile"), options,
                        frontend::ParseScript(script, "test script"),
                        [&](platform::Platform& pc) {
                          BindPc(pc);
                          Console().Palette = &ColourPalette;
                          ResetTestContract();
                          TestMode() = mode;
                          ResetSerialErrorCounts();
                          for (int i = 0; i < entries && AbortRequested() == kNoAbort; ++i) {
                            SerialPortTest();
                          }
                          run.counters = ErrorCounters();
                          run.abort = AbortRequested();
                        },
                        out, false);
  run.snaps = frontend::ParseSnapshots(out.str(), false);
  return run;
}

// Columns 5..74 of a row, trailing blanks cut.
std::string Text(const frontend::Snapshot& snap, int row) {
  std::string s = snap.Text(row, 5, 70);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(SerialPortTestTest, ContinuousTestModeStartsTestingAndStopsOnARefusal) {
  // First entry: nothing selected. Then P 1 and an empty line; the second
  // entry (the sequencer's next pass) has COM1 selected but no test.
  const SerialRun run = RunSerialTest(
      "", "snap first\nkey Esc\nsnap menu\ntext \"P 1\"\nkey Enter\nkey Enter\nsnap second\n"
          "key Esc\nkey Esc\n",
      kContinuousTest, 2);
  ASSERT_GE(run.snaps.size(), 3u);
  EXPECT_EQ(Text(run.snaps[0], 4), "No test has been selected.");
  EXPECT_EQ(Text(run.snaps[0], 5), "No serial port has been selected.");
  // The menu in continuous test mode has no Enter line.
  EXPECT_EQ(Text(run.snaps[1], 18), "Enter your selection >");
  EXPECT_EQ(Text(run.snaps[1], 20), "");
  EXPECT_EQ(Text(run.snaps[2], 4), "No test has been selected.");
  EXPECT_EQ(Text(run.snaps[2], 5), "");
  EXPECT_EQ(run.abort, kAbort);
}

TEST(SerialPortTestTest, APassWithSeveralFailuresCountsOnceForThePort) {
  // No plugs: tests 1 to 3 fail in every pass, test 4 passes.
  const SerialRun run = RunSerialTest("[[serial]]\n[[serial]]\nbase = 0x2F8\n",
                                "text \"T A\"\nkey Enter\ntext \"P 1\"\nkey Enter\ntext \"4\"\n"
                                "key Enter\nkey Space\nkey Enter\n",
                                kSingleTest);
  EXPECT_EQ(run.counters.Com1Errors, 1);
  EXPECT_EQ(run.counters.Com2Errors, 0);
  const SerialPortState& com1 = *Com1Context().State;
  EXPECT_EQ(com1.FailCount, (std::array<uint16_t, 4>{1, 1, 1, 0}));
  EXPECT_EQ(com1.PassCount, (std::array<uint16_t, 4>{0, 0, 0, 1}));
  EXPECT_EQ(run.abort, kNoAbort);
}

TEST(SerialPortTestTest, ContinuousRunsCountEveryFailingPassAndKeepCountsEqual) {
  const SerialRun run = RunSerialTest("[[serial]]\nloopback = true\n[serial.plug]\nrts_cts = false\n",
                                "text \"T 2,4\"\nkey Enter\ntext \"2\"\nkey Enter\ntext \"P 1\"\n"
                                "key Enter\ntext \"4\"\nkey Enter\nwait 200ms\nnow key Space\n"
                                "key Enter\n",
                                kSingleTest);
  const SerialPortState& com1 = *Com1Context().State;
  EXPECT_GE(com1.FailCount[1], 2);
  EXPECT_EQ(com1.PassCount[3], com1.FailCount[1]);
  EXPECT_EQ(com1.PassCount[0] + com1.FailCount[0], 0);
  EXPECT_EQ(run.counters.Com1Errors, com1.FailCount[1]);
}

TEST(SerialPortTestTest, Com1CountsAreZeroedEvenWhenItsRunIsRefused) {
  const SerialRun run = RunSerialTest("", "text \"T\"\nkey Enter\ntext \"P 1\"\nkey Enter\ntext \"4\"\n"
                                    "key Enter\nkey Space\ntext \"T 9\"\nkey Enter\ntext \"4\"\n"
                                    "key Enter\nsnap refused\nkey Esc\nkey Enter\n",
                                kSingleTest);
  ASSERT_FALSE(run.snaps.empty());
  EXPECT_EQ(Text(run.snaps[0], 4), "No test has been selected.");
  // The pass of the run before it had counted 1 for each test.
  EXPECT_EQ(Com1Context().State->PassCount, (std::array<uint16_t, 4>{}));
}

}  // namespace
}  // namespace fdu
