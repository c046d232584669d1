/*
 * Runs the NMI-masked CMOS write against the fixture's recorded ports and compares the exact write
 * order, the interrupt flag and the pause.
 */
#include "console/cmos_access.h"

#include <gtest/gtest.h>

#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;
using test_support::PortWrites;

class CmosTest : public ConsoleTest {};

TEST_F(CmosTest, CmosWriteMasksNmiAndLeavesIndexOnRegisterD) {
  struct Case {
    uint8_t reg;
    bool interrupts;
    PortWrites writes;
  };
  // Every row selects 8Fh before the data; the closing index follows bit 7 of `reg`. The last row
  // starts with interrupts off, so enabling them unconditionally would fail it.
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

}  // namespace
}  // namespace fdu
