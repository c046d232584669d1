// A whole headless run: a machine, a program and a key script.
#pragma once

#include <functional>
#include <iostream>
#include <ostream>
#include <vector>

#include "frontend/common/signal_watch.h"
#include "frontend/headless/script.h"
#include "machine/machine.h"
#include "machine/power_on_loop.h"

namespace frontend {

// Powers on a machine built from `profile` with the headless host, runs
// `program` on it until it ends or the script is used up, and writes the
// snapshots to `out`. Returns the program's DOS exit code (0 after a
// power-off). What went wrong with the kept state goes to `messages`, one
// "fdu: " line each. `after`, when given, sees the machine once the run is over.
// With `signals`, a signal it sees stops the run at the next platform call or
// input point, the machine switched off in good order (the caller tells the
// signal from `signals` and ends with 128 + it).
// A machine::HostError passes through, once the machine has been switched
// off and what went wrong with the kept state said; one at the virtual time
// limit as the VirtualTimeLimit below.
struct VirtualTimeLimit : machine::HostError {
  VirtualTimeLimit(const std::string& what, machine::Nanos limit)
      : machine::HostError(what), limit(limit) {}
  machine::Nanos limit;
};

int RunHeadless(const machine::Profile& profile, machine::MachineOptions options,
                std::vector<Directive> script, const machine::Program& program, std::ostream& out,
                bool attributes, const std::function<void(machine::Machine&)>& after = {},
                std::ostream& messages = std::cerr, const SignalWatch* signals = nullptr);

}  // namespace frontend
