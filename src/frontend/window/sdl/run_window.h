// The window frontend: runs the machine in a window of its own.
#pragma once

#include <functional>

#include "frontend/common/host_hunt.h"
#include "machine/system/machine.h"
#include "machine/profile/profile.h"
#include "platform/platform.h"

namespace frontend {

// Runs `program` on a machine built from `profile`, shown in and typed at
// from a window, until the program ends or the window is closed. Returns the
// program's exit status; 3 when the machine hung; 2 when there is no display
// to open a window on, the window cannot be opened or the console fonts are
// missing (one line on standard error). With `hunt`, a fault hunt: the host
// menu names the fault and shows the verdict.
int RunWindow(const machine::Profile& profile, machine::MachineOptions options,
              std::function<void(platform::Platform&)> program, HostHunt* hunt = nullptr);

}  // namespace frontend
