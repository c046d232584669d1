/*
 * Drives the 8042 wait and output port write with scripted status bytes, then checks the result
 * against the recorded reads and writes.
 */
#include "console/kbc_output_port.h"

#include <gtest/gtest.h>

#include "test_support/console_fixture.h"

namespace fdu {
namespace {

using test_support::ConsoleTest;
using test_support::PortWrites;

class KbcOutputPortTest : public ConsoleTest {};

TEST_F(KbcOutputPortTest, KbcWaitGivesUpAfterThreePasses) {
  pc_.io_.in_ = [](uint16_t) -> uint8_t { return 0x02; };
  EXPECT_NE(KbcWaitInputEmpty(), 0);
  EXPECT_EQ(pc_.io_.reads_, 3L * 65536);
}

TEST_F(KbcOutputPortTest, KbcWaitEndsWhenTheBufferEmpties) {
  long reads = 0;
  pc_.io_.in_ = [&reads](uint16_t port) -> uint8_t {
    EXPECT_EQ(port, 0x64);
    // The buffer empties 4,464 reads into the second pass; the exact count also shows that polling
    // stops at the first ready status.
    return ++reads < 70000 ? 0x02 : 0x00;
  };
  EXPECT_EQ(KbcWaitInputEmpty(), 0);
  EXPECT_EQ(reads, 70000);
}

TEST_F(KbcOutputPortTest, KbcOutputPortWriteSequence) {
  pc_.io_.in_ = [](uint16_t) -> uint8_t { return 0x00; };
  EXPECT_EQ(KbcWriteOutputPort(0xDF), 0);
  EXPECT_EQ(pc_.io_.writes_, (PortWrites{{0x64, 0xD1}, {0x60, 0xDF}}));
  EXPECT_FALSE(pc_.cpu_.interrupts_);
}

TEST_F(KbcOutputPortTest, KbcOutputPortStopsAtTheFirstTimeOut) {
  pc_.io_.in_ = [](uint16_t) -> uint8_t { return 0x02; };
  EXPECT_NE(KbcWriteOutputPort(0xDD), 0);
  // No command byte goes out when the first wait fails, and the read count below equals a single
  // full wait, so no later wait was started.
  EXPECT_TRUE(pc_.io_.writes_.empty());
  EXPECT_EQ(pc_.io_.reads_, 3L * 65536);
}

}  // namespace
}  // namespace fdu
