// A whole headless run: a machine, a program and a key script.
#pragma once

#include <functional>
#include <iostream>
#include <ostream>
#include <vector>

#include "frontend/common/signal_watch.h"
#include "frontend/headless/headless_host.h"
#include "frontend/headless/script.h"
#include "machine/system/machine.h"
#include "machine/system/power_on_loop.h"

namespace frontend {

// Powers on a machine built from `profile` with the headless host, runs
// `program` on it until it ends or the script is used up, and writes the
// snapshots to `out`. Returns the program's DOS exit code (0 after a
// power-off). What went wrong with the kept state goes to `messages`, one
// "fdu: " line each. `after`, when given, sees the machine once the run is over.
// A machine::HostError passes through, once the machine has been switched
// off and what went wrong with the kept state said; one at the virtual time
// limit as the VirtualTimeLimit below.
struct VirtualTimeLimit : machine::HostError {
  VirtualTimeLimit(const std::string& what, machine::Nanos passed)
      : machine::HostError(what), limit(passed) {}
  machine::Nanos limit;
};

// What a run may add: who takes the script's answer (a hunt), a line
// written to `out` after the last snapshot (the hunt's verdict), who else
// sees each snapshot (--png), and the signals that stop it. A signal
// `signals` sees stops the run at the next platform call or input point,
// the machine switched off in good order and nothing more written (the
// caller tells the signal from `signals` and ends with 128 + it).
struct RunHooks {
  HeadlessHost::AnswerTaker answer;
  std::function<std::string()> end_line;
  HeadlessHost::SnapshotTaker snapshot;  // each snapshot's screen (--png)
  const SignalWatch* signals = nullptr;
};

int RunHeadless(const machine::Profile& profile, machine::MachineOptions options,
                std::vector<Directive> script, const machine::Program& program, std::ostream& out,
                bool attributes, const std::function<void(machine::Machine&)>& after = {},
                std::ostream& messages = std::cerr, const RunHooks& hooks = {});

}  // namespace frontend
