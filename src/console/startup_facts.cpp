/*
 * Fetches start-up's facts and hooks from the current records, made from defaults on first use.
 */
#include "console/startup_facts.h"

#include "console/program_records.h"

namespace fdu {

StartupFacts& Facts() { return CurrentRecords().Record<StartupFacts>(); }

StartupHooks& RegisteredStartupHooks() { return CurrentRecords().Record<StartupHooks>(); }

}  // namespace fdu
