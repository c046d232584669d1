// The interactive frontend: runs the machine in this terminal.
#pragma once

#include <functional>

#include "frontend/common/host_hunt.h"
#include "machine/system/machine.h"
#include "machine/profile/profile.h"
#include "platform/platform.h"

namespace frontend {

// Runs `program` on a machine built from `profile`, drawn in and typed at
// from this terminal, until the program ends or the machine is switched
// off. Returns the program's exit status; 3 when the machine hung; 2 when
// standard input and output are not a terminal or curses cannot use it;
// 128 + the signal when a signal ended the run. The terminal is put back
// however the run ends. With `hunt`, a fault hunt: the host menu names the
// fault and shows the verdict.
int RunTerminal(const machine::Profile& profile, machine::MachineOptions options,
                std::function<void(platform::Platform&)> program, HostHunt* hunt = nullptr);

}  // namespace frontend
