// A whole monitor run: the machine powered on (POST as usual), then the
// commands of a monitor script carried out on it instead of a program.
#pragma once

#include <iostream>
#include <ostream>
#include <string_view>

#include "frontend/common/signal_watch.h"
#include "frontend/monitor/monitor_script.h"
#include "machine/system/machine.h"

namespace frontend {

// Builds a machine from `profile`, powers it on and carries out the
// commands of `script` (read whole with ReadMonitorScript, so a bad line
// never leaves a script half done) in virtual time with interrupts disabled
// at the start; `source` names the script in messages. What the commands print goes to `out`,
// what went wrong with the kept state to `messages`. Returns 0 at the end of
// the script, the code of a DOS exit a line made, or 2 when what the machine
// keeps could not be written. A reset runs POST again and the script goes
// on. A line on which the machine hangs ends the run there with
// machine::kHangStatus, the hang and the line said on `messages`. A line the
// machine cannot carry out otherwise (it waits for input, nothing answers
// any more) throws MonitorScriptError naming the line. With `signals`, a
// signal it sees stops the run at the end of the line or within it (a long
// `advance`), the machine switched off; the caller tells the signal from
// `signals`.
int RunMonitor(const machine::Profile& profile, machine::MachineOptions options,
               const MonitorScript& script, std::string_view source, std::ostream& out,
               std::ostream& messages = std::cerr, const SignalWatch* signals = nullptr);

}  // namespace frontend
