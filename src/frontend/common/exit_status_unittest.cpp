/*
 * Runs a table of endings through InteractiveExitStatus to pin the order of precedence. The last
 * row sets a hang, a failure, lost state and signal 15 together, and the signal must win: 128 + 15
 * = 143.
 */
#include "frontend/common/exit_status.h"

#include <gtest/gtest.h>

#include "machine/system/power_on_loop.h"

namespace frontend {
namespace {

TEST(InteractiveExitStatusTest, TheMachinesStatusUnlessTheRunItselfWentWrong) {
  struct Case {
    const char* what;
    InteractiveRunEnd end;
    int status;
  };
  const Case cases[] = {
      {"switched off", {0, false, false, 0}, 0},
      {"the program's DOS exit code", {5, false, false, 0}, 5},
      {"the machine hung", {machine::kHangStatus, false, false, 0}, 3},
      {"hung, and the kept state lost", {machine::kHangStatus, false, true, 0}, 2},
      {"the frontend failed", {0, true, false, 0}, 2},
      {"the kept state lost", {0, false, true, 0}, 2},
      {"stopped by SIGTERM", {machine::kHangStatus, true, true, 15}, 143},
  };
  for (const Case& c : cases) {
    // A mismatch does not stop the loop, so the row's text says which ending failed.
    EXPECT_EQ(InteractiveExitStatus(c.end), c.status) << c.what;
  }
}

}  // namespace
}  // namespace frontend
