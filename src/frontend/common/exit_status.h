// The exit status an interactive run (in the terminal or in a window) ends
// the process with; a scripted run (headless, monitor) ends by the same rule.
#pragma once

namespace frontend {

// How the run ended.
struct InteractiveRunEnd {
  // What the power-on loop gave: the program's DOS exit code, 0 when the
  // machine was switched off, machine::kHangStatus when it hung.
  int machine_status = 0;
  // The frontend could not go on (an error around the machine, said on
  // standard error).
  bool failed = false;
  // What the machine keeps could not be written.
  bool state_lost = false;
  // The signal that stopped the run, 0 for none.
  int signal = 0;
};

// 128 + the signal after a signal; 2 when the run failed or the kept state
// was lost; otherwise the machine's status.
int InteractiveExitStatus(const InteractiveRunEnd& end);

}  // namespace frontend
