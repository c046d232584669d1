#include "machine/devices/parallel_port.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

using P = ParallelPort;

// The port at 378h on IRQ 7 of a bench of its own.
class ParallelPortTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kBase = 0x378;

  void Make(bool loopback, P::Faults faults = {}) {
    port_.reset();
    bench_ = std::make_unique<DeviceBench>();
    port_ = std::make_unique<P>(bench_->Irq(7).Line(), loopback, faults);
    bench_->Map(kBase, P::kPortCount, *port_);
  }
  void SetUp() override { Make(true); }

  // A port access as the processor makes it: it takes about a microsecond.
  void Out(uint16_t offset, uint8_t value) {
    bench_->Out(static_cast<uint16_t>(kBase + offset), value);
    Step();
  }
  uint8_t In(uint16_t offset) {
    const uint8_t value = bench_->In(static_cast<uint16_t>(kBase + offset));
    Step();
    return value;
  }
  void Step() { bench_->RunFor(kMicro); }
  IrqProbe& irq() { return bench_->Irq(7); }

  std::unique_ptr<DeviceBench> bench_;
  std::unique_ptr<P> port_;
};

TEST_F(ParallelPortTest, DataLatchReadsBackAndStuckBitsShowThrough) {
  struct Case {
    const char* what;
    P::Faults faults;
    uint8_t written;
    uint8_t read;
  };
  const Case cases[] = {
      {"good FFh", {}, 0xFF, 0xFF},
      {"good 00h", {}, 0x00, 0x00},
      {"good AAh", {}, 0xAA, 0xAA},
      {"good 55h", {}, 0x55, 0x55},
      {"bit 0 stuck low, FFh", {.data_stuck_low = 0x01}, 0xFF, 0xFE},
      {"bit 0 stuck low, AAh unchanged", {.data_stuck_low = 0x01}, 0xAA, 0xAA},
      {"bit 7 stuck high, 00h", {.data_stuck_high = 0x80}, 0x00, 0x80},
      {"bit 7 stuck high, 55h", {.data_stuck_high = 0x80}, 0x55, 0xD5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(true, c.faults);
    Out(P::kData, c.written);
    EXPECT_EQ(In(P::kData), c.read);
    EXPECT_EQ(bench_->Peek(kBase + P::kData), c.read);
  }
  EXPECT_TRUE(irq().Rises().empty());
}

TEST_F(ParallelPortTest, ControlReadsBackBitsFourToZeroWithTheTopBitsSet) {
  struct Case {
    const char* what;
    P::Faults faults;
    uint8_t written;
    uint8_t read;
  };
  const Case cases[] = {
      {"0Ah", {}, 0x0A, 0xEA},
      {"05h", {}, 0x05, 0xE5},
      {"1Fh", {}, 0x1F, 0xFF},
      {"top bits are not latched", {}, 0xE0, 0xE0},
      {"AUTOFD stuck low, 0Ah", {.control_stuck_low = P::kAutoFeed}, 0x0A, 0xE8},
      {"AUTOFD stuck low, 05h unchanged", {.control_stuck_low = P::kAutoFeed}, 0x05, 0xE5},
      {"INIT stuck high, 00h", {.control_stuck_high = P::kInit}, 0x00, 0xE4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(true, c.faults);
    Out(P::kControl, c.written);
    EXPECT_EQ(In(P::kControl), c.read);
  }
}

TEST_F(ParallelPortTest, LoopbackPlugWiresControlLinesToStatusLines) {
  struct Case {
    const char* what;
    bool loopback;
    P::Faults faults;
    uint8_t control;
    uint8_t status;
  };
  const Case cases[] = {
      // The two patterns a diagnostic writes and what the plug gives back.
      {"0Ah", true, {}, 0x0A, 0x97},
      {"05h", true, {}, 0x05, 0x6F},
      // One line at a time, from all pins low-going (0Bh: STROBE, AUTOFD,
      // SELIN active, INIT low).
      {"all active", true, {}, 0x0B, 0x87},
      {"STROBE released: SLCT high", true, {}, 0x0A, 0x97},
      {"AUTOFD released: PE high", true, {}, 0x09, 0xA7},
      {"INIT high: ACK and ERROR high", true, {}, 0x0F, 0xCF},
      {"SELIN released: BUSY high, reads 0", true, {}, 0x03, 0x07},
      {"IRQ enable is no wire", true, {}, 0x1B, 0x87},
      // A stuck control output drives its pin stuck too.
      {"AUTOFD stuck low, 0Ah", true, {.control_stuck_low = P::kAutoFeed}, 0x0A, 0xB7},
      // No plug: every input floats high, whatever the control lines do.
      {"no plug, 0Ah", false, {}, 0x0A, 0x7F},
      {"no plug, 05h", false, {}, 0x05, 0x7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.loopback, c.faults);
    Out(P::kControl, c.control);
    EXPECT_EQ(In(P::kStatus), c.status);
    // The status port is read-only.
    Out(P::kStatus, 0x00);
    EXPECT_EQ(In(P::kStatus), c.status);
  }
}

TEST_F(ParallelPortTest, InterruptRisesOnTheAckEdgeOnlyWhileEnabled) {
  struct Case {
    const char* what;
    bool loopback;
    P::Faults faults;
    std::vector<uint8_t> controls;
    std::vector<size_t> edges_after;  // indices of the writes an edge follows
  };
  const Case cases[] = {
      // The diagnostic's sequence: enabled, /INIT low, high, low.
      {"enabled", true, {}, {0x1B, 0x14, 0x1B}, {1}},
      {"enabled twice", true, {}, {0x1B, 0x14, 0x1B, 0x14}, {1, 3}},
      {"disabled", true, {}, {0x0B, 0x04, 0x0B}, {}},
      // Enabling while /ACK is already high is no edge of /ACK, nor is its fall.
      {"enabled with /ACK high, then /ACK falls", true, {}, {0x04, 0x14, 0x1B}, {}},
      {"enable and raise together", true, {}, {0x0B, 0x14}, {1}},
      {"no plug: /ACK never moves", false, {}, {0x1B, 0x14, 0x1B}, {}},
      {"interrupt output open", true, {.irq_not_wired = true}, {0x1B, 0x14, 0x1B}, {}},
      {"enable bit stuck low", true, {.control_stuck_low = P::kIrqEnable}, {0x1B, 0x14}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.loopback, c.faults);
    std::vector<Nanos> expected;
    for (size_t i = 0; i < c.controls.size(); ++i) {
      const Nanos at = bench_->Now();
      for (size_t e : c.edges_after) {
        if (e == i) expected.push_back(at);
      }
      Out(P::kControl, c.controls[i]);
      Step();
    }
    EXPECT_EQ(irq().Rises(), expected);
    EXPECT_FALSE(irq().high());  // a pulse: the line is never left up
  }
}

TEST_F(ParallelPortTest, ResetClearsTheControlLatchAndKeepsTheData) {
  Out(P::kData, 0x5A);
  Out(P::kControl, 0x1F);
  port_->Reset();
  EXPECT_EQ(In(P::kControl), 0xE0);
  EXPECT_EQ(In(P::kData), 0x5A);
  // /INIT is now driven low, the other lines are released: through the plug
  // /ACK and /ERROR read low, SLCT and PE high, BUSY high (bit 7 clear).
  EXPECT_EQ(In(P::kStatus), 0x37);
  // Reading the ports has no effect on them.
  for (uint16_t offset = 0; offset < P::kPortCount; ++offset) {
    const auto port = static_cast<uint16_t>(kBase + offset);
    EXPECT_EQ(bench_->Peek(port), bench_->In(port));
  }
}

}  // namespace
}  // namespace machine
