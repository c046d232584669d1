/*
 * Checks the NMI-masked CMOS write and the 8042 routines through the port traffic the fixture
 * records. The 8042 tests first install a handler that supplies the status byte, since that byte
 * alone decides how long a wait lasts. They then compare the result with the reads, writes or
 * interrupt flag left behind.
 */
#include "console/devices.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "console/testing/console_fixture.h"

namespace fdu {
namespace {

using testing::ConsoleTest;
using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

class DevicesTest : public ConsoleTest {};

TEST_F(DevicesTest, CmosWriteMasksNmiAndLeavesIndexOnRegisterD) {
  struct Case {
    uint8_t reg;
    bool interrupts;
    Writes writes;
  };
  const Case cases[] = {
      {0x0F, true, {{0x70, 0x8F}, {0x71, 0x05}, {0x70, 0x0D}}},
      {0x8F, true, {{0x70, 0x8F}, {0x71, 0x05}, {0x70, 0x8D}}},
      {0x0F, false, {{0x70, 0x8F}, {0x71, 0x05}, {0x70, 0x0D}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.reg));
    pc_.io_.writes_.clear();
    pc_.cpu_.interrupts_ = c.interrupts;
    pc_.cpu_.spun_ = 0;
    CmosWriteNmiMasked(c.reg, 0x05);
    EXPECT_EQ(pc_.io_.writes_, c.writes);
    EXPECT_EQ(pc_.cpu_.interrupts_, c.interrupts);
    EXPECT_EQ(pc_.cpu_.spun_, 10u);  // the recovery pause between index and data
  }
}

TEST_F(DevicesTest, KbcWaitGivesUpAfterThreePasses) {
  // Bit 1 never clears, so the wait can end only by using up its 3 × 65,536 = 196,608 reads.
  pc_.io_.in_ = [](uint16_t) -> uint8_t { return 0x02; };
  EXPECT_NE(KbcWaitInputEmpty(), 0);
  EXPECT_EQ(pc_.io_.reads_, 3L * 65536);
}

TEST_F(DevicesTest, KbcWaitEndsWhenTheBufferEmpties) {
  long reads = 0;
  pc_.io_.in_ = [&reads](uint16_t port) -> uint8_t {
    EXPECT_EQ(port, 0x64);
    // Read 70,000 is the first to report empty. It is read 4,464 of the second pass, so a wait
    // limited to one pass would fail here.
    return ++reads < 70000 ? 0x02 : 0x00;
  };
  EXPECT_EQ(KbcWaitInputEmpty(), 0);
  EXPECT_EQ(reads, 70000);
}

TEST_F(DevicesTest, KbcOutputPortWriteSequence) {
  pc_.io_.in_ = [](uint16_t) -> uint8_t { return 0x00; };
  EXPECT_EQ(KbcWriteOutputPort(0xDF), 0);
  EXPECT_EQ(pc_.io_.writes_, (Writes{{0x64, 0xD1}, {0x60, 0xDF}}));
  EXPECT_FALSE(pc_.cpu_.interrupts_);
}

TEST_F(DevicesTest, KbcOutputPortStopsAtTheFirstTimeOut) {
  pc_.io_.in_ = [](uint16_t) -> uint8_t { return 0x02; };
  EXPECT_NE(KbcWriteOutputPort(0xDD), 0);
  EXPECT_TRUE(pc_.io_.writes_.empty());
  EXPECT_EQ(pc_.io_.reads_, 3L * 65536);
}

}  // namespace
}  // namespace fdu
