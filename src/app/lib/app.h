// The application: command line, profile, state directory, and the choice
// of frontend that runs the program on the machine.
#pragma once

#include <ostream>

#include "machine/system/power_on_loop.h"

namespace app {

// Runs `program` as the command line asks. Returns the exit status: the
// program's DOS exit code, or 2 after a usage, profile, script or state
// error (one line on `err`). Whether all that went to `out` was written is
// its owner's to check when it closes it (OutputFile); the files the run
// writes itself are checked here.
int RunApp(int argc, const char* const* argv, const machine::Program& program, std::ostream& out,
           std::ostream& err);

}  // namespace app
