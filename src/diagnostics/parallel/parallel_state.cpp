/*
 * Fetches the test's record from the current run and answers what is selected by scanning its
 * flags; with no port selected SelectedLpt still gives 0, so ask ParallelPortSelected first.
 */
#include "diagnostics/parallel/parallel_state.h"

#include <algorithm>

#include "console/program_records.h"

namespace fdu {

ParallelTestState& ParallelTestData() { return CurrentRecords().Record<ParallelTestState>(); }

bool ParallelPortSelected(const ParallelTestState& s) {
  return std::find(s.PortFlags.begin(), s.PortFlags.end(), true) != s.PortFlags.end();
}

bool ParallelTestSelected(const ParallelTestState& s) {
  return std::find(s.TestSelected.begin(), s.TestSelected.end(), true) != s.TestSelected.end();
}

int SelectedLpt(const ParallelTestState& s) { return s.PortSelection == '2' ? 1 : 0; }

}  // namespace fdu
