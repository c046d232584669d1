/*
 * Gives console code the machine that belongs to the current run.
 */
#include "console/pc.h"

#include "console/program_run.h"

namespace fdu {

platform::Platform& Pc() { return CurrentRun().pc(); }

}  // namespace fdu
