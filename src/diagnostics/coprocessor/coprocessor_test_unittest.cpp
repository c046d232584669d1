#include "diagnostics/coprocessor/coprocessor_test.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/fake_tests.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

using test_support::RunOnProfile;

// Coprocessor test on (entry 6: down to the display test, across), F5.
constexpr std::string_view kRunCoprocessorTest =
    "key F2\nkey Y\nkey Down\nkey Right\nkey Space\nkey F5\n";
constexpr std::string_view kNoCoprocessor = "[coprocessor]\npresent = false\n";

struct MachineAfter {
  platform::FarPtr vector_75;
  uint8_t master_mask = 0;
  uint8_t slave_mask = 0;
  // The status word after eight loads: a stack left with registers in use
  // overflows (IE and SF), an initialised one takes all eight.
  uint16_t status_after_eight_loads = 0xFFFF;
};

std::function<void(platform::Platform&)> Capture(MachineAfter& out) {
  return [&out](platform::Platform& pc) {
    out.vector_75 = pc.dos().GetVector(0x75);
    out.master_mask = pc.io().In(0x21);
    out.slave_mask = pc.io().In(0xA1);
    for (int i = 0; i < 8; ++i) pc.coprocessor().Fild(static_cast<int16_t>(i));
    pc.coprocessor().Fwait();
    pc.coprocessor().Fnstsw(&out.status_after_eight_loads);
  };
}

// Vector 75h as the BIOS sets it, on a machine where no program ran.
platform::FarPtr BiosVector75() {
  platform::FarPtr vector;
  test_support::MachineFixture().Run("", [] {}, [&vector](platform::Platform& pc) {
    vector = pc.dos().GetVector(0x75);
  });
  return vector;
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A result line, with the blanks after it up to the longest one's length.
std::string ResultLine(bool passed, std::string_view name) {
  return Padded(std::string(passed ? "PASSED - " : "ERROR - Failed ") + std::string(name), 33);
}

TEST(CoprocessorTestRun, EachMachineShowsItsSubTestsAndListsWhatFailed) {
  const platform::FarPtr bios_vector = BiosVector75();
  struct Case {
    const char* what;
    std::string profile;
    bool reg, functional, interrupt, control;  // passed
    const char* error_line;                    // row 6 of the error display, from column 2
  };
  const Case cases[] = {
      {"good", "", true, true, true, true, nullptr},
      {"stuck bit", "[faults.coprocessor]\nstuck_register = 4\nstuck_bit = 62\nstuck_at = 0\n",
       false, true, true, true, "       1             Coprocessor Register Test"},
      {"square root", "[faults.coprocessor]\nsqrt_operand_bit = 53\n", true, false, true, true,
       "       1             Coprocessor Functional Test"},
      {"no IRQ 13", "[faults.coprocessor]\nerror_not_wired = true\n", true, true, false, true,
       "       1             Coprocessor Interrupt Test"},
      {"control word", "[faults.coprocessor]\ninit_leaves_bit8_clear = true\n", true, true, true,
       false, "       1             Coprocessor Control Word Test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MachineAfter after;
    const bool failed = c.error_line != nullptr;
    const test_support::RunResult run = RunOnProfile(
        c.profile,
        std::string(kRunCoprocessorTest) + "snap result\nkey Space\nkey Y\nkey Enter\n" +
            (failed ? "snap dialog\nkey Y\nsnap errors\nkey Esc\n" : "") + "snap menu\n",
        test_support::WholeProgram, true, Capture(after));
    const test_support::Snapshot& result = run.Snap("result");
    EXPECT_EQ(result.Text(1, 32, 19), "  Coprocessor Test ");
    EXPECT_EQ(result.Attribute(1, 33), 0x03);
    EXPECT_EQ(result.Text(4, 5, 33), ResultLine(c.reg, "Register Test"));
    EXPECT_EQ(result.Text(5, 5, 33), ResultLine(c.functional, "Functional Test"));
    EXPECT_EQ(result.Text(6, 5, 33), ResultLine(c.interrupt, "Interrupt Test"));
    EXPECT_EQ(result.Text(7, 5, 33), ResultLine(c.control, "Control Word Test"));
    for (int row = 4; row <= 7; ++row) EXPECT_EQ(result.Attribute(row, 5), 0x0F) << row;
    EXPECT_EQ(result.Text(8, 2, 78), std::string(78, ' '));
    EXPECT_EQ(result.Text(20, 5, 38), "Press Enter to go on to the next test.");
    EXPECT_EQ(result.Text(22, 5, 44), "Press Esc to return to the system test menu.");
    const test_support::LookAt look(run);  // the run's records as it left them
    EXPECT_EQ(ErrorCounters().CoprocessorErrors, failed ? 1 : 0);
    if (failed) {
      EXPECT_EQ(run.Snap("dialog").Text(4, 5, 34), "Test complete - errors were found.");
      const test_support::Snapshot& errors = run.Snap("errors");
      EXPECT_EQ(errors.Text(6, 2, 49), Padded(c.error_line, 49));
      EXPECT_EQ(errors.Text(7, 2, 78), std::string(78, ' '));  // one line only
    }
    EXPECT_EQ(run.Snap("menu").Text(1, 32, 18), " System Test Menu ");
    // The BIOS's vector is back; IRQ 13 and the cascade are left open
    // (unless the register or functional test stopped the pass before).
    const bool interrupt_ran = c.reg && c.functional;
    EXPECT_EQ(after.vector_75, bios_vector);
    if (interrupt_ran) {
      EXPECT_EQ(CoprocessorTestData().saved_vector, bios_vector);
    }
    EXPECT_NE(after.vector_75, CoprocessorTestData().error_handler.value_or(platform::FarPtr{}));
    EXPECT_EQ((after.slave_mask & 0x20) == 0, interrupt_ran);
    EXPECT_EQ(after.master_mask & 0x04, 0);  // the cascade, open since POST
    // A pass that ran to the end leaves the chip initialised.
    if (interrupt_ran) {
      EXPECT_EQ(after.status_after_eight_loads & 0x0041, 0);
    }
  }
}

TEST(CoprocessorTestRun, WithoutACoprocessorSingleModeSaysSoAndCountsNothing) {
  const test_support::RunResult run = RunOnProfile(kNoCoprocessor,
                                              std::string(kRunCoprocessorTest) +
                                                  "snap result\nkey Enter\nsnap menu\n"
                                                  "key F6\nsnap errors\n",
                                              test_support::WholeProgram, true);
  const test_support::Snapshot& result = run.Snap("result");
  EXPECT_EQ(result.Text(4, 5, 30), "Coprocessor is not installed. ");
  EXPECT_EQ(result.Attribute(4, 5), 0x0F);
  EXPECT_EQ(result.Text(5, 2, 78), std::string(78, ' '));
  const test_support::LookAt look(run);  // the run's records as it left them
  EXPECT_TRUE(CoprocessorTestData().CoproNotInstalled);
  EXPECT_EQ(ErrorCounters().CoprocessorErrors, 0);
  // No errors: Enter goes straight back to the menu.
  EXPECT_EQ(run.Snap("menu").Text(1, 32, 18), " System Test Menu ");
  EXPECT_EQ(run.Snap("errors").Text(4, 5, 21), "No errors were found.");
}

TEST(CoprocessorTestRun, ResultScreenWaitsForEnterOrEscOnly) {
  struct Case {
    const char* what;
    std::string keys;
    std::string title;
  };
  const Case cases[] = {
      {"other keys do nothing", "key Space\nkey Y\nkey F1\n", "  Coprocessor Test "},
      {"Esc ends the run", "key Esc\n", " System Test Menu "},
      {"Enter goes on", "key Enter\n", " System Test Menu "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::RunResult run =
        RunOnProfile("", std::string(kRunCoprocessorTest) + c.keys + "snap after\n");
    EXPECT_TRUE(run.Snap("after").Contains(c.title));
  }
}

// Continuous mode: the program's run with the test mode set to continuous.
test_support::RunResult RunContinuous(std::string_view profile) {
  test_support::FakeState fakes;
  fakes.continuous = true;
  return RunOnProfile(profile,
                      std::string(kRunCoprocessorTest) +
                          "wait 200ms\nnow key Esc\nsnap dialog\nkey Y\nsnap errors\n",
                      test_support::FakeTestProgram(fakes), true);
}

TEST(CoprocessorTestRun, ContinuousModeCountsAMissingCoprocessorEveryPass) {
  const test_support::RunResult run = RunContinuous(kNoCoprocessor);
  const test_support::LookAt look(run);  // the run's records as it left them
  const uint16_t passes = ErrorCounters().CoprocessorErrors;
  EXPECT_GE(passes, 2);
  EXPECT_EQ(run.Snap("dialog").Text(4, 5, 34), "Test complete - errors were found.");
  const test_support::Snapshot& errors = run.Snap("errors");
  // A line without a count, its text under the module names.
  EXPECT_EQ(errors.Text(6, 2, 49), "                     Coprocessor is not installed");
  EXPECT_EQ(errors.Text(7, 2, 78), std::string(78, ' '));
}

TEST(CoprocessorTestRun, ContinuousModeOnAGoodChipCountsNothing) {
  const test_support::RunResult run = RunContinuous("");
  const test_support::LookAt look(run);  // the run's records as it left them
  EXPECT_EQ(ErrorCounters().CoprocessorErrors, 0);
  EXPECT_FALSE(run.Snap("dialog").Contains("errors were found"));
}

TEST(CoprocessorTestRun, AFailedFunctionalTestLeavesTheStackForTheNextPassesRegisterTest) {
  // The functional test stops the pass without FNINIT, so the next pass's
  // register test starts with two registers in use and overflows the stack;
  // it too stops its pass without FNINIT, but leaves every register empty,
  // so the pass after it gets to the functional test again.
  const test_support::RunResult run = RunContinuous("[faults.coprocessor]\nsqrt_operand_bit = 53\n");
  const test_support::LookAt look(run);  // the run's records as it left them
  const CoprocessorTestState& s = CoprocessorTestData();
  const uint16_t passes = ErrorCounters().CoprocessorErrors;
  EXPECT_GE(passes, 3);
  EXPECT_EQ(s.CoproFunctionalErrors, (passes + 1) / 2);
  EXPECT_EQ(s.CoproRegisterErrors, passes / 2);
  EXPECT_EQ(s.CoproInterruptErrors, 0);
  EXPECT_EQ(s.CoproControlWordErrors, 0);
  const test_support::Snapshot& errors = run.Snap("errors");
  EXPECT_EQ(errors.Text(6, 23, 25), "Coprocessor Register Test");
  EXPECT_EQ(errors.Text(7, 23, 27), "Coprocessor Functional Test");
}

}  // namespace
}  // namespace fdu
