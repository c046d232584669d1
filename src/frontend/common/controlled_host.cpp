/*
 * Wraps the derived host's wait so that pacing restarts where it ended.
 */
#include "frontend/common/controlled_host.h"

#include <algorithm>

namespace frontend {

machine::Nanos ControlledHost::WaitInput(machine::HostContext& machine, machine::Nanos now,
                                         machine::Nanos deadline) {
  const machine::Nanos resume = WaitForInput(machine, now, deadline);
  // Pacing never restarts before `now`.
  controls_.pacing().Resume(std::max(resume, now));
  return resume;
}

}  // namespace frontend
