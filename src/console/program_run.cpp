/*
 * Tracks the run in progress and hands out the slot numbers of its parts.
 */
#include "console/program_run.h"

#include <cassert>

namespace fdu {

namespace {
ProgramRun* g_current_run = nullptr;
}

platform::Platform& ProgramRun::pc() const {
  assert(pc_ != nullptr && "the run has no machine");
  return *pc_;
}

// One counter serves all runs, so a type has the same slot in each.
size_t ProgramRun::NextSlot() {
  static size_t next = 0;
  return next++;
}

RunScope::RunScope(ProgramRun& run) : previous_(g_current_run) { g_current_run = &run; }

RunScope::~RunScope() { g_current_run = previous_; }

ProgramRun& CurrentRun() {
  assert(g_current_run != nullptr && "no run of the program in progress");
  return *g_current_run;
}

}  // namespace fdu
