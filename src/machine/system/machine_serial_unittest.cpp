// The serial ports on the board: their IRQ lines to the 8259 and the
// board's wiring fault.
#include <gtest/gtest.h>

#include "machine/devices/ns16450.h"
#include "machine/core/processor.h"
#include "machine/board/board.h"
#include "machine/system/machine.h"

namespace machine {
namespace {

constexpr uint16_t kMasterCommand = 0x20;
constexpr uint16_t kMasterMask = 0x21;
constexpr uint8_t kReadIrr = 0x0A;   // OCW3: the next read gives the request register
constexpr uint8_t kPoll = 0x0C;      // OCW3: the next read is an acknowledge
constexpr uint8_t kPollRequest = 0x80;
constexpr uint8_t kEoi = 0x20;

// Makes the UART at `base` raise its transmitter interrupt with OUT2 on.
void RaiseTransmitInterrupt(Machine& m, uint16_t base) {
  m.platform().io().Out(static_cast<uint16_t>(base + Ns16450::kMcr), Ns16450::kOut2);
  m.platform().io().Out(static_cast<uint16_t>(base + Ns16450::kIer), Ns16450::kEtbei);
}

uint8_t MasterIrr(Machine& m) {
  m.platform().io().Out(kMasterCommand, kReadIrr);
  return m.platform().io().In(kMasterCommand);
}

// The master's answer to a poll: 80h plus the level when it has a request
// (which is then in service), else 0.
uint8_t Poll(Machine& m) {
  m.platform().io().Out(kMasterCommand, kPoll);
  return m.platform().io().In(kMasterCommand);
}

TEST(BoardSerialTest, EachPortReachesItsIrqLineUnlessTheBoardLeavesItOut) {
  struct Case {
    const char* profile;
    uint16_t base;
    int irq;
    bool requested;
  };
  const Case cases[] = {
      {"", 0x3F8, 4, true},
      {"", 0x2F8, 3, true},
      {"[[serial]]\n[serial.faults]\nirq_not_wired = true\n[[serial]]\nbase = 0x2F8\n", 0x3F8, 4,
       false},
      {"[[serial]]\nbase = 0x2F8\nirq = 5\n", 0x2F8, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Machine m(ParseProfile(c.profile, "test"), {}, nullptr);
    m.PowerOn();
    RaiseTransmitInterrupt(m, c.base);
    // The UART itself asks either way.
    EXPECT_EQ(m.platform().io().In(static_cast<uint16_t>(c.base + Ns16450::kIir)), Ns16450::kIirTransmit);
    EXPECT_EQ((MasterIrr(m) >> c.irq) & 1, c.requested ? 1 : 0);
  }
}

TEST(BoardSerialTest, PortsSharingALineKeepItUpWhileEitherDrivesIt) {
  Machine m(ParseProfile("[[serial]]\nbase = 0x3F8\n[[serial]]\nbase = 0x3E8\n", "test"), {},
            nullptr);
  m.PowerOn();
  // The processor takes no interrupt here: the requests stay for the polls.
  m.board().processor().set_interrupts_enabled(false);
  m.platform().io().Out(kMasterMask, 0xEF);  // IRQ 4 open
  RaiseTransmitInterrupt(m, 0x3F8);
  RaiseTransmitInterrupt(m, 0x3E8);
  ASSERT_EQ(Poll(m), kPollRequest | 4);
  m.platform().io().Out(kMasterCommand, kEoi);
  // COM1's request goes away and comes back while COM3 holds the line up:
  // the controller sees no new edge.
  m.platform().io().In(0x3F8 + Ns16450::kIir);
  m.platform().io().Out(0x3F8 + Ns16450::kIer, 0);
  m.platform().io().Out(0x3F8 + Ns16450::kIer, Ns16450::kEtbei);
  EXPECT_EQ(Poll(m), 0);
  // Both let go, then one asks: a new edge.
  m.platform().io().In(0x3F8 + Ns16450::kIir);
  m.platform().io().In(0x3E8 + Ns16450::kIir);
  m.platform().io().Out(0x3E8 + Ns16450::kIer, 0);
  m.platform().io().Out(0x3E8 + Ns16450::kIer, Ns16450::kEtbei);
  EXPECT_EQ(Poll(m), kPollRequest | 4);
}

}  // namespace
}  // namespace machine
