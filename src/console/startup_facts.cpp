/*
 * Both records live in the current run, so a new run starts from defaults.
 */
#include "console/startup_facts.h"

#include "console/program_run.h"

namespace fdu {

StartupFacts& Facts() { return CurrentRun().Part<StartupFacts>(); }

StartupHooks& RegisteredStartupHooks() { return CurrentRun().Part<StartupHooks>(); }

}  // namespace fdu
