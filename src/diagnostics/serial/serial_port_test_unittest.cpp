// The serial port test's runs and screens on the simulated machine, for
// what a run through the system test menu does not show: the sequencer's
// next entry in continuous test mode, and the counts a screen does not show.
#include "diagnostics/serial/serial_port_test.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_state.h"
#include "diagnostics/serial/uart_tests.h"
#include "systest/test_contract.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// Runs the serial port test `entries` times in `mode` on a machine of the
// default profile with `toml` over it, with the key script `script`.
test_support::RunResult RunSerialTest(std::string_view toml, std::string_view script, uint8_t mode,
                                 int entries = 1) {
  return test_support::RunOnProfile(toml, script, [mode, entries] {
    Console().Palette = &ColourPalette;
    TestMode() = mode;
    ResetSerialErrorCounts();
    for (int i = 0; i < entries && AbortRequested() == kNoAbort; ++i) SerialPortTest();
  });
}

// Columns 5..74 of a row, trailing blanks cut.
std::string Text(const test_support::Snapshot& snap, int row) {
  std::string s = snap.Text(row, 5, 70);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(SerialPortTestTest, ContinuousTestModeStartsTestingAndStopsOnARefusal) {
  // First entry: nothing selected. Then P 1 and an empty line; the second
  // entry (the sequencer's next pass) has COM1 selected but no test.
  const test_support::RunResult run = RunSerialTest(
      "", "snap first\nkey Esc\nsnap menu\ntext \"P 1\"\nkey Enter\nkey Enter\nsnap second\n"
          "key Esc\nkey Esc\n",
      kContinuousTest, 2);
  ASSERT_GE(run.snapshots.size(), 3u);
  EXPECT_EQ(Text(run.snapshots[0], 4), "No test has been selected.");
  EXPECT_EQ(Text(run.snapshots[0], 5), "No serial port has been selected.");
  // The menu in continuous test mode has no Enter line.
  EXPECT_EQ(Text(run.snapshots[1], 18), "Enter your selection >");
  EXPECT_EQ(Text(run.snapshots[1], 20), "");
  EXPECT_EQ(Text(run.snapshots[2], 4), "No test has been selected.");
  EXPECT_EQ(Text(run.snapshots[2], 5), "");
  const test_support::LookAt look(run);
  EXPECT_EQ(AbortRequested(), kAbort);
}

TEST(SerialPortTestTest, APassWithSeveralFailuresCountsOnceForThePort) {
  // No plugs: tests 1 to 3 fail in every pass, test 4 passes.
  const test_support::RunResult run = RunSerialTest("[[serial]]\n[[serial]]\nbase = 0x2F8\n",
                                "text \"T A\"\nkey Enter\ntext \"P 1\"\nkey Enter\ntext \"4\"\n"
                                "key Enter\nkey Space\nkey Enter\n",
                                kSingleTest);
  const test_support::LookAt look(run);
  EXPECT_EQ(ErrorCounters().Com1Errors, 1);
  EXPECT_EQ(ErrorCounters().Com2Errors, 0);
  const SerialPortState& com1 = PortState(Com1Context());
  EXPECT_EQ(com1.FailCount, (std::array<uint16_t, 4>{1, 1, 1, 0}));
  EXPECT_EQ(com1.PassCount, (std::array<uint16_t, 4>{0, 0, 0, 1}));
  EXPECT_EQ(AbortRequested(), kNoAbort);
}

TEST(SerialPortTestTest, ContinuousRunsCountEveryFailingPassAndKeepCountsEqual) {
  const test_support::RunResult run = RunSerialTest("[[serial]]\nloopback = true\n[serial.plug]\nrts_cts = false\n",
                                "text \"T 2,4\"\nkey Enter\ntext \"2\"\nkey Enter\ntext \"P 1\"\n"
                                "key Enter\ntext \"4\"\nkey Enter\nwait 200ms\nnow key Space\n"
                                "key Enter\n",
                                kSingleTest);
  const test_support::LookAt look(run);
  const SerialPortState& com1 = PortState(Com1Context());
  EXPECT_GE(com1.FailCount[1], 2);
  EXPECT_EQ(com1.PassCount[3], com1.FailCount[1]);
  EXPECT_EQ(com1.PassCount[0] + com1.FailCount[0], 0);
  EXPECT_EQ(ErrorCounters().Com1Errors, com1.FailCount[1]);
}

TEST(SerialPortTestTest, Com1CountsAreZeroedEvenWhenItsRunIsRefused) {
  const test_support::RunResult run = RunSerialTest("", "text \"T\"\nkey Enter\ntext \"P 1\"\nkey Enter\ntext \"4\"\n"
                                    "key Enter\nkey Space\ntext \"T 9\"\nkey Enter\ntext \"4\"\n"
                                    "key Enter\nsnap refused\nkey Esc\nkey Enter\n",
                                kSingleTest);
  ASSERT_FALSE(run.snapshots.empty());
  EXPECT_EQ(Text(run.snapshots[0], 4), "No test has been selected.");
  // The pass of the run before it had counted 1 for each test.
  const test_support::LookAt look(run);
  EXPECT_EQ(PortState(Com1Context()).PassCount, (std::array<uint16_t, 4>{}));
}

}  // namespace
}  // namespace fdu
