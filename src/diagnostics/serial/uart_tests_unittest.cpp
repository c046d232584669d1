// The UART tests on the simulated machine, healthy and with each fault.
#include "diagnostics/serial/uart_tests.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/pc.h"
#include "test_support/machine_fixture.h"

namespace fdu {
namespace {

// Runs `body` as the program on a machine of the default profile with
// `toml` over it; `after` sees the machine when it is done.
test_support::RunResult OnMachine(std::string_view toml, const std::function<void()>& body,
                             const std::function<void(platform::Platform&)>& after = {}) {
  return test_support::RunOnProfile(toml, "", body, false, after);
}

// The four results of one port in the order the tests run. A value-initialised Flags{} is all
// zeros, so it stands for a port that passed everything.
struct Flags {
  uint8_t data, control, errors, interrupt;
  friend bool operator==(const Flags&, const Flags&) = default;
};

// GoogleTest prints a failed comparison through this operator. The int{} conversions matter
// because a uint8_t would be streamed as a character; 0x1A comes out as 1a.
std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << std::hex << "{" << int{f.data} << ", " << int{f.control} << ", " << int{f.errors}
            << ", " << int{f.interrupt} << "}";
}

// Needs a running machine, so call it only inside an OnMachine body. The UART is set up once, and
// the four tests then follow each other on that set-up.
Flags RunAll(const SerialPortContext& port) {
  InitUart(port);
  // SavedMask stands for port 21h at the start of a run. Here RunAll is that start, so it is
  // filled before the first test.
  PortState(port).SavedMask = Pc().io().In(0x21);
  Flags f{};
  f.data = TransmitReceiveDataTest(port);
  f.control = ControlLinesTest(port);
  f.errors = ForceErrorConditionsTest(port);
  f.interrupt = SerialInterruptTest(port);
  return f;
}

TEST(UartTestsTest, EachFaultFailsTheTestsThatLookAtIt) {
  struct Case {
    const char* what;
    std::string_view profile;
    Flags com1;
    Flags com2;
  };
  // In TOML a [serial.plug] or [serial.faults] table belongs to the latest [[serial]] entry, so
  // each sits before the second entry and touches COM1 alone. With no plug the control flags are
  // 0xF0; one missing control wire sets just one of those bits, 0x10 or 0x40. A missing data wire
  // gives the same 0x01 and 0x1A as no plug, but leaves the control lines at 0.
  const Case cases[] = {
      {"healthy", "", {}, {}},
      {"no plugs", "[[serial]]\n[[serial]]\nbase = 0x2F8\n", {0x01, 0xF0, 0x1A, 0}, {0x01, 0xF0, 0x1A, 0}},
      {"COM1's plug without RTS to CTS",
       "[[serial]]\nloopback = true\n[serial.plug]\nrts_cts = false\n"
       "[[serial]]\nbase = 0x2F8\nloopback = true\n",
       {0, 0x10, 0, 0}, {}},
      {"COM1's plug without DTR to RI: only the mismatch counts",
       "[[serial]]\nloopback = true\n[serial.plug]\ndtr_ri = false\n"
       "[[serial]]\nbase = 0x2F8\nloopback = true\n",
       {0, 0x40, 0, 0}, {}},
      {"COM1's plug without its data wire",
       "[[serial]]\nloopback = true\n[serial.plug]\ntx_rx = false\n"
       "[[serial]]\nbase = 0x2F8\nloopback = true\n",
       {0x01, 0, 0x1A, 0}, {}},
      {"COM1's interrupt not wired: the first provocation finds nothing",
       "[[serial]]\nloopback = true\n[serial.faults]\nirq_not_wired = true\n"
       "[[serial]]\nbase = 0x2F8\nloopback = true\n",
       {0, 0, 0, 0x13}, {}},
      {"a received bit of COM1 stuck at 1: the first byte mismatches",
       "[[serial]]\nloopback = true\n[serial.faults]\nreceived_bit_stuck = 5\n"
       "[[serial]]\nbase = 0x2F8\nloopback = true\n",
       {0x80, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flags com1{}, com2{};
    uint8_t mask_before = 0, mask_after = 0;
    platform::FarPtr vector_before, vector_after;
    OnMachine(c.profile, [&] {
      mask_before = Pc().io().In(0x21);
      // Vector 0x0C is IRQ 4, COM1's line: the first interrupt controller's vectors start at 8,
      // and 8 + 4 = 0x0C.
      vector_before = Pc().dos().GetVector(0x0C);
      com1 = RunAll(Com1Context());
      com2 = RunAll(Com2Context());
      mask_after = Pc().io().In(0x21);
      vector_after = Pc().dos().GetVector(0x0C);
    });
    EXPECT_EQ(com1, c.com1);
    EXPECT_EQ(com2, c.com2);
    // The interrupt test puts the mask and the vector back, failed or not.
    EXPECT_EQ(mask_after, mask_before);
    EXPECT_EQ(vector_after, vector_before);
  }
}

TEST(UartTestsTest, HealthyPortsPassAtEveryProcessorClock) {
  // The busy-loop delays of test 3 shorten with the clock, the UART's
  // character and transfer times do not: 6, 8, 10, 12.5 and 16 MHz.
  for (const char* codes : {"0x00", "0x11", "0x22", "0x33", "0x44"}) {
    SCOPED_TRACE(codes);
    // Starts from all ones so that a body that never ran could not pass as healthy.
    Flags com1{0xFF, 0xFF, 0xFF, 0xFF}, com2 = com1;
    OnMachine(std::string("[vendor]\nspeed_codes = ") + codes + "\n", [&] {
      com1 = RunAll(Com1Context());
      com2 = RunAll(Com2Context());
    });
    EXPECT_EQ(com1, Flags{});
    EXPECT_EQ(com2, Flags{});
  }
}

TEST(UartTestsTest, TheSetUpLeavesNineThousandSixHundredBitsPerSecond) {
  // Each starting value differs from the one expected below, so a register that was not read shows
  // up as a failure.
  struct Seen {
    uint8_t lcr = 0, ier = 0xFF, mcr = 0xFF, divisor_low = 0, divisor_high = 0xFF;
  } seen;
  OnMachine("", [] { InitUart(Com2Context()); },
            [&](platform::Platform& pc) {
              platform::Io& io = pc.io();
              seen.lcr = io.In(0x2FB);
              seen.ier = io.In(0x2F9);
              seen.mcr = io.In(0x2FC);
              // Bit 7 (DLAB) turns offsets 0 and 1 into the divisor latch, which is why the
              // interrupt enable register at 0x2F9 had to be read before this.
              io.Out(0x2FB, 0x87);
              seen.divisor_low = io.In(0x2F8);
              seen.divisor_high = io.In(0x2F9);
              io.Out(0x2FB, 0x07);
            });
  EXPECT_EQ(seen.lcr, 0x07);  // 8 data bits, 2 stop bits, no parity, DLAB off
  EXPECT_EQ(seen.ier, 0x00);
  EXPECT_EQ(seen.mcr, 0x00);
  // The divisor is 0x000C = 12, and 115200 / 12 = 9600.
  EXPECT_EQ(seen.divisor_low, 0x0C);
  EXPECT_EQ(seen.divisor_high, 0x00);
}

// The screen text of row `row` (1-based) of the colour text page, trailing
// blanks cut.
std::string Row(platform::Platform& pc, int row) {
  constexpr int kColumns = 80;
  std::string s;
  for (int c = 0; c < kColumns; ++c) {
    // A text cell is two bytes, character first and attribute second, so row 2, column 0 is at
    // offset (80 + 0) * 2 = 160.
    s += static_cast<char>(
        pc.memory().ReadByte({0xB800, static_cast<uint16_t>(((row - 1) * kColumns + c) * 2)}));
  }
  // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(UartTestsTest, AFailureLineHasTheFlagDigitsAndTheMessagesInBitOrder) {
  std::vector<std::string> rows;
  const test_support::RunResult run = OnMachine("", [] {
    Console().PaletteIndex = 5;
    Pc().video().SetCursorPosition(0, 0);
    // 0x12 is 0001_0010: the digits print from bit 7 down, while the messages go from bit 1 up to
    // bit 4.
    ReportSerialResult(Com1Context(), 2, 0x12);
    ReportSerialResult(Com1Context(), 3, 0x24);
    ReportSerialResult(Com1Context(), 1, 0x00);
  },
            [&](platform::Platform& pc) {
              // Nine lines are written; the tenth row must be empty, which shows that a pass adds
              // no flag line.
              for (int r = 1; r <= 10; ++r) rows.push_back(Row(pc, r));
            });
  const std::vector<std::string> expected = {
      "COM1 Control Lines Test             :                 ****  FAIL  ****",
      "                Flag = 0_0_0_1_0_0_1_0",
      "                Clear To Send   <>  Request To Send",
      "                Incorrect Delta Data Set Ready",
      "COM1 Force Error Conditions Test    :                 ****  FAIL  ****",
      "                Flag = 0_0_1_0_0_1_0_0",
      "*****   Unexpected Fatal Error   *****",
      "*****   Unexpected Fatal Error   *****",
      "COM1 Transmit/Receive Data Test     :        < PASS >",
      "",
  };
  EXPECT_EQ(rows, expected);
  const test_support::LookAt look(run);
  const SerialPortState& state = PortState(Com1Context());
  // Counts are indexed by test number less one, so test 2 is at [1].
  EXPECT_EQ(state.FailCount[1], 1);
  EXPECT_EQ(state.FailCount[2], 1);
  EXPECT_EQ(state.PassCount[0], 1);
  // The passing result reported last does not clear the earlier failures.
  EXPECT_TRUE(state.FailedThisPass);
}

}  // namespace
}  // namespace fdu
