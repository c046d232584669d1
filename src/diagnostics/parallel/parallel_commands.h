// The parallel port test's "T" and "P" commands: a typed line, ending in its
// carriage return, changes the selections.
#pragma once

#include <string_view>

#include "diagnostics/parallel/parallel_state.h"

namespace fdu {

// "T", "T 1,3", "T 13": the tests to run. All three are cleared first;
// false (a bell) for a line that is not of that form, with the tests named
// before the fault left selected.
bool ApplyTestCommand(std::string_view line, ParallelTestState& s);
// "P", "P 1", "P 2": the port to test. The selection is cleared first;
// false (a bell) when the line is not of that form.
bool ApplyPortCommand(std::string_view line, ParallelTestState& s);
// Points the port registers and the interrupt vector at LPT `lpt` (1 or 2).
void SelectLpt(int lpt, ParallelTestState& s);

}  // namespace fdu
