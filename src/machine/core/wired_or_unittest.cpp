/*
 * Records each level that a two-input WiredOrLine sends out.
 */
#include "machine/core/wired_or.h"

#include <gtest/gtest.h>

#include <vector>

namespace machine {
namespace {

TEST(WiredOrLineTest, HighWhileAnyInputDrivesItHigh) {
  std::vector<bool> seen;
  WiredOrLine line(IrqLine([&](bool level) { seen.push_back(level); }));
  IrqLine a = line.Input();
  IrqLine b = line.Input();
  a.Raise();
  b.Raise();
  a.Lower();  // b still holds it up
  EXPECT_TRUE(line.high());
  b.Lower();
  EXPECT_FALSE(line.high());
  b.Pulse();
  // One entry per drive, not per change: a up, b up and a down give three trues, b down false, the
  // pulse true then false.
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false, true, false}));
}

}  // namespace
}  // namespace machine
