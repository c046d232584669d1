// The power-on loop: what happens between switching the machine on and off.
#pragma once

#include <functional>

#include "machine/machine.h"

namespace machine {

using Program = std::function<void(platform::Platform&)>;

// Powers the machine on and starts `program` on it; a reset runs POST and
// starts it again. Returns the program's DOS exit code, or 0 when the
// machine was switched off. A HostError passes through to the caller.
int RunProgram(Machine& machine, const Program& program);

}  // namespace machine
