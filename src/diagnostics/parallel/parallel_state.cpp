#include "diagnostics/parallel/parallel_state.h"

#include <algorithm>

namespace fdu {

ParallelTestState& ParallelTestData() {
  static ParallelTestState state;
  return state;
}

bool ParallelPortSelected(const ParallelTestState& s) {
  return std::find(s.PortFlags.begin(), s.PortFlags.end(), true) != s.PortFlags.end();
}

bool ParallelTestSelected(const ParallelTestState& s) {
  return std::find(s.TestSelected.begin(), s.TestSelected.end(), true) != s.TestSelected.end();
}

int SelectedLpt(const ParallelTestState& s) { return s.PortSelection == '2' ? 1 : 0; }

void ResetParallelTestState() { ParallelTestData() = ParallelTestState{}; }

}  // namespace fdu
