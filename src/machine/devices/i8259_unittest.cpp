#include "machine/devices/i8259.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/testing/device_bench.h"

namespace machine {
namespace {

class PicTest : public ::testing::Test {
 protected:
  PicTest() {
    bench_.Map(0x20, 2, pic_.master());
    bench_.Map(0xA0, 2, pic_.slave());
    pic_.Reset();
    InitAsAtBios();
  }

  void InitAsAtBios() {
    for (auto [port, value] : std::vector<std::pair<uint16_t, uint8_t>>{{0x20, 0x11},
                                                                        {0x21, 0x08},
                                                                        {0x21, 0x04},
                                                                        {0x21, 0x01},
                                                                        {0xA0, 0x11},
                                                                        {0xA1, 0x70},
                                                                        {0xA1, 0x02},
                                                                        {0xA1, 0x01}}) {
      bench_.Out(port, value);
    }
  }

  void Pulse(int irq) {
    pic_.SetIrq(irq, true);
    pic_.SetIrq(irq, false);
  }
  uint8_t ReadIsr(uint16_t command_port) {
    bench_.Out(command_port, 0x0B);
    return bench_.In(command_port);
  }
  uint8_t ReadIrr(uint16_t command_port) {
    bench_.Out(command_port, 0x0A);
    return bench_.In(command_port);
  }
  // Acknowledges and ends one interrupt the way a handler would.
  uint8_t Serve() {
    uint8_t vector = pic_.Acknowledge();
    if (vector >= 0x70) bench_.Out(0xA0, 0x20);
    bench_.Out(0x20, 0x20);
    return vector;
  }

  DeviceBench bench_;
  PicPair pic_;
};

TEST_F(PicTest, InitialisationLeavesMasksOpenAndVectorsAtBase) {
  EXPECT_EQ(bench_.In(0x21), 0x00);
  EXPECT_EQ(bench_.In(0xA1), 0x00);
  EXPECT_FALSE(pic_.HasRequest());
  Pulse(0);
  ASSERT_TRUE(pic_.HasRequest());
  EXPECT_EQ(ReadIrr(0x20), 0x01);
  EXPECT_EQ(pic_.Acknowledge(), 0x08);
  EXPECT_EQ(ReadIsr(0x20), 0x01);
  EXPECT_EQ(ReadIrr(0x20), 0x00);
  bench_.Out(0x20, 0x20);
  EXPECT_EQ(ReadIsr(0x20), 0x00);
}

TEST_F(PicTest, SimultaneousRequestsComeInAtPriorityOrder) {
  // The slave's lines rank between IRQ1 and IRQ3 through the master's IR2.
  for (int irq : {7, 3, 15, 8, 1, 12, 0}) Pulse(irq);
  std::vector<uint8_t> order;
  while (pic_.HasRequest()) order.push_back(Serve());
  EXPECT_EQ(order, (std::vector<uint8_t>{0x08, 0x09, 0x70, 0x74, 0x77, 0x0B, 0x0F}));
}

TEST_F(PicTest, InServiceLevelBlocksEqualAndLowerRequestsOnly) {
  struct Case {
    int in_service;
    int request;
    bool delivered;
  };
  for (const Case& c : std::vector<Case>{{3, 4, false},
                                         {3, 3, false},
                                         {3, 1, true},
                                         {3, 9, true},    // slave ranks above IRQ3
                                         {9, 3, false},   // and IRQ3 below the slave
                                         {9, 10, false},  // cascade level in service
                                         {9, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.in_service << " then " << c.request);
    InitAsAtBios();
    Pulse(c.in_service);
    pic_.Acknowledge();
    Pulse(c.request);
    EXPECT_EQ(pic_.HasRequest(), c.delivered);
  }
}

TEST_F(PicTest, MaskHoldsRequestUntilOpened) {
  bench_.Out(0x21, 0x01);
  Pulse(0);
  EXPECT_FALSE(pic_.HasRequest());
  EXPECT_EQ(ReadIrr(0x20), 0x01);
  bench_.Out(0x21, 0x00);
  EXPECT_EQ(pic_.Acknowledge(), 0x08);
  // Masking the cascade line hides every slave request.
  bench_.Out(0x20, 0x20);
  bench_.Out(0x21, 0x04);
  Pulse(8);
  EXPECT_FALSE(pic_.HasRequest());
  bench_.Out(0x21, 0x00);
  EXPECT_EQ(pic_.Acknowledge(), 0x70);
}

TEST_F(PicTest, EndOfInterruptKindsAndRotation) {
  // Nest IRQ 5, 3 and 1 in service (each preempts the one before).
  auto nest = [&] {
    InitAsAtBios();
    for (int irq : {5, 3, 1}) {
      Pulse(irq);
      pic_.Acknowledge();
    }
    ASSERT_EQ(ReadIsr(0x20), 0x2A);
  };
  struct Case {
    uint8_t ocw2;
    uint8_t isr_after;
  };
  for (const Case& c : std::vector<Case>{{0x20, 0x28},     // non-specific: highest (1)
                                         {0x63, 0x22},     // specific IR3
                                         {0x65, 0x0A},     // specific IR5
                                         {0x67, 0x2A},     // specific, not in service
                                         {0xA0, 0x28},     // rotate on non-specific
                                         {0xE5, 0x0A},     // rotate on specific IR5
                                         {0x40, 0x2A}}) {  // no operation
    SCOPED_TRACE(testing::Message() << std::hex << int{c.ocw2});
    nest();
    bench_.Out(0x20, c.ocw2);
    EXPECT_EQ(ReadIsr(0x20), c.isr_after);
  }

  // After rotating on IR1's EOI, IR1 is lowest and IR2 highest.
  nest();
  bench_.Out(0x20, 0xA0);
  bench_.Out(0x20, 0x20);
  bench_.Out(0x20, 0x20);
  ASSERT_EQ(ReadIsr(0x20), 0x00);
  for (int irq : {1, 0, 4}) Pulse(irq);
  std::vector<uint8_t> order;
  while (pic_.HasRequest()) order.push_back(Serve());
  EXPECT_EQ(order, (std::vector<uint8_t>{0x0C, 0x08, 0x09}));

  // Set priority C3h: IR3 lowest, so IR4 comes first.
  InitAsAtBios();
  bench_.Out(0x20, 0xC3);
  for (int irq : {3, 0, 4}) Pulse(irq);
  order.clear();
  while (pic_.HasRequest()) order.push_back(Serve());
  EXPECT_EQ(order, (std::vector<uint8_t>{0x0C, 0x08, 0x0B}));
}

TEST_F(PicTest, Icw1ClearsMaskServiceRequestsAndPriority) {
  bench_.Out(0x21, 0xFF);
  bench_.Out(0x20, 0xC3);
  Pulse(1);
  bench_.Out(0x21, 0xFD);
  pic_.Acknowledge();
  Pulse(6);
  ASSERT_EQ(ReadIsr(0x20), 0x02);
  ASSERT_EQ(ReadIrr(0x20), 0x40);
  bench_.Out(0x20, 0x11);
  EXPECT_FALSE(pic_.HasRequest());  // not ready until the ICWs are in
  bench_.Out(0x21, 0x08);
  bench_.Out(0x21, 0x04);
  bench_.Out(0x21, 0x01);
  EXPECT_EQ(bench_.In(0x21), 0x00);
  EXPECT_EQ(ReadIsr(0x20), 0x00);
  EXPECT_EQ(ReadIrr(0x20), 0x00);
  for (int irq : {7, 0}) Pulse(irq);
  EXPECT_EQ(Serve(), 0x08);  // IR0 highest again
}

TEST_F(PicTest, CascadeThroughIr2NeedsBothEndsOfInterrupt) {
  Pulse(10);
  EXPECT_EQ(ReadIrr(0x20), 0x04);
  EXPECT_EQ(ReadIrr(0xA0), 0x04);
  EXPECT_EQ(pic_.Acknowledge(), 0x72);
  EXPECT_EQ(ReadIsr(0x20), 0x04);
  EXPECT_EQ(ReadIsr(0xA0), 0x04);
  Pulse(13);
  EXPECT_FALSE(pic_.HasRequest());
  bench_.Out(0xA0, 0x20);
  EXPECT_FALSE(pic_.HasRequest());  // the master still has IR2 in service
  bench_.Out(0x20, 0x20);
  ASSERT_TRUE(pic_.HasRequest());
  EXPECT_EQ(pic_.Acknowledge(), 0x75);
}

TEST_F(PicTest, LinesShowWhatTheDevicesDriveNotWhatIsRequested) {
  // Levels as the devices hold them, masked or not; the cascade input is the
  // slave's output and never shows, and the bus's IRQ 2 is the slave's IR1.
  bench_.Out(0xA1, 0xFF);
  pic_.SetIrq(0, true);
  pic_.SetIrq(8, true);
  pic_.SetIrq(2, true);
  EXPECT_EQ(pic_.Lines(), 0x0301);
  bench_.Out(0xA1, 0x00);
  EXPECT_EQ(pic_.master().irr() & 0x04, 0x04);
  EXPECT_EQ(pic_.Lines(), 0x0301);
  // A request acknowledged and ended stays a level while the device holds it.
  Serve();
  EXPECT_EQ(pic_.Lines(), 0x0301);
  pic_.SetIrq(0, false);
  pic_.SetIrq(2, false);
  pic_.SetIrq(15, true);
  EXPECT_EQ(pic_.Lines(), 0x8100);
  // A pulse leaves its request latched and no level behind.
  Pulse(5);
  EXPECT_EQ(pic_.master().irr() & 0x20, 0x20);
  EXPECT_EQ(pic_.Lines(), 0x8100);
}

TEST_F(PicTest, AcknowledgeWithoutRequestGivesIr7Vector) {
  EXPECT_EQ(pic_.Acknowledge(), 0x0F);
  EXPECT_EQ(ReadIsr(0x20), 0x00);
  // A slave request masked between the master's cascade request and the
  // acknowledge: the slave answers with its own IR7.
  Pulse(9);
  bench_.Out(0xA1, 0x02);
  EXPECT_EQ(pic_.master().irr() & 0x04, 0x04);
  EXPECT_EQ(pic_.Acknowledge(), 0x77);
}

TEST_F(PicTest, EdgeTriggeredLineHeldHighRequestsOnce) {
  pic_.SetIrq(4, true);
  EXPECT_EQ(Serve(), 0x0C);
  EXPECT_FALSE(pic_.HasRequest());
  pic_.SetIrq(4, false);
  pic_.SetIrq(4, true);
  EXPECT_EQ(Serve(), 0x0C);
}

TEST_F(PicTest, PollReadAcknowledgesHighestRequest) {
  Pulse(5);
  Pulse(6);
  bench_.Out(0x20, 0x0C);
  EXPECT_EQ(bench_.Peek(0x20), 0x85);  // looking does not acknowledge
  EXPECT_EQ(bench_.In(0x20), 0x85);
  EXPECT_EQ(ReadIsr(0x20), 0x20);
  bench_.Out(0x20, 0x0C);
  EXPECT_EQ(bench_.In(0x20), 0x00);  // IR6 is blocked by IR5 in service
}

TEST_F(PicTest, AutoEoiLeavesNothingInService) {
  bench_.Out(0x20, 0x11);
  bench_.Out(0x21, 0x08);
  bench_.Out(0x21, 0x04);
  bench_.Out(0x21, 0x03);
  Pulse(3);
  EXPECT_EQ(pic_.Acknowledge(), 0x0B);
  EXPECT_EQ(ReadIsr(0x20), 0x00);
  Pulse(4);
  EXPECT_TRUE(pic_.HasRequest());
}

TEST_F(PicTest, SpecialMaskModeLetsLowerLevelsThrough) {
  Pulse(3);
  pic_.Acknowledge();
  bench_.Out(0x21, 0x08);  // mask the level in service
  bench_.Out(0x20, 0x68);  // set special mask
  Pulse(5);
  EXPECT_EQ(pic_.Acknowledge(), 0x0D);
  bench_.Out(0x20, 0x48);  // reset special mask
  Pulse(6);
  EXPECT_FALSE(pic_.HasRequest());
}

TEST_F(PicTest, SpecialFullyNestedModeOpensOnlyTheMastersCascadeInput) {
  // ICW4 with SFNM on both chips: the slave's ICW3 (02h) is its cascade
  // number, so its IR1 is an ordinary input there.
  for (auto [port, value] : std::vector<std::pair<uint16_t, uint8_t>>{{0x20, 0x11},
                                                                      {0x21, 0x08},
                                                                      {0x21, 0x04},
                                                                      {0x21, 0x11},
                                                                      {0xA0, 0x11},
                                                                      {0xA1, 0x70},
                                                                      {0xA1, 0x02},
                                                                      {0xA1, 0x11}}) {
    bench_.Out(port, value);
  }
  Pulse(9);
  EXPECT_EQ(pic_.Acknowledge(), 0x71);
  Pulse(9);  // the same slave level again: held back by its own service
  EXPECT_FALSE(pic_.HasRequest());
  Pulse(8);  // a higher slave level passes the master's IR2 in service
  EXPECT_EQ(pic_.Acknowledge(), 0x70);
}

TEST_F(PicTest, SpecialMaskModePassesOverALevelInServiceThatRequestsAgain) {
  Pulse(3);
  EXPECT_EQ(pic_.Acknowledge(), 0x0B);
  bench_.Out(0x20, 0x68);  // special mask, IR3 left unmasked
  Pulse(3);                // the level in service asks again: held back
  Pulse(5);                // a lower level: let through all the same
  EXPECT_EQ(pic_.Acknowledge(), 0x0D);
  bench_.Out(0x20, 0x65);  // specific EOI of IR5
  EXPECT_EQ(ReadIsr(0x20), 0x08);
  bench_.Out(0x20, 0x63);  // specific EOI of IR3: its new request comes in
  EXPECT_EQ(pic_.Acknowledge(), 0x0B);
}

}  // namespace
}  // namespace machine
