// The serial ports on the board: their IRQ lines to the 8259 and the
// board's wiring fault.
#include <gtest/gtest.h>

#include "machine/devices/i8259.h"
#include "machine/devices/ns16450.h"
#include "machine/machine.h"

namespace machine {
namespace {

// Makes the UART at `base` raise its transmitter interrupt with OUT2 on.
void RaiseTransmitInterrupt(Machine& m, uint16_t base) {
  m.ports().Out(static_cast<uint16_t>(base + Ns16450::kMcr), Ns16450::kOut2);
  m.ports().Out(static_cast<uint16_t>(base + Ns16450::kIer), Ns16450::kEtbei);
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
      {"[[serial]]\nirq_wired = false\n[[serial]]\nbase = 0x2F8\n", 0x3F8, 4, false},
      {"[[serial]]\nbase = 0x2F8\nirq = 5\n", 0x2F8, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Machine m(ParseProfile(c.profile, "test"), {}, nullptr);
    m.PowerOn();
    RaiseTransmitInterrupt(m, c.base);
    // The UART itself asks either way.
    EXPECT_EQ(m.ports().Peek(static_cast<uint16_t>(c.base + Ns16450::kIir)),
              Ns16450::kIirTransmit);
    EXPECT_EQ((m.pic().master().irr() >> c.irq) & 1, c.requested ? 1 : 0);
  }
}

TEST(BoardSerialTest, PortsSharingALineKeepItUpWhileEitherDrivesIt) {
  Machine m(ParseProfile("[[serial]]\nbase = 0x3F8\n[[serial]]\nbase = 0x3E8\n", "test"), {},
            nullptr);
  m.PowerOn();
  m.ports().Out(0x21, 0xEF);  // IRQ 4 open; interrupts stay disabled in the processor
  RaiseTransmitInterrupt(m, 0x3F8);
  RaiseTransmitInterrupt(m, 0x3E8);
  ASSERT_TRUE(m.pic().HasRequest());
  EXPECT_EQ(m.pic().Acknowledge(), 0x0C);
  m.ports().Out(0x20, 0x20);
  // COM1's request goes away and comes back while COM3 holds the line up:
  // the controller sees no new edge.
  m.ports().In(0x3F8 + Ns16450::kIir);
  m.ports().Out(0x3F8 + Ns16450::kIer, 0);
  m.ports().Out(0x3F8 + Ns16450::kIer, Ns16450::kEtbei);
  EXPECT_FALSE(m.pic().HasRequest());
  // Both let go, then one asks: a new edge.
  m.ports().In(0x3F8 + Ns16450::kIir);
  m.ports().In(0x3E8 + Ns16450::kIir);
  m.ports().Out(0x3E8 + Ns16450::kIer, 0);
  m.ports().Out(0x3E8 + Ns16450::kIer, Ns16450::kEtbei);
  EXPECT_TRUE(m.pic().HasRequest());
}

}  // namespace
}  // namespace machine
