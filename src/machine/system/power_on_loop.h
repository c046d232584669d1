// The power-on loop: what happens between switching the machine on and off.
#pragma once

#include <functional>

#include "machine/core/power.h"

#include "machine/system/machine.h"

namespace machine {

using Program = std::function<void(platform::Platform&)>;

// The exit status of a run whose machine hung: a failure, for the shell and
// for scripts, however the frontend ran it.
inline constexpr int kHangStatus = 3;

// Powers the machine on and starts `program` on it; a reset runs POST and
// starts it again. Returns the program's DOS exit code, 0 when the machine
// was switched off, or kHangStatus when it hung (its line is among the
// machine's messages). A HostError passes through to the caller.
int RunPowerOnLoop(Machine& machine, const Program& program);

}  // namespace machine
