/*
 * Reduces the end of a run to one number: a signal outranks a failure, and both outrank the
 * machine's status.
 */
#include "frontend/common/exit_status.h"

namespace frontend {

namespace {
constexpr int kFailure = 2;
constexpr int kSignalBase = 128;
}  // namespace

int InteractiveExitStatus(const InteractiveRunEnd& end) {
  if (end.signal != 0) return kSignalBase + end.signal;
  if (end.failed || end.state_lost) return kFailure;
  return end.machine_status;
}

}  // namespace frontend
