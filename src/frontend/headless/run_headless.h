// A whole headless run: a machine, a program and a key script.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "frontend/headless/script.h"
#include "machine/machine.h"
#include "machine/run.h"

namespace frontend {

// Powers on a machine built from `profile` with the headless host, runs
// `program` on it until it ends or the script is used up, and writes the
// snapshots to `out`. Returns the program's DOS exit code (0 after a
// power-off). `after`, when given, sees the machine once the run is over.
// A machine::HostError (the virtual time limit) passes through.
int RunHeadless(const machine::Profile& profile, machine::MachineOptions options,
                std::vector<Directive> script, const machine::Program& program, std::ostream& out,
                bool attributes, const std::function<void(machine::Machine&)>& after = {});

}  // namespace frontend
