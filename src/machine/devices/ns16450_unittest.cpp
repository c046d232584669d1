#include "machine/devices/ns16450.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

using U = Ns16450;

class UartTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kBase = 0x3F8;
  static constexpr int kIrq = 4;

  // A chip with `plug` on its connector, on a bench of its own.
  void Make(std::optional<SerialLoopbackPlug> plug = SerialLoopbackPlug{},
            Ns16450Faults faults = {}) {
    uart_.reset();
    bench_ = std::make_unique<DeviceBench>();
    uart_ = std::make_unique<Ns16450>(bench_->scheduler(), bench_->Irq(kIrq).Line(), plug, faults);
    bench_->Map(kBase, U::kPortCount, *uart_);
  }
  void SetUp() override { Make(); }

  uint8_t In(uint16_t reg) { return bench_->In(static_cast<uint16_t>(kBase + reg)); }
  void Out(uint16_t reg, uint8_t v) { bench_->Out(static_cast<uint16_t>(kBase + reg), v); }
  uint8_t Peek(uint16_t reg) { return bench_->Peek(static_cast<uint16_t>(kBase + reg)); }
  // The format the serial port test uses: 8 data bits, 2 stop bits, no parity.
  void Setup(uint16_t divisor, uint8_t lcr = 0x07) {
    Out(U::kLcr, static_cast<uint8_t>(lcr | U::kDlab));
    Out(U::kData, static_cast<uint8_t>(divisor & 0xFF));
    Out(U::kIer, static_cast<uint8_t>(divisor >> 8));
    Out(U::kLcr, lcr);
    Out(U::kIer, 0);
    Out(U::kMcr, 0);
  }
  // Virtual time of `half_bits` half bits at `divisor`.
  static Nanos HalfBits(int half_bits, int divisor) {
    return (int64_t{half_bits} * divisor * 8 * kSecond + U::kClockHz - 1) / U::kClockHz;
  }
  // From a write to the idle transmitter to the shift register taking the
  // byte: one bit time.
  static Nanos Transfer(int divisor) { return HalfBits(2, divisor); }
  bool Lsr(uint8_t bit) { return (Peek(U::kLsr) & bit) != 0; }
  IrqProbe& Line() { return bench_->Irq(kIrq); }

  std::unique_ptr<DeviceBench> bench_;
  std::unique_ptr<Ns16450> uart_;  // after the bench: it goes before its clock does
};

TEST_F(UartTest, CharacterTimesFollowTheDivisorAndTheFormat) {
  struct Case {
    const char* what;
    uint16_t divisor;
    uint8_t lcr;
    int frame_half_bits;   // start, data, parity and stop bits
    int sample_half_bits;  // to the middle of the first stop bit
  };
  const Case cases[] = {
      {"9600 bit/s, 8 data, 2 stop", 12, 0x07, 22, 19},
      {"110 bit/s, 8 data, 2 stop", 1047, 0x07, 22, 19},
      {"9600 bit/s, 7 data, even parity, 1 stop", 12, 0x1A, 20, 19},
      {"1200 bit/s, 5 data, 1.5 stop", 96, 0x04, 15, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make();
    Setup(c.divisor, c.lcr);
    EXPECT_EQ(uart_->CharacterTime(), HalfBits(c.frame_half_bits, c.divisor));
    // The shift register takes the byte one bit time after the write and is
    // busy for one character from then on.
    const Nanos start = bench_->Now() + Transfer(c.divisor);
    Out(U::kData, 0x55);
    bench_->RunTo(start);
    EXPECT_TRUE(Lsr(U::kThre));
    EXPECT_FALSE(Lsr(U::kTemt));
    // The receiver has the byte at the middle of the first stop bit, and
    // no earlier.
    const Nanos sampled = start + HalfBits(c.sample_half_bits, c.divisor);
    bench_->RunTo(sampled - 1);
    EXPECT_FALSE(Lsr(U::kDr));
    bench_->RunTo(sampled);
    EXPECT_TRUE(Lsr(U::kDr));
    EXPECT_EQ(Peek(U::kData), 0x55 & ((1 << (5 + (c.lcr & 3))) - 1));
    const Nanos sent = start + HalfBits(c.frame_half_bits, c.divisor);
    bench_->RunTo(sent - 1);
    EXPECT_FALSE(Lsr(U::kTemt));
    bench_->RunTo(sent);
    EXPECT_TRUE(Lsr(U::kTemt));
  }
  // At 9600 bit/s an 11-bit character takes 1.146 ms; at 110 bit/s 99.97 ms.
  Make();
  Setup(12);
  EXPECT_NEAR(static_cast<double>(uart_->CharacterTime()), 1'145'834, 1);
  Setup(1047);
  EXPECT_NEAR(static_cast<double>(uart_->CharacterTime()), 99'973'959, 1);
}

TEST_F(UartTest, AByteForTheIdleTransmitterReachesTheShiftRegisterOneBitTimeLater) {
  for (const uint16_t divisor : std::to_array<uint16_t>({12, 96, 1047})) {
    SCOPED_TRACE(divisor);
    Make();
    Setup(divisor);
    Out(U::kMcr, U::kOut2);
    Out(U::kIer, U::kEtbei);
    EXPECT_EQ(In(U::kIir), U::kIirTransmit);  // the empty holding register, acknowledged
    Line().Clear();
    const Nanos transfer = bench_->Now() + Transfer(divisor);
    Out(U::kData, 0xA5);
    // Until the transfer both registers are full, and nothing asks.
    EXPECT_EQ(In(U::kLsr), 0x00);
    EXPECT_EQ(In(U::kIir), U::kIirNone);
    bench_->RunTo(transfer - 1);
    EXPECT_EQ(In(U::kLsr), 0x00);
    EXPECT_FALSE(Line().high());
    bench_->RunTo(transfer);
    EXPECT_EQ(In(U::kLsr), U::kThre);
    ASSERT_EQ(Line().Rises().size(), 1u);
    EXPECT_EQ(Line().Rises()[0], transfer);
    EXPECT_EQ(In(U::kIir), U::kIirTransmit);
    // The character leaves from the transfer on and comes back on the plug.
    bench_->RunTo(transfer + uart_->CharacterTime());
    EXPECT_EQ(In(U::kLsr), U::kThre | U::kTemt | U::kDr);
    EXPECT_EQ(In(U::kData), 0xA5);
  }
  // A second byte written before the transfer takes the first one's place.
  Make();
  Setup(12);
  const Nanos transfer = bench_->Now() + Transfer(12);
  Out(U::kData, 0x11);
  Out(U::kData, 0x22);
  bench_->RunTo(transfer + uart_->CharacterTime());
  EXPECT_EQ(In(U::kLsr), U::kThre | U::kTemt | U::kDr);
  EXPECT_EQ(In(U::kData), 0x22);
}

TEST_F(UartTest, BackToBackCharactersWaitForTheShiftRegister) {
  Setup(12);
  const Nanos frame = uart_->CharacterTime();
  Out(U::kData, 0x11);
  bench_->RunFor(Transfer(12));
  Out(U::kData, 0x22);  // the shift register is busy: this one waits
  EXPECT_FALSE(Lsr(U::kThre));
  bench_->RunFor(frame - 1);
  EXPECT_FALSE(Lsr(U::kThre));
  EXPECT_EQ(In(U::kData), 0x11);
  bench_->RunFor(1);
  EXPECT_TRUE(Lsr(U::kThre));
  EXPECT_FALSE(Lsr(U::kTemt));
  bench_->RunFor(frame);
  EXPECT_TRUE(Lsr(U::kTemt));
  EXPECT_EQ(In(U::kData), 0x22);
  EXPECT_FALSE(Lsr(U::kOe));
}

TEST_F(UartTest, OverrunKeepsTheNewestCharacterAndClearsOnRead) {
  Setup(12);
  Out(U::kData, 0x5A);
  bench_->RunFor(2 * kMilli);
  Out(U::kData, 0xA5);
  bench_->RunFor(2 * kMilli);
  EXPECT_EQ(In(U::kLsr) & (U::kDr | U::kOe), U::kDr | U::kOe);
  // Reading the status clears the error; the data stay until read.
  EXPECT_EQ(In(U::kLsr) & (U::kDr | U::kOe), U::kDr);
  EXPECT_EQ(In(U::kData), 0xA5);
  EXPECT_FALSE(Lsr(U::kDr));
}

TEST_F(UartTest, BreakGivesAZeroCharacterWithFramingErrorAndBreak) {
  Setup(12);
  Out(U::kLcr, 0x07 | U::kBreak);
  bench_->RunFor(HalfBits(19, 12) - 1);
  EXPECT_FALSE(Lsr(U::kDr));
  bench_->RunFor(1);
  EXPECT_EQ(In(U::kLsr) & (U::kDr | U::kFe | U::kBi), U::kDr | U::kFe | U::kBi);
  EXPECT_EQ(In(U::kLsr) & (U::kFe | U::kBi), 0);
  EXPECT_EQ(In(U::kData), 0x00);
  // Held on, the break gives no more characters; a short one gives none.
  bench_->RunFor(10 * kMilli);
  EXPECT_FALSE(Lsr(U::kDr));
  Out(U::kLcr, 0x07);
  Out(U::kLcr, 0x07 | U::kBreak);
  bench_->RunFor(100 * kMicro);
  Out(U::kLcr, 0x07);
  bench_->RunFor(10 * kMilli);
  EXPECT_FALSE(Lsr(U::kDr));
}

TEST_F(UartTest, DataGoesOnlyWhereAWireOrTheLoopbackTakesIt) {
  struct Case {
    const char* what;
    std::optional<SerialLoopbackPlug> plug;
    uint8_t mcr;
    bool received;
  };
  SerialLoopbackPlug no_data_wire;
  no_data_wire.tx_to_rx = false;
  const Case cases[] = {
      {"plug", SerialLoopbackPlug{}, 0, true},
      {"no plug", std::nullopt, 0, false},
      {"plug without its data wire", no_data_wire, 0, false},
      {"no plug, internal loopback", std::nullopt, U::kLoopback, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.plug);
    Setup(12);
    Out(U::kMcr, c.mcr);
    Out(U::kData, 0xC3);
    bench_->RunFor(2 * kMilli);
    EXPECT_TRUE(Lsr(U::kTemt));
    EXPECT_EQ(Lsr(U::kDr), c.received);
    if (c.received) {
      EXPECT_EQ(In(U::kData), 0xC3);
    }
  }
}

TEST_F(UartTest, ModemInputsFollowThePlugOrTheLoopback) {
  struct Case {
    const char* what;
    std::optional<SerialLoopbackPlug> plug;
    uint8_t mcr;
    uint8_t lines;  // MSR bits 7..4
  };
  SerialLoopbackPlug rts_open;
  rts_open.rts_to_cts = false;
  const Case cases[] = {
      {"plug, RTS", SerialLoopbackPlug{}, U::kRts, U::kCts},
      {"plug, DTR", SerialLoopbackPlug{}, U::kDtr, U::kDsr | U::kRi | U::kDcd},
      {"plug, OUT1 and OUT2 go nowhere", SerialLoopbackPlug{}, U::kOut1 | U::kOut2, 0},
      {"plug without RTS-CTS", rts_open, U::kRts | U::kDtr, U::kDsr | U::kRi | U::kDcd},
      {"no plug", std::nullopt, U::kRts | U::kDtr, 0},
      {"loopback: RTS to CTS", std::nullopt, U::kLoopback | U::kRts, U::kCts},
      {"loopback: DTR to DSR", std::nullopt, U::kLoopback | U::kDtr, U::kDsr},
      {"loopback: OUT1 to RI", std::nullopt, U::kLoopback | U::kOut1, U::kRi},
      {"loopback: OUT2 to DCD", std::nullopt, U::kLoopback | U::kOut2, U::kDcd},
      {"loopback hides the plug", SerialLoopbackPlug{}, U::kLoopback, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.plug);
    Out(U::kMcr, c.mcr);
    EXPECT_EQ(In(U::kMsr) & 0xF0, c.lines);
  }
}

TEST_F(UartTest, DeltaBitsLatchChangesUntilRead) {
  Out(U::kMcr, U::kDtr | U::kRts);
  EXPECT_EQ(In(U::kMsr), U::kCts | U::kDsr | U::kRi | U::kDcd | U::kDcts | U::kDdsr | U::kDdcd);
  EXPECT_EQ(In(U::kMsr), U::kCts | U::kDsr | U::kRi | U::kDcd);
  // RI going off is the trailing edge; its going on sets nothing.
  Out(U::kMcr, U::kRts);
  EXPECT_EQ(In(U::kMsr), U::kCts | U::kDdsr | U::kTeri | U::kDdcd);
  Out(U::kMcr, U::kRts | U::kDtr);
  EXPECT_EQ(In(U::kMsr) & U::kTeri, 0);
  // Two changes before a read leave one latched delta.
  Out(U::kMcr, U::kDtr);
  Out(U::kMcr, U::kDtr | U::kRts);
  EXPECT_EQ(Peek(U::kMsr) & U::kDeltas, U::kDcts);
  EXPECT_EQ(Peek(U::kMsr) & U::kDeltas, U::kDcts);  // a peek clears nothing
}

TEST_F(UartTest, InterruptIdentificationTakesThePriorityOrder) {
  Setup(12);
  Out(U::kMcr, U::kOut2);
  Out(U::kIer, U::kErbfi | U::kEtbei | U::kElsi | U::kEdssi);
  // Enabling the transmitter interrupt with an empty holding register
  // raises it at once.
  EXPECT_EQ(Peek(U::kIir), U::kIirTransmit);
  Out(U::kMsr, U::kDdsr);
  Out(U::kLsr, U::kDr | U::kOe);
  EXPECT_TRUE(Line().high());
  EXPECT_EQ(In(U::kIir), U::kIirLineStatus);
  EXPECT_EQ(In(U::kIir), U::kIirLineStatus);  // cleared only by reading the LSR
  In(U::kLsr);
  EXPECT_EQ(In(U::kIir), U::kIirReceived);
  In(U::kData);
  EXPECT_EQ(In(U::kIir), U::kIirTransmit);  // naming it clears it
  EXPECT_EQ(In(U::kIir), U::kIirModem);
  EXPECT_TRUE(Line().high());
  In(U::kMsr);
  EXPECT_EQ(In(U::kIir), U::kIirNone);
  EXPECT_FALSE(Line().high());
  // One line the whole time: it rose once and fell once.
  EXPECT_EQ(Line().RiseCount(), 1u);
  EXPECT_EQ(Line().Falls().size(), 1u);
}

TEST_F(UartTest, DisabledSourcesAreNotNamed) {
  Setup(12);
  Out(U::kMcr, U::kOut2);
  Out(U::kLsr, U::kDr | U::kFe);
  Out(U::kMsr, U::kDcts);
  EXPECT_EQ(In(U::kIir), U::kIirNone);
  Out(U::kIer, U::kEdssi);
  EXPECT_EQ(In(U::kIir), U::kIirModem);
  Out(U::kIer, U::kErbfi);
  EXPECT_EQ(In(U::kIir), U::kIirReceived);
  Out(U::kIer, 0);
  EXPECT_EQ(In(U::kIir), U::kIirNone);
}

TEST_F(UartTest, Out2GatesTheLineAndLoopbackKeepsItQuiet) {
  Setup(12);
  Out(U::kIer, U::kErbfi);
  Out(U::kData, 0x01);
  bench_->RunFor(2 * kMilli);
  EXPECT_EQ(Peek(U::kIir), U::kIirReceived);
  EXPECT_FALSE(Line().high());  // OUT2 off: the driver is off
  Out(U::kMcr, U::kOut2);
  EXPECT_TRUE(Line().high());
  Out(U::kMcr, U::kOut2 | U::kLoopback);
  EXPECT_FALSE(Line().high());
  Out(U::kMcr, U::kOut2);
  In(U::kData);
  EXPECT_FALSE(Line().high());
  EXPECT_EQ(Line().RiseCount(), 2u);
}

TEST_F(UartTest, ReceivedDataInterruptRisesWhenTheCharacterArrives) {
  Setup(12);
  Out(U::kMcr, U::kOut2);
  Out(U::kIer, U::kErbfi);
  const Nanos start = bench_->Now() + Transfer(12);
  Out(U::kData, 0x42);
  bench_->RunTo(start);
  ASSERT_TRUE(bench_->RunNextEvent());
  ASSERT_EQ(Line().Rises().size(), 1u);
  EXPECT_EQ(Line().Rises()[0], start + HalfBits(19, 12));
}

TEST_F(UartTest, TransmitterInterruptRisesWhenTheHoldingRegisterEmpties) {
  Setup(12);
  Out(U::kMcr, U::kOut2);
  Out(U::kData, 0x01);
  bench_->RunFor(Transfer(12));
  Out(U::kData, 0x02);
  Out(U::kIer, U::kEtbei);  // the holding register is full: nothing yet
  EXPECT_FALSE(Line().high());
  const Nanos frame = uart_->CharacterTime();
  bench_->RunFor(frame);
  EXPECT_TRUE(Line().high());
  EXPECT_EQ(In(U::kIir), U::kIirTransmit);
  EXPECT_FALSE(Line().high());
  Out(U::kData, 0x03);  // a write also clears it, and the next empty raises it again
  bench_->RunFor(frame);
  EXPECT_TRUE(Line().high());
}

TEST_F(UartTest, DivisorLatchScratchAndRegisterMasks) {
  Out(U::kLcr, U::kDlab | 0x03);
  Out(U::kData, 0x0C);
  Out(U::kIer, 0x01);
  EXPECT_EQ(In(U::kData), 0x0C);
  EXPECT_EQ(In(U::kIer), 0x01);
  EXPECT_EQ(uart_->divisor(), 0x010Cu);
  Out(U::kLcr, 0x03);
  Out(U::kIer, 0xFF);
  EXPECT_EQ(In(U::kIer), 0x0F);  // four enables
  Out(U::kMcr, 0xFF);
  EXPECT_EQ(In(U::kMcr), 0x1F);
  Out(U::kScratch, 0xA5);
  EXPECT_EQ(In(U::kScratch), 0xA5);
  EXPECT_EQ(In(U::kIir) & 0xF8, 0);  // the bits a BIOS looks at to find the chip
  Out(U::kLcr, U::kDlab);
  Out(U::kData, 0);
  Out(U::kIer, 0);
  EXPECT_EQ(uart_->divisor(), 0x10000u);
}

TEST_F(UartTest, AStuckReceiverBitCorruptsTheDataButNotTheStatus) {
  Make(SerialLoopbackPlug{}, Ns16450Faults{0x20, 0x20});
  Setup(12);
  for (uint8_t v : std::to_array<uint8_t>({0x00, 0x20, 0x5A})) {
    Out(U::kData, v);
    bench_->RunFor(2 * kMilli);
    EXPECT_EQ(In(U::kLsr) & 0x1F, U::kDr);
    EXPECT_EQ(In(U::kData), v | 0x20);
  }
}

TEST_F(UartTest, AnInterruptOutputTheBoardDoesNotCarryNeverReachesTheLine) {
  for (const bool not_wired : {false, true}) {
    SCOPED_TRACE(not_wired);
    Make(SerialLoopbackPlug{}, {.irq_not_wired = not_wired});
    Setup(12);
    Out(U::kMcr, U::kOut2);
    Out(U::kIer, U::kEtbei);  // the empty holding register asks at once
    // The chip asks either way; only the wired one is heard.
    EXPECT_TRUE(uart_->irq_asserted());
    EXPECT_EQ(Line().high(), !not_wired);
    EXPECT_EQ(Line().RiseCount(), not_wired ? 0u : 1u);
    EXPECT_EQ(In(U::kIir), U::kIirTransmit);
  }
}

TEST_F(UartTest, ResetLeavesTheTransmitterIdleAndNothingPending) {
  Setup(12);
  Out(U::kMcr, U::kOut2 | U::kDtr);
  Out(U::kIer, U::kEtbei);
  Out(U::kData, 0x01);
  Out(U::kData, 0x02);
  uart_->Reset();
  EXPECT_FALSE(Line().high());
  EXPECT_EQ(In(U::kLsr), U::kThre | U::kTemt);
  EXPECT_EQ(In(U::kIir), U::kIirNone);
  EXPECT_EQ(In(U::kMcr), 0);
  bench_->RunFor(10 * kMilli);
  EXPECT_FALSE(Lsr(U::kDr));
  EXPECT_EQ(bench_->scheduler().NextEventTime(), kNever);
}

}  // namespace
}  // namespace machine
